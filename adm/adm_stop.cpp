/*
 * Decides after an ADM iteration whether the solve ends and, if not, how mu moves. AdmStopState
 * carries the best errmax, the stagnation count and the bound's deadline between tests, so
 * adm_stop_start must run first. The mu functions change o->mu in place.
 */
#include "adm_stop.h"

#include "../kernel/ozmirel_host.h"
#include "solve_guard.h"

void adm_stop_start(AdmStopState* s, double errmax0) {
  s->best = errmax0;
  s->nstag = 0;
  s->bound_deadline = -1;
  s->bound_agreed = false;
}

bool adm_stop_test(const SolverOpts* o, const ProblemOps* ops, double pobj, double dobj,
                   double gap, double pinf, double dinf, double errmax, long long itr,
                   AdmBoundCheck bound_met, void* arg, AdmStopState* s, SolveExit* exit) {
  // A NaN errmax would merely compare false against ftol, so this test precedes it.
  if (!measures_finite(pobj, dobj, gap, pinf, dinf)) {
    *exit = kExitNumericalFailure;
    return true;
  }
  if (errmax <= o->ftol) {
    const bool bound_check = o->bound_tol > 0;
    if (!bound_check || bound_met(arg)) {
      s->bound_agreed = bound_check;
      *exit = kExitOptimal;
      return true;
    }
    // This exit leaves bound_agreed false; until then control falls through to the stagnation
    // test, which can still end the solve.
    if (adm_bound_wait_over(itr, &s->bound_deadline)) {
      *exit = kExitOptimal;
      return true;
    }
  }
  if (adm_stagnation_step(o, ops, errmax, &s->best, &s->nstag)) {
    *exit = kExitStagnated;
    return true;
  }
  return false;
}

void adm_update_mu(SolverOpts* o, double pinf, double dinf_mu, MuCounters* counters,
                   PenaltyState* pstate) {
  if (o->mu_rule)
    penalty_adapt(o, pinf, dinf_mu, pstate);
  else
    adm_adapt_mu(o, pinf / dinf_mu, counters);
}

void adm_mu_fit_step(SolverOpts* o, long long itr, double errmax, bool* pending,
                     void (*norms)(void* arg, double* xx, double* ss), void* arg, bool print,
                     MuCounters* counters, PenaltyState* pstate) {
  if (!*pending || itr < o->mu_fit) return;
  const double before = o->mu;
  const int when = adm_fit_mu_when(o, errmax);
  // Negative drops the fit for good; zero leaves it pending for a later call.
  if (when < 0) {
    *pending = false;
  } else if (when > 0) {
    double xx = 0.0, ss = 0.0;
    norms(arg, &xx, &ss);
    *pending = !adm_fit_mu(o, xx, ss, counters, pstate);
  }
  // The moved mu first acts in the next iteration, hence itr + 1.
  if (o->mu != before && print) ozmirel_printf("mu_fit: mu %3.2e from iteration %lld\n", o->mu, itr + 1);
}
