// The tests that end the ADM iteration and the mu updates between two
// iterations, shared by the one-process loop (adm.cpp) and the distributed
// one (dist/dist_solve.cpp): both stop and adapt by these functions alone.
// Core-internal: families do not include this header.
#ifndef OZMIREL_ADM_STOP_H
#define OZMIREL_ADM_STOP_H

#include "adm_core.h"

// What the stopping tests carry from one iteration to the next.
struct AdmStopState {
  double best;               // the best errmax so far
  int nstag;                 // iterations since it was last improved
  long long bound_deadline;  // under bound_tol: the end of the bound's wait (-1: not started)
  bool bound_agreed;         // the solve ended because the certified bound agreed
};

// Before the first iteration; errmax0: the start point's errmax.
void adm_stop_start(AdmStopState* s, double errmax0);

// Under bound_tol, at an iteration whose errmax reached ftol: whether the
// certified bound agrees with the objectives now (the check spaces itself out).
typedef bool (*AdmBoundCheck)(void* arg);

// After an iteration's measures (errmax the largest of gap, pinf and dinf):
// true when the solve ends, *exit (out) then set. In order: a measure that is
// not finite (numerical failure); errmax <= ftol (optimal), under bound_tol
// only once bound_met(arg) says yes or the bound's wait, as many iterations
// again as errmax took to reach ftol (at least 200), is over; the stagnation
// tests of the three levels (stagnated).
bool adm_stop_test(const SolverOpts* o, const ProblemOps* ops, double pobj, double dobj,
                   double gap, double pinf, double dinf, double errmax, long long itr,
                   AdmBoundCheck bound_met, void* arg, AdmStopState* s, SolveExit* exit);

// The mu rule after an iteration that did not stop: rule 1 (penalty_adapt) on
// pinf and dinf_mu, else the ratio rule on pinf / dinf_mu. dinf_mu: the dual
// residual the rule sees (under acceleration without the extrapolation's jump).
void adm_update_mu(SolverOpts* o, double pinf, double dinf_mu, MuCounters* counters,
                   PenaltyState* pstate);

// Option mu_fit, after adm_update_mu: while *pending (in/out) and from
// iteration mu_fit on, fits mu to |S|_F / |X|_F (adm_fit_mu), reading
// norms(arg, &xx, &ss) (the squared Frobenius norms of X and S, scaled units)
// only when the fit needs them; *pending turns false once the fit is done.
// print: the line "mu_fit: mu ... from iteration ..." when mu moved.
void adm_mu_fit_step(SolverOpts* o, long long itr, double errmax, bool* pending,
                     void (*norms)(void* arg, double* xx, double* ss), void* arg, bool print,
                     MuCounters* counters, PenaltyState* pstate);

#endif
