// The smallest eigenvalue of a sparse dual slack S = A - Diag(z): a Lanczos
// estimate (the curvature direction that grows the rank, and the only bound
// where no factor fits), and certified lower bounds from a Cholesky
// factorisation of S - t I (CHOLMOD for sparse S, LAPACK's dpotrf for small n).
#include <suitesparse/cholmod.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "lowrank.h"
#include "ozmirel_host.h"
#include "ozmirel_lapack.h"

namespace {
// Each parallel loop below sizes its team here from its iteration count, so loops over short
// vectors do not pay for a full team.
int thread_count(int threads, long long work = 0) { return lowrank_team(threads, work); }

// w = S q = A q - z .* q
void apply_slack(const LowRankSparse* A, const double* z, const double* q, double* w,
                 int threads) {
  // With r = 1 a vector is its own row-stored block. w and q must be different arrays, because the
  // loop below still reads q after the product has filled w.
  lowrank_spmm(A, 1, q, w, threads);
  const int n = A->n;
#pragma omp parallel for schedule(static) num_threads(thread_count(threads, n))
  for (int i = 0; i < n; ++i) w[i] -= z[i] * q[i];
}

// Number of eigenvalues below x of the tridiagonal T (diagonal d, off-diagonal e), k >= 1.
int sturm_count(int k, const double* d, const double* e, double x) {
  // The values q are the pivots of the LDL' factorisation of T - x I; by Sylvester's law of
  // inertia, as many are negative as T has eigenvalues below x.
  int count = 0;
  double q = d[0] - x;
  const double tiny = DBL_MIN / DBL_EPSILON;
  for (int i = 0;; ++i) {
    // A vanishing pivot is replaced by a tiny negative one, so the next division stays finite and
    // the count stays right. For d = {2, 2}, e = {1}, x = 2: q = 0 becomes -tiny and is counted,
    // the next q is +1/tiny and is not; the answer 1 matches the eigenvalues 1 and 3.
    if (std::fabs(q) < tiny) q = -tiny;
    if (q < 0) ++count;
    if (i + 1 == k) break;
    q = d[i + 1] - x - e[i] * e[i] / q;
  }
  return count;
}

// The smallest eigenvalue of T by bisection on the Sturm count.
double tridiag_min(int k, const double* d, const double* e) {
  // Gershgorin discs give the starting bracket; d = {2, 2}, e = {1} gives [1, 3]. Only e[0..k-2]
  // is read, so a Lanczos caller can leave the norm of its last remainder in beta[k-1] without
  // changing the result.
  double lo = d[0], hi = d[0];
  for (int i = 0; i < k; ++i) {
    const double rad = (i > 0 ? std::fabs(e[i - 1]) : 0.0) + (i + 1 < k ? std::fabs(e[i]) : 0.0);
    if (d[i] - rad < lo) lo = d[i] - rad;
    if (d[i] + rad > hi) hi = d[i] + rad;
  }
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    // The midpoint rounding onto an end means the bracket cannot shrink further in double
    // precision; this normally ends the loop before the cap of 200.
    if (mid <= lo || mid >= hi) break;
    if (sturm_count(k, d, e, mid) >= 1) hi = mid; else lo = mid;
  }
  // The upper end is returned because it is the side where the count found an eigenvalue. In the
  // example above mid = 2 and then mid = 1.5 both count one, so hi moves 3, 2, 1.5 and on towards
  // 1.
  return hi;
}

// Unit eigenvector s (k) of T for the eigenvalue theta: inverse iteration.
void tridiag_vector(int k, const double* d, const double* e, double theta, double* s) {
  double* dl = (double*)ozmirel_calloc(k, sizeof(double));
  double* dd = (double*)ozmirel_calloc(k, sizeof(double));
  double* du = (double*)ozmirel_calloc(k, sizeof(double));
  double scale = 0.0;
  for (int i = 0; i < k; ++i) scale = std::fmax(scale, std::fabs(d[i]) + (i + 1 < k ? std::fabs(e[i]) : 0));
  // The shift sits just below theta, by 1e-13 of T's size: close enough for the wanted eigenvector
  // to dominate each solve, while keeping the matrix off exact singularity.
  const double shift = theta - (scale > 0 ? scale : 1.0) * 1e-13;
  // The sine breaks the symmetry of a constant start. For d = {2, 2}, e = {1} the wanted vector is
  // proportional to (1, -1), to which a constant vector is orthogonal.
  for (int i = 0; i < k; ++i) s[i] = 1.0 / std::sqrt((double)k) * (1.0 + 0.1 * std::sin(i + 1.0));
  BlasInt kk = k, one = 1, info = 0;
  for (int pass = 0; pass < 3; ++pass) {
    // dgtsv overwrites all three diagonals with its factors, so they are filled again on each
    // pass; s is the right-hand side going in and the solution coming out.
    for (int i = 0; i < k; ++i) dd[i] = d[i] - shift;
    for (int i = 0; i + 1 < k; ++i) dl[i] = du[i] = e[i];
    lapack::dgtsv(&kk, &one, dl, dd, du, s, &kk, &info);
    if (info != 0) break;
    double nrm = 0.0;
    for (int i = 0; i < k; ++i) nrm += s[i] * s[i];
    nrm = std::sqrt(nrm);
    if (!(nrm > 0) || !std::isfinite(nrm)) break;
    for (int i = 0; i < k; ++i) s[i] /= nrm;
  }
  ozmirel_free(dl);
  ozmirel_free(dd);
  ozmirel_free(du);
}
}  // namespace

// Row i of S has diagonal -z[i] and off-diagonal absolute sum rad, so every eigenvalue lies
// between the smallest -z[i] - rad and the largest -z[i] + rad. The factor 1 + 1e-12 makes room
// for rounding in the sums. An empty matrix gives 0, not the difference of the infinite starting
// values.
double lowrank_spread_bound(const LowRankSparse* A, const double* z, int threads) {
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  const int n = A->n;
#pragma omp parallel for schedule(static) reduction(min : lo) reduction(max : hi) \
    num_threads(thread_count(threads, n))
  for (int i = 0; i < n; ++i) {
    double rad = 0.0;
    for (int64_t p = A->row_start[i]; p < A->row_start[i + 1]; ++p) rad += std::fabs(A->val[p]);
    lo = std::fmin(lo, -z[i] - rad);
    hi = std::fmax(hi, -z[i] + rad);
  }
  return n > 0 ? (hi - lo) * (1 + 1e-12) : 0.0;
}

// The bound is capped at 1, and no steps or a non-positive (or NaN) eps give 1, meaning nothing is
// known.
double lowrank_kw_failure_prob(long long n, int k, double eps) {
  if (k < 1 || !(eps > 0)) return 1.0;
  const double p = 1.648 * std::sqrt((double)n) * std::exp(-std::sqrt(eps) * (2.0 * k - 1.0));
  return p < 1.0 ? p : 1.0;
}

// Solves the formula of lowrank_kw_failure_prob for k and rounds up. For n = 10000, eps = 0.01, p
// = 0.01: ln(164.8 / 0.01) = 9.71, divided by 0.1 is 97.1, and (97.1 + 1) / 2 = 49.05 gives 50
// steps; 50 steps fail with probability about 0.0083, 49 with about 0.0101. The value 1 << 30
// stands for out of reach.
int lowrank_kw_steps(long long n, double eps, double p) {
  if (!(eps > 0) || !(p > 0)) return 1 << 30;
  const double k = (std::log(1.648 * std::sqrt((double)n) / p) / std::sqrt(eps) + 1.0) / 2.0;
  return k < 1 ? 1 : (k > 1e9 ? 1 << 30 : (int)std::ceil(k));
}

LowRankEig lowrank_min_eig_estimate(const LowRankSparse* A, const double* z, int max_steps,
                                    bool reorth, double stop_change, uint64_t seed, double* u,
                                    int threads) {
  const int n = A->n;
  LowRankEig out = {0.0, 0.0, 0};
  // A Krylov space cannot have more than n dimensions, so more steps would add nothing; at least
  // one step is taken so that alpha[0] exists for the tridiagonal solve.
  int kmax = max_steps < n ? max_steps : n;
  if (kmax < 1) kmax = 1;
  double* alpha = (double*)ozmirel_calloc(kmax + 1, sizeof(double));
  double* beta = (double*)ozmirel_calloc(kmax + 1, sizeof(double));  // beta[j]: q_j to q_(j+1)
  double* Q = reorth ? (double*)ozmirel_calloc((size_t)n * (kmax + 1), sizeof(double)) : nullptr;
  double* h = reorth ? (double*)ozmirel_calloc(kmax + 1, sizeof(double)) : nullptr;
  double* q0 = (double*)ozmirel_calloc(n, sizeof(double));
  double* q1 = (double*)ozmirel_calloc(n, sizeof(double));
  double* w = (double*)ozmirel_calloc(n, sizeof(double));

  for (int i = 0; i < n; ++i) q1[i] = lowrank_normal(seed, 0x5EEDULL, i);
  double nrm = std::sqrt(lowrank_dot(n, q1, q1, threads));
  for (int i = 0; i < n; ++i) q1[i] /= nrm;
  const double spread = lowrank_spread_bound(A, z, threads);
  // The breakdown threshold is relative to the spread of S, so scaling the whole problem does not
  // change when the iteration stops.
  const double breakdown = 1e-14 * (spread > 0 ? spread : 1.0);
  BlasInt bn = n, one = 1;
  const double p_one = 1.0, m_one = -1.0, zero = 0.0;

  int k = 0;
  double last_check = HUGE_VAL;
  // q0 = q_(j-1), q1 = q_j
  for (int j = 0; j < kmax; ++j) {
    // Column j of Q must hold q_j before the orthogonalisation below, which projects against
    // columns 0 to j.
    if (reorth) std::memcpy(Q + (size_t)n * j, q1, sizeof(double) * n);
    apply_slack(A, z, q1, w, threads);
    alpha[j] = lowrank_dot(n, q1, w, threads);
    const double bj = j > 0 ? beta[j - 1] : 0.0;
#pragma omp parallel for schedule(static) num_threads(thread_count(threads, n))
    for (int i = 0; i < n; ++i) w[i] -= alpha[j] * q1[i] + bj * q0[i];
    if (reorth) {
      BlasInt cols = j + 1;
      // One pass of classical Gram-Schmidt can leave a noticeable part along the old vectors when
      // w shrinks a lot; the second removes what the first left. Without this, converged Ritz
      // values tend to reappear as copies.
      for (int pass = 0; pass < 2; ++pass) {
        blas::dgemv("T", &bn, &cols, &p_one, Q, &bn, w, &one, &zero, h, &one);
        blas::dgemv("N", &bn, &cols, &m_one, Q, &bn, h, &one, &p_one, w, &one);
      }
    }
    k = j + 1;
    beta[j] = std::sqrt(lowrank_dot(n, w, w, threads));
    // A remainder this small means the basis spans an invariant subspace: T's eigenvalues are then
    // eigenvalues of S up to rounding, and dividing by beta[j] would only blow up noise. k is set
    // before this test, so the current step counts.
    if (beta[j] <= breakdown) break;
    // The test runs at k = 20, 40, 60 and so on. last_check starts at infinity, so the first
    // comparison cannot stop the run and the earliest such stop is at k = 40.
    if (stop_change > 0 && k % 20 == 0) {
      const double theta = tridiag_min(k, alpha, beta);
      if (std::fabs(last_check - theta) < stop_change) break;
      last_check = theta;
    }
    // Swapping pointers makes q_j the previous vector without a copy; the old q_(j-1) buffer is
    // then overwritten with q_(j+1). Both buffers are freed at the end whichever name they carry.
    double* t = q0;
    q0 = q1;
    q1 = t;
    const double inv = 1.0 / beta[j];
#pragma omp parallel for schedule(static) num_threads(thread_count(threads, n))
    for (int i = 0; i < n; ++i) q1[i] = w[i] * inv;
  }
  out.steps = k;
  out.theta = tridiag_min(k, alpha, beta);

  double* s = (double*)ozmirel_calloc(k, sizeof(double));
  tridiag_vector(k, alpha, beta, out.theta, s);
  // For a unit s the residual S u - theta u equals beta[k-1] s[k-1] times the next Lanczos vector,
  // so its norm needs no further product with S.
  out.residual = std::fabs(beta[k - 1] * s[k - 1]);
  if (u) {
    if (reorth) {
      BlasInt cols = k;
      blas::dgemv("N", &bn, &cols, &p_one, Q, &bn, s, &one, &zero, u, &one);
    } else {
      // the recurrence again from the same start, gathering u = sum s_j q_j
      for (int i = 0; i < n; ++i) q1[i] = lowrank_normal(seed, 0x5EEDULL, i) / nrm;
      // q0 must be zero again as at the first step of the first pass. The replay uses the stored
      // alpha and beta and the same starting norm, so it retraces the same vectors and costs k - 1
      // further products with S instead of n * k doubles.
      std::memset(q0, 0, sizeof(double) * n);
      std::memset(u, 0, sizeof(double) * n);
      for (int j = 0; j < k; ++j) {
        for (int i = 0; i < n; ++i) u[i] += s[j] * q1[i];
        if (j + 1 == k) break;
        apply_slack(A, z, q1, w, threads);
        const double bj = j > 0 ? beta[j - 1] : 0.0;
        const double inv = 1.0 / beta[j];
#pragma omp parallel for schedule(static) num_threads(thread_count(threads, n))
        for (int i = 0; i < n; ++i) {
          const double next = (w[i] - alpha[j] * q1[i] - bj * q0[i]) * inv;
          q0[i] = q1[i];
          q1[i] = next;
        }
      }
    }
    // Without reorthogonalisation the basis loses orthogonality, so the combination of a unit s
    // need not have unit length; u is normalised afresh here.
    const double un = std::sqrt(lowrank_dot(n, u, u, threads));
    if (un > 0)
      for (int i = 0; i < n; ++i) u[i] /= un;
  }
  ozmirel_free(s);
  ozmirel_free(alpha);
  ozmirel_free(beta);
  if (Q) ozmirel_free(Q);
  if (h) ozmirel_free(h);
  ozmirel_free(q0);
  ozmirel_free(q1);
  ozmirel_free(w);
  return out;
}

// ---- certificates -------------------------------------------------------------
struct LowRankCertWork {
  // Holds CHOLMOD's settings, status and statistics. S and L are allocated and freed through it,
  // so it is finished last.
  cholmod_common common;
  cholmod_sparse* S;    // lower triangle of S - t I, the diagonal first in each column
  cholmod_factor* L;
  long longest_row;     // most entries in a row of the (supernodal) factor
};

namespace {
// t - allowance, given that S - t I (diagonal diag_i = -z_i - t) was factored
// with dot products of length at most k.
double certified_lower(int n, const double* z, double t, long k) {
  const double u = DBL_EPSILON / 2;
  // The usual rounding constant for k + 1 accumulated operations, so a longer factor row costs a
  // larger allowance. With k = 99, gamma is about 1.11e-14; for n = 1000 and a shifted diagonal of
  // ones the trace is 1000 and the allowance about 1.12e-11.
  const double gamma = (k + 1) * u / (1 - (k + 1) * u);
  double trace = 0.0, dmax = 0.0;
  for (int i = 0; i < n; ++i) {
    const double d = -z[i] - t;
    trace += std::fabs(d);
    dmax = std::fmax(dmax, std::fabs(d));
  }
  // |L|_F^2 = trace(S - tI + dS) <= trace / (1 - gamma); the diagonal's own
  // rounding adds u |d_i|; the trace's summation error is inside the 1.01.
  const double allowance = 1.01 * gamma / (1 - gamma) * trace + 4 * u * dmax;
  return t - allowance;
}
}  // namespace

LowRankCertWork* lowrank_cert_setup(const LowRankSparse* A, double fill_max, double* factor_nnz,
                                    double* factor_flops, int threads) {
  (void)threads;
  const int n = A->n;
  LowRankCertWork* w = (LowRankCertWork*)ozmirel_calloc(1, sizeof(LowRankCertWork));
  cholmod_l_start(&w->common);
  w->common.print = 0;
  w->common.supernodal = CHOLMOD_SUPERNODAL;
  // A shift above lambda_min is an ordinary outcome of lowrank_cert_try, so the numeric
  // factorisation should give up early instead of finishing a useless factor.
  w->common.quick_return_if_not_posdef = 1;
  // Counts n diagonal entries plus each edge once; a triangle on 3 vertices gives 3 + 3 = 6.
  long nnz_lower = n;
  for (int i = 0; i < n; ++i)
    for (int64_t p = A->row_start[i]; p < A->row_start[i + 1]; ++p)
      if (A->col[p] > i) ++nnz_lower;
  // The arguments 0, 1, -1 declare the columns unsorted, packed, and only the lower triangle
  // stored, with the upper implied by symmetry.
  w->S = cholmod_l_allocate_sparse(n, n, nnz_lower, 0, 1, -1, CHOLMOD_REAL, &w->common);
  if (!w->S) {
    cholmod_l_finish(&w->common);
    ozmirel_free(w);
    *factor_nnz = HUGE_VAL;
    *factor_flops = HUGE_VAL;
    return nullptr;
  }
  long* Sp = (long*)w->S->p;
  long* Si = (long*)w->S->i;
  double* Sx = (double*)w->S->x;
  long nz = 0;
  for (int j = 0; j < n; ++j) {
    // Row j of A is also its column j, so the entries with index above j are the lower part of
    // column j. The diagonal slot comes first, holding a placeholder zero, because
    // lowrank_cert_try finds it at Sp[j]. The triangle example gives Sp = 0, 3, 5, 6.
    Sp[j] = nz;
    Si[nz] = j;
    Sx[nz++] = 0.0;
    for (int64_t p = A->row_start[j]; p < A->row_start[j + 1]; ++p)
      if (A->col[p] > j) {
        Si[nz] = A->col[p];
        Sx[nz++] = A->val[p];
      }
  }
  Sp[n] = nz;
  // first a simplicial analysis: it yields the factor's size and flops from
  // column counts alone, where the supernodal one would also build the
  // factor's row pattern (gigabytes for a large expander whose factor is dense)
  // factor's row pattern (gigabytes for a large expander whose factor is dense);
  // AMD alone first, as METIS on such a graph takes minutes: a factor more
  // than ten times too large with AMD's order is not tried further
  w->common.supernodal = CHOLMOD_SIMPLICIAL;
  w->common.nmethods = 1;
  w->common.method[0].ordering = CHOLMOD_AMD;
  cholmod_factor* sizing = cholmod_l_analyze(w->S, &w->common);
  double lnz = sizing ? w->common.lnz : HUGE_VAL, fl = sizing ? w->common.fl : HUGE_VAL;
  if (sizing) cholmod_l_free_factor(&sizing, &w->common);
  w->common.nmethods = 0;  // CHOLMOD's default choice among its orderings from here on
  // This gate is looser than the final limits because a better ordering may still bring the factor
  // under them. With fill_max = 1e6, up to 1e7 nonzeros and 1e11 flops earn the second analysis,
  // while the final limits are 1e6 and 1e9.
  if (lnz <= 10 * fill_max && fl <= 1e5 * fill_max) {
    sizing = cholmod_l_analyze(w->S, &w->common);
    lnz = sizing ? w->common.lnz : HUGE_VAL;
    fl = sizing ? w->common.fl : HUGE_VAL;
    if (sizing) cholmod_l_free_factor(&sizing, &w->common);
  }
  // The negated comparisons also reject NaN, and the infinite sizes of a failed analysis. The
  // sizes are reported before everything is released, so the caller learns why it got null.
  if (!(lnz <= fill_max) || !(fl <= 1000 * fill_max)) {
    *factor_nnz = lnz;
    *factor_flops = fl;
    lowrank_cert_free(w);
    return nullptr;
  }
  w->common.supernodal = CHOLMOD_SUPERNODAL;
  // Only symbolic work: L gets its ordering and supernodal pattern here, and its numbers from each
  // lowrank_cert_try.
  w->L = cholmod_l_analyze(w->S, &w->common);
  *factor_nnz = w->L ? w->common.lnz : HUGE_VAL;
  *factor_flops = w->L ? w->common.fl : HUGE_VAL;
  // a factor that is too large, or too costly to compute (over 1000 flops per
  // allowed nonzero), leaves only the estimate
  if (!w->L || !(w->common.lnz <= fill_max) || !(w->common.fl <= 1000 * fill_max) || !w->L->is_super) {
    lowrank_cert_free(w);
    return nullptr;
  }
  // row lengths of the supernodal pattern (an over-count inside diagonal blocks)
  long* rowlen = (long*)ozmirel_calloc(n, sizeof(long));
  const long* super = (const long*)w->L->super;
  const long* pi = (const long*)w->L->pi;
  const long* rows = (const long*)w->L->s;
  // Each row listed for a supernode is stored across all its columns, so it gains ncols entries. A
  // supernode of columns 4 to 6 with rows 4, 5, 6 and 9 adds 3 to each, though row 4 has just one
  // entry in the triangle; over-counting only enlarges the allowance.
  for (size_t s = 0; s < w->L->nsuper; ++s) {
    const long ncols = super[s + 1] - super[s];
    for (long p = pi[s]; p < pi[s + 1]; ++p) rowlen[rows[p]] += ncols;
  }
  w->longest_row = 1;
  for (int i = 0; i < n; ++i)
    if (rowlen[i] > w->longest_row) w->longest_row = rowlen[i];
  ozmirel_free(rowlen);
  return w;
}

// Accepts null and a partly built object, which is how lowrank_cert_setup uses it on its rejection
// paths, where L may not exist yet.
void lowrank_cert_free(LowRankCertWork* w) {
  if (!w) return;
  if (w->L) cholmod_l_free_factor(&w->L, &w->common);
  if (w->S) cholmod_l_free_sparse(&w->S, &w->common);
  cholmod_l_finish(&w->common);
  ozmirel_free(w);
}

bool lowrank_cert_try(const LowRankSparse* A, const double* z, double t, LowRankCertWork* work,
                      double* lower, int threads) {
  (void)threads;
  const int n = A->n;
  if (work) {
    long* Sp = (long*)work->S->p;
    double* Sx = (double*)work->S->x;
    // Only the diagonal depends on z and t. The off-diagonal values were copied at setup, so A
    // must have the same values here as it had then.
    for (int j = 0; j < n; ++j) Sx[Sp[j]] = -z[j] - t;
    const int ok = cholmod_l_factorize(work->S, work->L, &work->common);
    // An indefinite matrix is reported through the status and through minor, the column where
    // factorisation stopped, so the return value alone is not enough. On failure *lower is left as
    // it was.
    if (!ok || work->common.status != CHOLMOD_OK || work->L->minor < (size_t)n) return false;
    *lower = certified_lower(n, z, t, work->longest_row);
    return true;
  }
  // dense route: the lower triangle of S - t I
  double* D = (double*)ozmirel_calloc((size_t)n * n, sizeof(double));
  // LAPACK reads D by columns, so D[j * n + i] is row i of column j; only i >= j is filled, which
  // is all that dpotrf with "L" looks at.
  for (int j = 0; j < n; ++j) {
    D[(size_t)j * n + j] = -z[j] - t;
    for (int64_t p = A->row_start[j]; p < A->row_start[j + 1]; ++p)
      if (A->col[p] > j) D[(size_t)j * n + A->col[p]] = A->val[p];
  }
  BlasInt bn = n, info = 0;
  lapack::dpotrf("L", &bn, D, &bn, &info);
  ozmirel_free(D);
  if (info != 0) return false;
  *lower = certified_lower(n, z, t, n);
  return true;
}

// The factor fixes the shift t; A and z serve only the final Rayleigh quotient, so they should be
// those of the last lowrank_cert_try. With steps = 0, u is merely normalised and measured.
bool lowrank_cert_inverse_iteration(const LowRankSparse* A, const double* z, LowRankCertWork* work,
                                    int steps, double* u, double* rayleigh, int threads) {
  const int n = A->n;
  if (!work || work->L->minor < (size_t)n || !work->L->is_super) return false;
  cholmod_dense* b = cholmod_l_allocate_dense(n, 1, n, CHOLMOD_REAL, &work->common);
  if (!b) return false;
  double* bx = (double*)b->x;
  double nrm = std::sqrt(lowrank_dot(n, u, u, threads));
  // A zero or NaN start has no direction to improve, so a fixed random vector replaces it, the
  // same on each call.
  if (!(nrm > 0)) {
    for (int i = 0; i < n; ++i) u[i] = lowrank_normal(0x1AB5ULL, 3, i);
    nrm = std::sqrt(lowrank_dot(n, u, u, threads));
  }
  for (int i = 0; i < n; ++i) bx[i] = u[i] / nrm;
  bool ok = true;
  for (int k = 0; k < steps && ok; ++k) {
    // CHOLMOD_A solves with the whole matrix, fill-reducing permutation included, so b and x stay
    // in the vertex order of S.
    cholmod_dense* x = cholmod_l_solve(CHOLMOD_A, work->L, b, &work->common);
    if (!x) {
      ok = false;
      break;
    }
    const double* xx = (const double*)x->x;
    double xn = 0.0;
    for (int i = 0; i < n; ++i) xn += xx[i] * xx[i];
    xn = std::sqrt(xn);
    // Setting the flag instead of leaving the loop lets x be freed below before the loop condition
    // ends the iteration.
    if (!(xn > 0) || !std::isfinite(xn)) ok = false;
    else
      for (int i = 0; i < n; ++i) bx[i] = xx[i] / xn;
    cholmod_l_free_dense(&x, &work->common);
  }
  if (ok) {
    std::memcpy(u, bx, sizeof(double) * n);
    double* w = (double*)ozmirel_calloc(n, sizeof(double));
    apply_slack(A, z, u, w, threads);
    *rayleigh = lowrank_dot(n, u, w, threads);
    ozmirel_free(w);
  }
  cholmod_l_free_dense(&b, &work->common);
  return ok;
}

// ---- operators given by a product; solves with a certificate's factor -------------
LowRankEig lowrank_min_eig_operator(long long n, LowRankApply apply, void* ctx, int max_steps,
                                    double tol, uint64_t seed, double* u, int threads) {
  LowRankEig out = {0.0, 0.0, 0};
  // The minimum is taken in long long before narrowing, so the cast to int is only applied to an n
  // no larger than max_steps.
  int kmax = max_steps < n ? max_steps : (int)n;
  if (kmax < 1) kmax = 1;
  double* alpha = (double*)ozmirel_calloc(kmax + 1, sizeof(double));
  double* beta = (double*)ozmirel_calloc(kmax + 1, sizeof(double));
  double* Q = (double*)ozmirel_calloc((size_t)n * (kmax + 1), sizeof(double));
  double* h = (double*)ozmirel_calloc(kmax + 1, sizeof(double));
  double* w = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  double* s = (double*)ozmirel_calloc(kmax + 1, sizeof(double));
  for (long long i = 0; i < n; ++i) Q[i] = lowrank_normal(seed, 0x5EEDULL, i);
  const double nrm = std::sqrt(lowrank_dot(n, Q, Q, threads));
  for (long long i = 0; i < n; ++i) Q[i] /= nrm;
  BlasInt bn = (BlasInt)n, one = 1;
  const double p_one = 1.0, m_one = -1.0, zero = 0.0;
  int k = 0;
  for (int j = 0; j < kmax; ++j) {
    double* q = Q + (size_t)n * j;
    apply(q, w, ctx);
    BlasInt cols = j + 1;
    // No three-term recurrence is used: the two passes remove the parts along all kept vectors,
    // and the coefficients along q_j from both add up to alpha[j].
    alpha[j] = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
      blas::dgemv("T", &bn, &cols, &p_one, Q, &bn, w, &one, &zero, h, &one);
      blas::dgemv("N", &bn, &cols, &m_one, Q, &bn, h, &one, &p_one, w, &one);
      alpha[j] += h[j];
    }
    k = j + 1;
    beta[j] = std::sqrt(lowrank_dot(n, w, w, threads));
    const bool last = k == kmax;
    // (a tiny beta is an invariant subspace: checked at once, never divided by)
    if (last || k % 8 == 0 || !(beta[j] > 1e-14 * (std::fabs(alpha[j]) + 1))) {
      // Each exit from the loop passes through this block, so theta, the residual and s belong to
      // the final k when u is formed. With max_steps = 20 (and n at least that) the checks fall at
      // k = 8, 16 and 20, unless beta nearly vanishes earlier.
      const double theta = tridiag_min(k, alpha, beta);
      tridiag_vector(k, alpha, beta, theta, s);
      const double resid = std::fabs(beta[j] * s[k - 1]);
      const double scale = std::fabs(theta) > 1 ? std::fabs(theta) : 1.0;
      out.theta = theta;
      out.residual = resid;
      if (last || resid <= tol * scale || !(beta[j] > 1e-14 * scale) ||
          !(beta[j] > 1e-14 * (std::fabs(alpha[j]) + 1)))
        break;
    }
    double* next = Q + (size_t)n * (j + 1);
    const double inv = 1.0 / beta[j];
    for (long long i = 0; i < n; ++i) next[i] = w[i] * inv;
  }
  out.steps = k;
  if (u) {
    BlasInt cols = k;
    blas::dgemv("N", &bn, &cols, &p_one, Q, &bn, s, &one, &zero, u, &one);
    const double un = std::sqrt(lowrank_dot(n, u, u, threads));
    if (un > 0)
      for (long long i = 0; i < n; ++i) u[i] /= un;
  }
  ozmirel_free(s);
  ozmirel_free(w);
  ozmirel_free(h);
  ozmirel_free(Q);
  ozmirel_free(beta);
  ozmirel_free(alpha);
  return out;
}

// A factorisation that stopped early has minor below n and is refused. b is copied into CHOLMOD's
// own array before x is written, which is what allows both to be the same array.
bool lowrank_cert_solve(LowRankCertWork* work, const double* b, double* x) {
  if (!work || !work->L || work->L->minor < work->L->n) return false;
  const long n = (long)work->L->n;
  cholmod_dense* bd = cholmod_l_allocate_dense(n, 1, n, CHOLMOD_REAL, &work->common);
  if (!bd) return false;
  std::memcpy(bd->x, b, sizeof(double) * n);
  cholmod_dense* xd = cholmod_l_solve(CHOLMOD_A, work->L, bd, &work->common);
  cholmod_l_free_dense(&bd, &work->common);
  if (!xd) return false;
  std::memcpy(x, xd->x, sizeof(double) * n);
  cholmod_l_free_dense(&xd, &work->common);
  return true;
}

// Recovers the allowance by subtracting the certified bound from t. It needs the sparse route's
// work object, since both n and the row length come from it.
double lowrank_cert_allowance(const LowRankCertWork* work, const double* z, double t) {
  const int n = (int)work->L->n;
  return t - certified_lower(n, z, t, work->longest_row);
}

int lowrank_min_eig_block(const LowRankSparse* A, const double* z, int max_steps, uint64_t seed,
                          int count, double below, double* U, double* values, int threads) {
  const int n = A->n;
  int kmax = max_steps < n ? max_steps : n;
  // Returns before anything is allocated when no step or no vector is asked for, or n is 0.
  if (kmax < 1 || count < 1) return 0;
  double* alpha = (double*)ozmirel_calloc(kmax + 1, sizeof(double));
  double* beta = (double*)ozmirel_calloc(kmax + 1, sizeof(double));
  double* Q = (double*)ozmirel_calloc((size_t)n * (kmax + 1), sizeof(double));
  double* h = (double*)ozmirel_calloc(kmax + 1, sizeof(double));
  double* w = (double*)ozmirel_calloc(n, sizeof(double));
  double* q = Q;
  for (int i = 0; i < n; ++i) q[i] = lowrank_normal(seed, 0x5EEDULL, i);
  double nrm = std::sqrt(lowrank_dot(n, q, q, threads));
  for (int i = 0; i < n; ++i) q[i] /= nrm;
  const double spread = lowrank_spread_bound(A, z, threads);
  const double breakdown = 1e-14 * (spread > 0 ? spread : 1.0);
  BlasInt bn = n, one = 1;
  const double p_one = 1.0, m_one = -1.0, zero = 0.0;
  int k = 0;
  for (int j = 0; j < kmax; ++j) {
    const double* qj = Q + (size_t)n * j;
    apply_slack(A, z, qj, w, threads);
    alpha[j] = lowrank_dot(n, qj, w, threads);
    // full reorthogonalisation, twice (it also removes alpha_j q_j and beta q_(j-1))
    BlasInt cols = j + 1;
    for (int pass = 0; pass < 2; ++pass) {
      blas::dgemv("T", &bn, &cols, &p_one, Q, &bn, w, &one, &zero, h, &one);
      blas::dgemv("N", &bn, &cols, &m_one, Q, &bn, h, &one, &p_one, w, &one);
    }
    k = j + 1;
    beta[j] = std::sqrt(lowrank_dot(n, w, w, threads));
    // On either stop T has order k and uses only beta[0..k-2]; the last remainder is dropped.
    if (beta[j] <= breakdown || k == kmax) break;
    double* next = Q + (size_t)n * (j + 1);
    const double inv = 1.0 / beta[j];
    for (int i = 0; i < n; ++i) next[i] = w[i] * inv;
  }
  // all eigenpairs of the k-by-k tridiagonal T, ascending
  double* T = (double*)ozmirel_calloc((size_t)k * k, sizeof(double));
  double* ritz = (double*)ozmirel_calloc(k, sizeof(double));
  for (int i = 0; i < k; ++i) {
    T[(size_t)i * k + i] = alpha[i];
    if (i + 1 < k) T[(size_t)i * k + i + 1] = T[(size_t)(i + 1) * k + i] = beta[i];
  }
  // These are the smallest workspaces dsyevd accepts with eigenvectors: k = 50 needs 5301 doubles
  // and 253 integers.
  BlasInt bk = k, info = 0, lwork = 1 + 6 * k + 2 * k * k, liwork = 3 + 5 * k;
  double* work = (double*)ozmirel_calloc(lwork, sizeof(double));
  BlasInt* iwork = (BlasInt*)ozmirel_calloc(liwork, sizeof(BlasInt));
  // dsyevd replaces T by its eigenvectors, one per column, in the order of the ascending ritz;
  // column c thus starts at T + c * k.
  lapack::dsyevd("V", "U", &bk, T, &bk, ritz, work, &lwork, iwork, &liwork, &info);
  int found = 0;
  if (info == 0) {
    // Ascending order lets the loop end at the first value not below the limit: ritz = {-3, -1,
    // 0.5} with below = 0 and count = 5 yields two vectors. If dsyevd fails, the result is 0 and U
    // and values are untouched.
    for (int c = 0; c < k && found < count && ritz[c] < below; ++c) {
      double* u = U + (size_t)n * found;
      BlasInt cols = k;
      blas::dgemv("N", &bn, &cols, &p_one, Q, &bn, T + (size_t)c * k, &one, &zero, u, &one);
      const double un = std::sqrt(lowrank_dot(n, u, u, threads));
      if (!(un > 0)) break;
      for (int i = 0; i < n; ++i) u[i] /= un;
      values[found++] = ritz[c];
    }
  }
  ozmirel_free(T);
  ozmirel_free(ritz);
  ozmirel_free(work);
  ozmirel_free(iwork);
  ozmirel_free(alpha);
  ozmirel_free(beta);
  ozmirel_free(Q);
  ozmirel_free(h);
  ozmirel_free(w);
  return found;
}
