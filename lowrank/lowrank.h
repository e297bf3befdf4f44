// The low-rank engine's shared pieces: a factorised iterate X = V V' (V n-by-r,
// stored by rows: row i is V + i*r), sparse products over the rows of V, the
// smallest eigenvalue of a sparse dual slack (a Lanczos estimate, a certified
// lower bound from a successful Cholesky factorisation), and cut rounding from V.
// No routine here forms an n-by-n matrix, except the dense certificate, which
// is only chosen for small n.
//
// How a family plugs in: it writes its cost as a sparse symmetric matrix (off-
// diagonal part in LowRankSparse, diagonal as a vector) and its multipliers y
// so that the dual slack is S(y) = C - A'(y) = Aoff - Diag(z) plus, for families
// with more rows than the diagonal, further sparse terms folded into Aoff's
// values. lowrank_min_eig_estimate and lowrank_min_eig_certify then bound
// lambda_min(S); the family turns that into its bound (for a fixed trace n:
// dual value + n * min(0, lambda_min)). The max-cut solve (maxcut_lowrank.cpp)
// is the first such family: rows of V on unit spheres, diag(X) = 1.
#ifndef OZMIREL_LOWRANK_H
#define OZMIREL_LOWRANK_H

#include <cstddef>
#include <cstdint>

// A symmetric sparse matrix without its diagonal, both triangles stored by rows
// (equally by columns): row i holds col[row_start[i] .. row_start[i+1]-1].
struct LowRankSparse {
  int n;
  const int64_t* row_start;  // n+1
  const int32_t* col;        // row_start[n]
  const double* val;         // row_start[n]
};

// ---- kernels over rows of V (OpenMP across rows; sums in fixed blocks, so a
// result does not depend on the number of threads) ----------------------------
// Y = A * X for X, Y n-by-r by rows.
void lowrank_spmm(const LowRankSparse* A, int r, const double* X, double* Y, int threads);
// out[i] = X_i . Y_i (length n).
void lowrank_rowdot(int n, int r, const double* X, const double* Y, double* out, int threads);
// <X, Y> over n*r entries.
double lowrank_dot(long long len, const double* X, const double* Y, int threads);
// Z_i -= (Z_i . V_i) V_i: the tangent part of Z at V on the product of spheres.
void lowrank_project(int n, int r, const double* V, double* Z, int threads);
// Out_i = (V_i + s E_i) / |V_i + s E_i| (a row whose sum vanishes keeps V_i).
void lowrank_retract(int n, int r, const double* V, double s, const double* E, double* Out,
                     int threads);
// Threads for one parallel loop over `work` entries: at most `threads`, and
// one per kLowRankWorkPerThread entries, so that short loops run on one thread
// (a team's start and barrier cost more than they save there, and on a loaded
// machine a barrier waits for the slowest, possibly descheduled, thread).
const long long kLowRankWorkPerThread = 100000;
int lowrank_team(int threads, long long work);
// Cores not busy with other work: the online cores less the other runnable
// tasks (the smaller of the instantaneous runnable count and the one-minute
// load average, from /proc/loadavg), at least 1. Where that is unknown: cores.
int lowrank_free_cores(int cores);
// The threads a solve uses: requested if > 0; for 0 the free cores (a full
// team on a loaded machine waits at every barrier for threads the scheduler
// has set aside); 1 without OpenMP.
int lowrank_threads(int requested);
// Deterministic pseudo-random numbers: a standard normal for (seed, stream, k).
double lowrank_normal(uint64_t seed, uint64_t stream, uint64_t k);

// ---- smallest eigenvalue of S = A - Diag(z) --------------------------------------
struct LowRankEig {
  double theta;      // smallest Ritz value (never below lambda_min in exact arithmetic)
  double residual;   // |S u - theta u| estimated from the recurrence
  int steps;         // Krylov dimension reached
};
// Lanczos from a random start (seed). max_steps: Krylov dimension cap; with
// reorth true all basis vectors are kept (n*max_steps doubles) and each new one
// is orthogonalised twice against them; otherwise the three-term recurrence only
// (a second pass rebuilds the basis for u). stop_change: stop when the Ritz
// value moved less than this over the last 20 steps (0: run max_steps). u
// (n, may be null) receives the unit Ritz vector.
LowRankEig lowrank_min_eig_estimate(const LowRankSparse* A, const double* z, int max_steps,
                                    bool reorth, double stop_change, uint64_t seed, double* u,
                                    int threads);

// Several directions of negative curvature at once: Lanczos with full
// reorthogonalisation (n * max_steps doubles) from a random start, then up to
// `count` Ritz vectors (columns of U, n-by-count, unit, mutually orthogonal)
// whose Ritz values (values, ascending; each the Rayleigh quotient u'Su) lie
// below `below`. Returns how many were found.
int lowrank_min_eig_block(const LowRankSparse* A, const double* z, int max_steps, uint64_t seed,
                          int count, double below, double* U, double* values, int threads);

// Gershgorin: lambda_max(S) - lambda_min(S) <= the returned value.
double lowrank_spread_bound(const LowRankSparse* A, const double* z, int threads);

// Kuczynski-Wozniakowski: after k Lanczos steps from a random start, the
// probability that the smallest Ritz value exceeds lambda_min by more than
// eps * (lambda_max - lambda_min), in exact arithmetic.
double lowrank_kw_failure_prob(long long n, int k, double eps);
// The smallest k for which that probability is at most p.
int lowrank_kw_steps(long long n, double eps, double p);

// Certified lower bounds on lambda_min(S). A successful Cholesky factorisation
// of S - t I proves lambda_min(S) >= t - allowance, the allowance covering the
// factorisation's backward error |dS| <= gamma_(k+1) |L||L'| (k the longest row
// of the factor) through || |L||L'| || <= trace(S - t I) / (1 - gamma).
enum LowRankRoute { kLowRankDense = 0, kLowRankSparse = 1 };
struct LowRankCertWork;  // the sparse factorisation's symbolic analysis, kept across shifts
// Analyses S's pattern (sparse route); returns null when the factor would have more
// than fill_max nonzeros (then only an estimate is affordable). *factor_nnz and
// *factor_flops get the factor's size and the flops of one factorisation.
LowRankCertWork* lowrank_cert_setup(const LowRankSparse* A, double fill_max, double* factor_nnz,
                                    double* factor_flops, int threads);
void lowrank_cert_free(LowRankCertWork* w);
// Tries S - t I; true on success with *lower = t - allowance <= lambda_min(S).
// work null: the dense route (n*n doubles; for small n).
bool lowrank_cert_try(const LowRankSparse* A, const double* z, double t, LowRankCertWork* work,
                      double* lower, int threads);

// Inverse iteration with the last successful factor of S - t I: `steps`
// solves from u (n, in/out: a unit vector), which turns toward the
// eigenvectors of the smallest eigenvalues of S; *rayleigh = u' S u. Where a
// Lanczos estimate misses a negative eigenvalue in a dense part of the
// spectrum, this finds the curvature direction. False when there is no factor.
bool lowrank_cert_inverse_iteration(const LowRankSparse* A, const double* z, LowRankCertWork* work,
                                    int steps, double* u, double* rayleigh, int threads);

// ---- operators given by a product, and solves with a certificate's factor --------
// A symmetric operator: w = M x (n each); ctx is the caller's.
typedef void (*LowRankApply)(const double* x, double* w, void* ctx);
// Lanczos with full reorthogonalisation (each new vector twice against all
// kept ones, n*(max_steps+1) doubles) on M from a random start (seed), until
// the smallest Ritz pair's residual |M u - theta u| is at most
// tol * max(1, |theta|), or max_steps, or an invariant subspace. u (n, may be
// null) receives the unit Ritz vector. Same contract as lowrank_min_eig_estimate
// for operators that are not sparse (a sparse part plus low rank).
LowRankEig lowrank_min_eig_operator(long long n, LowRankApply apply, void* ctx, int max_steps,
                                    double tol, uint64_t seed, double* u, int threads);
// x = (S - t I)^-1 b with the factor of the last successful lowrank_cert_try
// (b and x of length n; they may be the same array). False without a factor.
bool lowrank_cert_solve(LowRankCertWork* work, const double* b, double* x);
// The rounding allowance of the last successful lowrank_cert_try at shift t
// for z: lambda_min(S - t I) >= -(returned value).
double lowrank_cert_allowance(const LowRankCertWork* work, const double* z, double t);

// ---- rounding a +-1 vector from V ------------------------------------------------
// Best of `hyperplanes` Goemans-Williamson cuts sign(V g), each improved by
// single-vertex moves until none gains, for the cut weight
// sum over edges W_ij (1 - s_i s_j) / 2 with W = A (values as given).
// s (n) receives the best; returns its weight. Hyperplane k uses the stream
// (seed, k): the answer does not depend on the number of threads.
// Then, with tabu_moves > 0, two tabu searches from the best (lowrank_tabu_cut,
// tenures 10 + n/100 and 10 + n/10, at most 1000), the better kept.
double lowrank_round_cut(const LowRankSparse* W, int r, const double* V, int hyperplanes,
                         uint64_t seed, long long tabu_moves, double* s, int threads);
// Tabu search on the cut s (+-1, in/out): each move takes the vertex of largest
// gain (even a loss) among those not moved in the last `tenure` moves (at most
// n/2); gains live in an indexed heap, so a move costs O(deg log n).
// Stops after `moves` moves, or max(moves/10, 10 n) moves without a new best;
// s receives the best cut seen (never worse than the start); returns its weight.
double lowrank_tabu_cut(const LowRankSparse* W, double* s, long long moves, int tenure);

#endif
