/*
 * Fills an option record with its defaults and turns exit codes and result fields into the text
 * that hosts show.
 */
#include "solver_opts.h"

#include <cmath>

void solver_opts_defaults(SolverOpts* o) {
#define OZMIREL_OPTION(name, type, default_value, allowed, help) o->name = default_value;
#include "options.def"
  // These have no row in options.def, so the expansion above leaves them unset; adm_warm_given
  // would take a stray non-null pointer for a warm start.
  o->y0 = nullptr;
  o->S0 = nullptr;
  o->Z0 = nullptr;
}

const char* solve_exit_text(SolveExit exit) {
  switch (exit) {
    case kExitOptimal: return "optimal";
    case kExitStagnated: return "stagnated";
    case kExitNumericalFailure: return "numerical failure";
    case kExitInterrupted: return "interrupted";
    case kExitTimeLimit: return "time limit";
    // Takes kExitMaxIter and also any value outside the enum.
    default: return "exceed max iteration";
  }
}

const char* const kSolveInfoFields[14] = {
    "pobj",      "dobj",         "gap",          "pinf",     "dinf",        "itr",
    "exit",      "bound",        "bound_met",    "newton_outer", "newton_steps", "cg_steps",
    "projections", "dsyevd_equivalents"};
