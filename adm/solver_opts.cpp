#include "solver_opts.h"

#include <cmath>

void solver_opts_defaults(SolverOpts* o) {
  o->record = 0;
  o->mxitr = 100;
  o->max_mu_itr = 0;
  o->mu = 1.0;
  o->rmu = 0.1;
  o->mu_min = 1.0;
  o->mu_max = 100.0;
  o->ftol = 1e-4;
  o->rho = 1.6;
  o->max_itr_stag_lev1 = 10;
  o->max_itr_stag_lev2 = 100;
  o->max_itr_stag_lev3 = 1000;
  o->delta_mu_l = 1.0;
  o->delta_mu_u = 1.0;
  o->mu_settle = 1.0;
  o->max_time = HUGE_VAL;
  o->progress = 0.0;
  o->bound = 0;
  o->bound_tol = 0.0;
  o->mu_rule = 0;
  o->mu_target = 1.0;
  o->mu_band = 10.0;
  o->mu_wait = 50;
  o->mu_smooth = 0.05;
  o->proj = 0;
  o->accel = 0;
  o->accel_mem = 5;
  o->y0 = nullptr;
  o->S0 = nullptr;
  o->Z0 = nullptr;
  o->report_mu = 0;
  o->newton = 0;
  o->newton_start = 50;
  o->mu_fit = 0;
  o->start_scale = 0;
}

const char* solve_exit_text(SolveExit exit) {
  switch (exit) {
    case kExitOptimal: return "optimal";
    case kExitStagnated: return "stagnated";
    case kExitNumericalFailure: return "numerical failure";
    case kExitInterrupted: return "interrupted";
    case kExitTimeLimit: return "time limit";
    default: return "exceed max iteration";
  }
}

const char* const kSolveInfoFields[14] = {
    "pobj",      "dobj",         "gap",          "pinf",     "dinf",        "itr",
    "exit",      "bound",        "bound_met",    "newton_outer", "newton_steps", "cg_steps",
    "projections", "dsyevd_equivalents"};
