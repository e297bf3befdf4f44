// The ADM core's own parts, beside the family contract (adm.h): the mu rule,
// the stopping tests and (adm_passes.h) the upper-triangle passes the
// iteration makes with the family's cost.
// Families do not include this header.
#ifndef OZMIREL_ADM_CORE_H
#define OZMIREL_ADM_CORE_H

#include "adm.h"
#include "adm_passes.h"
#include "penalty.h"

// Consecutive iterations asking for a smaller, resp. larger mu; under
// mu_settle > 1 also the direction of the last move and the patience factor
// (both 0 at the start: no move yet, factor 1).
struct MuCounters {
  int dec, inc;
  int last;       // -1 last move a decrease, +1 an increase, 0 none yet
  double factor;  // patience multiplier, mu_settle^reversals (0 read as 1)
};
// The mu rule on ratio = pinf / dinf: a decrease multiplies by rmu (floored at
// mu_min), an increase divides (capped at mu_max), once a counter exceeds the
// patience, max_mu_itr (with mu_settle > 1: (max_mu_itr + 1) times the factor,
// less 1; the factor grows by mu_settle whenever a move reverses the last one,
// so mu settles after finitely many reversals and the iteration then runs at
// a fixed mu, where it converges).
void adm_adapt_mu(SolverOpts* opts, double ratio, MuCounters* counters);

// Option mu_fit, at an iteration from mu_fit on: adm_fit_mu_when says from
// its errmax whether to read the ratio now (1), not yet (0) or no more (-1:
// too close to ftol). adm_fit_mu then, from xx = |X|_F^2 and ss = |S|_F^2
// (scaled units), sets mu to sqrt(ss / xx), within mu_min and mu_max, so that
// it follows the scale at which W = C - A'y - mu X weighs X against S (a cost
// times c gives mu times c) without waiting for the rule's factors of 1/rmu;
// the counters and the state of rule 1 start anew. It returns whether the fit
// is done (made or not needed; false: the ratio was not finite, read again).
int adm_fit_mu_when(const SolverOpts* opts, double errmax);
bool adm_fit_mu(SolverOpts* opts, double xx, double ss, MuCounters* counters, PenaltyState* pstate);
// Whether the Newton phase may run from its first judgement on: newton 1, no
// correction of y, and m at most a fifth of n(n+1)/2 (with more rows it runs
// later and is judged by its work: newton_phase.h). mu_fit is not used there:
// the phase's steps set mu, and a fitted mu before them cost sparse graphs
// iterations (torus 20 x 25: 77 to 527).
bool adm_newton_may_run(const SolverOpts* opts, const ProblemOps* ops, int n, int m);

// The relative gap |pobj - dobj| / (unit + |pobj| + |dobj|).
double adm_relative_gap(double pobj, double dobj, double unit);
// After an iteration that did not stop at ftol: *best (in/out) the best errmax
// so far, *nstag (in/out) the iterations since it was last improved; true when
// the stagnation tests of the three levels then end the solve.
bool adm_stagnation_step(const SolverOpts* opts, const ProblemOps* ops, double errmax,
                         double* best, int* nstag);
// Under bound_tol, at an iteration whose errmax reached ftol without the bound
// agreeing: true once the bound's wait is over, as many iterations again as
// errmax took to reach ftol, at least 200. *deadline (in/out): -1 before the
// first such iteration.
bool adm_bound_wait_over(long long itr, long long* deadline);
// The print line of the start point: itr0, mu, pobj, dobj, gap, pinf, dinf, 0, 1.
extern const char* const kAdmStartLine;

#endif
