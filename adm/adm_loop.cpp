// The ADM loop over a matrix backend (adm_loop.h): the same iterations, print
// lines and stops for the one-process and the distributed solve.
#include "adm_loop.h"

#include "../kernel/ozmirel_host.h"

namespace {

double max3(double a, double b, double c) {
  double e = a;
  if (b > e) e = b;
  if (c > e) e = c;
  return e;
}

// The bound check of adm_stop_test: the backend's, with the loop's schedule.
struct BoundCheck {
  const AdmBackend* b;
  double pobj, dobj;
  long long itr;
  long long* next_check;
};

bool bound_check_now(void* arg) {
  const BoundCheck* c = (const BoundCheck*)arg;
  return c->b->bound_met(c->b->run, c->pobj, c->dobj, c->itr, c->next_check);
}

// |X|_F^2 and |S|_F^2 through the backend, for adm_mu_fit_step.
void backend_norms(void* arg, double* xx, double* ss) {
  const AdmBackend* b = (const AdmBackend*)arg;
  b->frobenius_norms(b->run, xx, ss);
}

}  // namespace

void adm_iterate(const AdmBackend* b, const ProblemOps* ops, SolverOpts* o, int n, int m,
                 const Measures& e0, AdmLoopResult* out) {
  const bool print = o->record > 0 && b->root;
  const char* line = ops->iteration_line ? ops->iteration_line : kAdmIterationLine;
  const bool has_newton = b->newton_iteration != nullptr;
  Measures e = e0;
  AdmStopState stop;
  adm_stop_start(&stop, max3(e.gap, e.pinf, e.dinf));
  MuCounters counters = {0, 0, 0, 1.0};
  PenaltyState pstate;
  penalty_start(&pstate);
  if (print)
    ozmirel_printf(kAdmStartLine, ops->itr0, o->mu, e.pobj, e.dobj, e.gap, e.pinf, e.dinf, 0, 1);

  SolveExit exit = kExitMaxIter;
  SolveGuard guard;
  solve_guard_start(&guard, o);
  // mu_fit waits while the Newton phase may run by the row rule (its steps set
  // mu), not where it only may turn on by its work, nor where the backend has none
  const bool fit_waits = has_newton && adm_newton_may_run(o, ops, n, m);
  bool fit_pending = o->mu_fit > 0;
  long long next_bound_check = 0;
  long long projections = 0;
  long long itr = ops->itr0 + 1;  // wide: mxitr may be INT_MAX
  for (; itr <= o->mxitr; ++itr) {
    const double mu = o->mu;
    // a Newton iteration: one augmented Lagrangian step (y minimised), undone
    // when errmax grows; else (and where the eigen-solver fails) the
    // alternating step
    bool by_newton = false;
    SolveExit newton_stop = kExitOptimal;  // kept: the guard stopped the Newton step
    int neig = 0, flag_used = 1;
    double errmax = 0.0;
    if (has_newton && b->newton_on(b->run))
      by_newton = b->newton_iteration(b->run, o, mu, itr, &guard, &newton_stop, &neig, &e, &errmax);
    if (!by_newton) {
      b->update_y(b->run, mu);
      b->update_Z(b->run, mu);
      flag_used = b->update_S_X(b->run, o, mu, itr, &neig);
      ++projections;
      e = b->measure(b->run);
      errmax = max3(e.gap, e.pinf, e.dinf);
    }
    if (print)
      ozmirel_printf(line, (int)itr, mu, e.pobj, e.dobj, e.gap, e.pinf, e.dinf, neig, flag_used,
                     stop.best, errmax, stop.nstag, e.pinf / e.dinf);

    // stopping and stagnation tests (adm_stop.h); a Newton iteration costs
    // more than the bound's check, which then runs at once
    if (by_newton && errmax <= o->ftol) next_bound_check = 0;
    BoundCheck check = {b, e.pobj, e.dobj, itr, &next_bound_check};
    if (adm_stop_test(o, ops, e.pobj, e.dobj, e.gap, e.pinf, e.dinf, errmax, itr, bound_check_now,
                      &check, &stop, &exit))
      break;
    if (by_newton) {
      b->newton_judge(b->run, o, itr, e, errmax);
    } else {
      adm_update_mu(o, e.pinf, b->mu_rule_dinf(b->run, e), &counters, &pstate);
      if (!fit_waits)
        adm_mu_fit_step(o, itr, errmax, &fit_pending, backend_norms, (void*)b, print, &counters,
                        &pstate);
      if (has_newton) b->newton_watch(b->run, o, itr, errmax);
    }
    if (has_newton) b->newton_mark(b->run, errmax, e.dinf);
    if (b->root) solve_guard_progress(&guard, itr, e.pobj, e.dobj, errmax, mu);
    if (newton_stop != kExitOptimal) {  // the guard's poll inside the Newton step
      exit = newton_stop;
      break;
    }
    if (b->guard_stop(b->run, &guard, &exit)) break;
  }

  out->e = e;
  out->exit = exit;
  out->itr = (int)((exit == kExitMaxIter) ? itr - 1 : itr);
  out->projections = projections;
  out->bound_agreed = stop.bound_agreed;
}

void adm_loop_info(const AdmLoopResult* r, SolveInfo* info) {
  info->pobj = r->e.pobj;
  info->dobj = r->e.dobj;
  info->gap = r->e.gap;
  info->pinf = r->e.pinf;
  info->dinf = r->e.dinf;
  info->itr = r->itr;
  info->exit = r->exit;
  info->projections = r->projections;
}
