// Max-cut on the low-rank engine: min <C, V V'> over V (n-by-r) with unit
// rows, C = -L/4 for the weighted Laplacian L of W. Rows of V move on their
// spheres: a few mixing-method passes (block coordinate descent), then a
// Riemannian trust region (truncated CG on the exact Hessian) to a tight
// gradient; the dual slack S = C - Diag(y) at y_i = (C V V')_ii then either
// certifies the bound or shows a direction of negative curvature, which becomes
// a new column of V.
#ifndef OZMIREL_MAXCUT_LOWRANK_H
#define OZMIREL_MAXCUT_LOWRANK_H

#include <cstdint>

#include "lowrank.h"

// How the bound on lambda_min(S) is obtained.
enum MaxcutLowRankBound {
  kBoundAuto = -1,      // dense Cholesky up to n = 2000, then as kBoundSparse
  kBoundDense = 0,      // dense Cholesky (n*n doubles)
  kBoundSparse = 1,     // sparse Cholesky; an estimate if the factor does not fit
  kBoundEstimate = 2,   // Lanczos only
};

struct MaxcutLowRankOpts {
  double tol;           // relative gap (pobj - bound) / max(|pobj|, |bound|, 1) at which it stops
  int rank;             // starting rank (0: min(n, 16))
  int max_rank;         // rank cap (0: ceil(sqrt(2n)) + 1, at most n)
  int max_itr;          // trust-region iterations in all (a safeguard)
  int mix_passes;       // mixing-method passes before the trust region
  double mix_tol;       // ... ending once a pass lowers the objective by less than this, relative
  int bound_route;      // a MaxcutLowRankBound
  double fill_max;      // nonzeros allowed in a sparse factor (and 1000 times as many flops)
  double failure_prob;  // wanted failure probability of an estimated bound
  int lanczos_steps;    // Krylov dimension of the curvature check
  int hyperplanes;      // rounding: hyperplanes tried (0: no rounding)
  double tabu_moves;    // rounding: tabu-search moves from the best hyperplane (-1: 10 n + 10000)
  uint64_t seed;
  int threads;          // 0: one
  int verbose;
};
void maxcut_lowrank_default_opts(MaxcutLowRankOpts* o);

struct MaxcutLowRankInfo {
  double pobj;          // <C, V V'> (min form)
  double bound;         // lower bound on the min (minus it bounds the max cut from above)
  double gap;           // (pobj - bound) / max(|pobj|, |bound|, 1), in the solve's scale
  double lambda_min;    // the estimate of lambda_min(S) at the end (input units)
  double failure_prob;  // 0 for a certified bound
  int certified;        // 1: bound proved by a factorisation; 0: an estimate
  int itr;              // trust-region iterations
  int cg;               // Hessian products in all
  int mix;              // mixing passes
  int rank;             // columns of V at the end
  int escapes;          // rank increases through negative curvature
  int drops;            // rank reductions to the numerical rank of V
  int checks;           // curvature checks
  const char* exit;     // "optimal", "max_itr", "stagnated" or "interrupted"
  double cutval;        // weight of the rounded cut (when rounding ran)
  double factor_nnz;    // nonzeros of the sparse factor (0: none)
  double seconds_solve, seconds_bound, seconds_round;
};

// W: the weights (symmetric, no diagonal). V_out receives the final V by
// columns (n * max_rank doubles at most; its rank in info->rank), y (n) the
// multipliers y_i = (C V V')_ii, cut (n, may be null) the rounded +-1 cut.
// V0 (n-by-r0 by columns, may be null): a start, rows normalised.
void maxcut_lowrank_solve(const LowRankSparse* W, const MaxcutLowRankOpts* opts, const double* V0,
                          int r0, double* V_out, double* y, double* cut, MaxcutLowRankInfo* info);
// The same, with V returned in *V_out (n * info->rank doubles by columns, from
// ozmirel_calloc; the caller frees it): no buffer sized by the rank cap, which
// is sqrt(2n) columns (11 GB at n = 10^6).
void maxcut_lowrank_solve_alloc(const LowRankSparse* W, const MaxcutLowRankOpts* opts,
                                const double* V0, int r0, double** V_out, double* y, double* cut,
                                MaxcutLowRankInfo* info);

// The rank cap for n vertices and a requested cap (0: automatic).
int maxcut_lowrank_rank_cap(int n, int requested);

#endif
