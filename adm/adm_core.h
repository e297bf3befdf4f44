// The ADM core's own parts, beside the family contract (adm.h): the mu rule
// and the upper-triangle passes the iteration makes with the family's cost.
// Families do not include this header.
#ifndef OZMIREL_ADM_CORE_H
#define OZMIREL_ADM_CORE_H

#include "adm.h"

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

// W = Wwork = V = C_s - ATy (- Z) - mu X when posflag is 1, -V when it is 0,
// upper triangle (Z may be null).
void form_W(int n, ScaledCost C, const double* ATy, const double* Z, double mu, const double* X,
            double* W, double* Wwork, int posflag);
// Z = max(C_s - ATy - S - mu X, 0), upper triangle.
void form_nonneg_Z(int n, ScaledCost C, const double* ATy, const double* S, double mu,
                   const double* X, double* Z);
// Frobenius norm of ATy (+ Z) + S - C_s from the upper triangle, summed row by
// row; scratch (8n doubles, contents not kept) lets it read memory contiguously.
double dual_residual_norm(int n, ScaledCost C, const double* ATy, const double* Z,
                          const double* S, double* scratch);

#endif
