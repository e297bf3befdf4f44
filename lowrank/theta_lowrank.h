// Theta number of a large sparse graph from a factor X = V V' (n x r), never an
// n x n matrix: an augmented Lagrangian on the edge constraints V_i . V_j = 0
// over the sphere ||V||_F = 1 (trace X = 1), maximising ||V' e||^2, with an
// L-BFGS inner solver whose line search is exact along the great circle, rank
// escapes from the top eigenvector of J - A(y), and the upper bound
// theta <= lambda_max(J - A(y)) for the multipliers y (lowrank/theta_cert.h).
#ifndef OZMIREL_THETA_LOWRANK_H
#define OZMIREL_THETA_LOWRANK_H

#include <cstddef>

// A graph on n vertices with its edges (0-based, u < v not required) and the
// adjacency in compressed rows: the neighbours of i are col[ptr[i] .. ptr[i+1])
// in increasing order, eid the number of the edge that joins them.
struct ThetaGraph {
  int n;
  long nedges;
  const int* eu;
  const int* ev;
  long* ptr;
  int* col;
  long* eid;
};

// Builds the compressed rows of a graph (eu, ev stay the caller's).
void theta_graph_build(ThetaGraph* g, int n, long nedges, const int* eu, const int* ev);
void theta_graph_free(ThetaGraph* g);
// True when u and v are adjacent (binary search in the row of u).
bool theta_graph_adjacent(const ThetaGraph* g, int u, int v);

struct ThetaLowrankOpts {
  double tol;          // relative gap between value and bound, and relative infeasibility
  int rank;            // starting rank (0: automatic)
  int max_rank;        // largest rank (0: the Barvinok-Pataki size)
  int max_outer;       // multiplier updates
  int max_inner;       // L-BFGS steps per update
  int lanczos_steps;   // largest Krylov space of one eigenvalue estimate
  int certify;         // 1: prove the bound by a sparse Cholesky factorisation where it fits
  double max_fill;     // entries of the factor above which no factorisation is tried
  double seed;         // of the random start vectors
  int threads;         // threads of the sparse products (0: all cores)
  int verbose;         // 1: a line per multiplier update
  int newton;          // 1: truncated Newton-CG inner steps; 0: L-BFGS
  int uniform_start;   // 1: start from the best single multiplier on every edge; 0: from y = 0
  int average;         // 1: also bound from the mean multipliers of the near-feasible updates
};

void theta_lowrank_default_opts(ThetaLowrankOpts* o);

// stalled: feasible within tol, but the bound stopped falling before the gap closed
enum ThetaLowrankExit {
  kLowrankOptimal = 0,
  kLowrankMaxIter = 1,
  kLowrankInterrupted = 2,
  kLowrankStalled = 3
};

struct ThetaLowrankInfo {
  double value;          // ||V' e||^2 for the final V (trace 1)
  double bound;          // upper bound on theta: certified or an estimate (see certified)
  bool certified;        // true: bound is proved (factorisation with rounding allowance)
  double bound_failure;  // estimate only: probability bound for lambda_max above bound
  double bound_whp;      // estimate only: a bound that fails with probability <= whp_failure
  double whp_failure;
  double lambda_est;     // the Lanczos estimate of lambda_max(J - A(y))
  double pinf;           // sqrt(2 sum_e (V_u . V_v)^2) / ||X||_F
  double gap;            // (bound - value) / max(1, value)
  double sigma;          // last penalty
  int rank;              // columns of V
  int outer, inner;      // multiplier updates, L-BFGS steps
  long matvecs;          // products with J - A(y) in eigenvalue estimates
  long factor_nnz;       // entries of the last sparse factor (0: none)
  int exit;              // ThetaLowrankExit
  int rank_escapes;
  long hess_products;    // Hessian products of the Newton-CG inner steps
};

// Solves on g. V (out) receives the factor, n x rank row-major, allocated with
// ozmirel_calloc (the caller frees it); y (nedges) receives the multipliers.
void theta_lowrank_solve(const ThetaGraph* g, const ThetaLowrankOpts* o, double** V, double* y,
                         ThetaLowrankInfo* info);

// A stable set rounded from V (n x r row-major): greedy by the weights (X e)_i,
// then (1,2)-swaps while they grow it. stable (n) receives the vertices; returns their count.
int theta_lowrank_round(const ThetaGraph* g, const double* V, int r, int* stable);

#endif
