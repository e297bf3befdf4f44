// Certified lower bound on the optimal value of a solve, from its multipliers.
//
// For any y (and any Z >= 0 where the family has X >= 0), with the dual slack
// G = C_s - A^T(y) - Z, every feasible X satisfies
//   <C_s, X> = <A^T(y), X> + <Z, X> + <G, X>
//           >= value(A^T(y)) + 0 + min(0, lambda_min(G)) * T,
// where value() is the family's lower bound on <A^T(y), X> over its feasible set
// (b'y for equality rows) and T bounds tr X there. So the bound holds whatever
// y is: feasibility of the multipliers only decides how tight it is. The
// rounding of every computed term is covered by an explicit allowance and the
// smallest eigenvalue is proved by a Cholesky factorization (bound.cpp); the
// result is returned in posed units (times sigma).
// Nothing here knows a family: value() and T come through ProblemOps.
#ifndef OZMIREL_BOUND_H
#define OZMIREL_BOUND_H

#include "adm.h"
#include "../kernel/ozmirel_lapack.h"

// Pieces of one bound, in scaled units except `bound`.
struct BoundTerms {
  double value;       // lower bound on <A^T(y), X> from the family
  double value_err;   // its rounding allowance
  double lambda_min;  // smallest eigenvalue of G as dsyevx computed it
  double eig_err;     // lambda_min less its proved lower bound
  double slack_err;   // allowance on forming G: 8u ||(|C_s|+|M|+Z)||_F T
  int proof;          // shifts tried until a Cholesky proved the bound; 0: Gershgorin
  double bound;       // the certified lower bound in posed units; -Inf when unusable
};

// Work memory of one bound: the slack G, a copy R, A^T(y) in M, and the
// dsyevx buffers (workspace queried once, floored by 8n). All n*n unless noted.
struct BoundWork {
  int n;
  double *M, *G, *R;
  double* w;        // n
  double* work;     // lwork
  BlasInt* iwork;   // 5n
  BlasInt* ifail;   // n
  BlasInt lwork;
  bool own_M;       // M was taken here (not handed in)
  bool own_GR;      // G and R were taken here
};

// Takes every buffer from the host; M (n*n) is the caller's when not null.
void bound_work_alloc(BoundWork* bw, int n, double* M);
// As bound_work_alloc with M, G and R (n*n each, distinct) the caller's: the
// iteration lends the projection's W, Wwork and eigenvector buffers, which hold
// nothing between a projection and the next W when the bound runs.
void bound_work_alloc_on(BoundWork* bw, int n, double* M, double* G, double* R);
void bound_work_free(BoundWork* bw);

// The bound below on work memory taken before (no allocation): what the
// iteration calls under bound_tol.
double adm_certified_bound_work(const ProblemOps* ops, void* ctx, const AdmConstants* k,
                                const double* y, const double* Z, BoundWork* bw,
                                BoundTerms* terms);

// Lower bound on the posed optimal value. y (m, scaled units, in) and Z (n*n
// upper triangle, scaled, in; null when the family has no Z) are the
// multipliers; M (n*n, out) is overwritten by A^T(y) as the family's bound hook
// left it. Takes its other work memory (BoundWork) from the host and gives it
// back. Returns -Inf when the family has no bound hook or when anything is
// not finite, which is still a valid lower bound. terms (out) may be null.
double adm_certified_bound(const ProblemOps* ops, void* ctx, int n, const AdmConstants* k,
                           const double* y, const double* Z, double* M, BoundTerms* terms);

// Smallest eigenvalue of the symmetric matrix in the upper triangle of G (n*n,
// destroyed) by dsyevx with RANGE 'I', IL = IU = 1. Returns NaN when dsyevx
// reports a failure. Allocates its workspace through the host;
// sym_lambda_min_work uses bw's (order bw->n).
double sym_lambda_min(int n, double* G);
double sym_lambda_min_work(BoundWork* bw, double* G);

// A proved lower bound on the smallest eigenvalue of the symmetric matrix in
// the upper triangle of G (n*n, in), from a floating-point Cholesky of
// G - s I with s a little below estimate (retried with larger gaps), or
// Gershgorin's bound when none succeeds. R (n*n) is scratch. *how (out, may be
// null): the number of shifts tried, 0 for Gershgorin.
double sym_lambda_min_lower(int n, const double* G, double estimate, double* R, int* how);

// The optimality test's extra condition under the option bound_tol: true when
// the certified bound from the current (scaled) multipliers y and Z lies within
// tol of both pobj and dobj, relative to max(gap unit, |bound|). The check costs about one
// iteration, so checks are spaced out: after a failed one, nothing is checked
// before iteration *next_check (in/out), itr + max(min_wait, itr/20) (the
// iteration passes 10, and 1 after a warm start, which is short). bw: work
// memory taken before the iteration. bound (out, may be null): the bound
// computed, when true is returned (the solve's final bound, unchanged y and Z).
bool adm_bound_gap_met(const ProblemOps* ops, void* ctx, const AdmConstants* k, const double* y,
                       const double* Z, BoundWork* bw, double pobj, double dobj, double tol,
                       long long itr, long long min_wait, long long* next_check,
                       double* bound = nullptr);
// The agreement adm_bound_gap_met asks of a bound b (posed units).
bool adm_bound_agrees(const AdmConstants* k, double b, double pobj, double dobj, double tol);

#endif
