// Certified lower bound from the multipliers (see bound.h for the identity).
//
// Rounding allowance, u = 2^-53 the unit roundoff, eps = 2u:
//  - Cost: C_s is C/sigma rounded entrywise (exact where sigma is 1), so
//    |C/sigma - C_s| <= 1.01 u |C_s|.
//  - Slack: G = fl(fl(C_s - M) - Z) differs from C_s - M - Z by at most
//    3u (|C_s| + |M| + Z) per entry. With the cost term, the exact slack is
//    G + E, |E_ij| <= 5u (|C_s| + |M| + Z)_ij =: e_ij, and for PSD X with
//    tr X <= T, <E, X> >= -||E||_2 tr X >= -||e||_F T. We charge 8u ||.||_F T:
//    the extra covers the rounding of the norm itself (n^2 u << 1).
//  - Eigenvalue: dsyevx gives an estimate l of lambda_min(G); the bound uses a
//    proved lower bound instead (sym_lambda_min_lower): a floating-point
//    Cholesky factorization of A = fl(G - s I), s a little below l, that runs to
//    completion gives R'R = A + dA with |dA| <= gamma_(n+1) |R'||R| (Demmel;
//    Higham, Accuracy and Stability, Thm 10.3, any order of the inner products),
//    so lambda_min(A) >= -gamma_(n+1) ||R||_F^2, and the diagonal rounding of
//    A costs at most u max |A_ii|. Should the factorization fail for every
//    shift tried, Gershgorin's disc bound is used.
//  - Value: the family's hook returns its own allowance (sums of O(m) terms).
//  - The last few additions and the multiplication by sigma: 8u times the sum of
//    the magnitudes, and one step down to the next double at the end.
// A non-finite input anywhere gives -Inf.
#include "bound.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_lapack.h"
#include "../kernel/ozmirel_util.h"

namespace {

const double kU = DBL_EPSILON / 2;  // unit roundoff
const double kMinusInf = -std::numeric_limits<double>::infinity();

// The buffers beside M, G and R, and the workspace query.
void bound_work_small(BoundWork* bw, int n) {
  bw->w = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  bw->iwork = (BlasInt*)ozmirel_calloc((size_t)5 * n, sizeof(BlasInt));
  bw->ifail = (BlasInt*)ozmirel_calloc((size_t)n, sizeof(BlasInt));
  // workspace: the queried optimum (blocked reduction), floored by 8n
  const BlasInt N = n, one = 1;
  const double vl = 0.0, vu = 0.0, abstol = 2 * DBL_MIN;
  BlasInt found = 0, info = 0, query = -1, ldz = 1;
  double w_query = 0.0, z = 0.0;
  lapack::dsyevx("N", "I", "U", &N, bw->R, &N, &vl, &vu, &one, &one, &abstol, &found, bw->w, &z,
                 &ldz, &w_query, &query, bw->iwork, bw->ifail, &info);
  bw->lwork = (BlasInt)w_query;
  if (bw->lwork < 8 * N) bw->lwork = 8 * N;
  bw->work = (double*)ozmirel_calloc((size_t)bw->lwork, sizeof(double));
}

}  // namespace

void bound_work_alloc(BoundWork* bw, int n, double* M) {
  const long nn = (long)n * n;
  bw->n = n;
  bw->own_M = M == nullptr;
  bw->own_GR = true;
  bw->M = M ? M : (double*)ozmirel_calloc((size_t)nn, sizeof(double));
  bw->G = (double*)ozmirel_calloc((size_t)nn, sizeof(double));
  bw->R = (double*)ozmirel_calloc((size_t)nn, sizeof(double));
  bound_work_small(bw, n);
}

void bound_work_alloc_on(BoundWork* bw, int n, double* M, double* G, double* R) {
  bw->n = n;
  bw->own_M = false;
  bw->own_GR = false;
  bw->M = M;
  bw->G = G;
  bw->R = R;
  bound_work_small(bw, n);
}

void bound_work_free(BoundWork* bw) {
  ozmirel_free(bw->work);
  ozmirel_free(bw->ifail);
  ozmirel_free(bw->iwork);
  ozmirel_free(bw->w);
  if (bw->own_GR) {
    ozmirel_free(bw->R);
    ozmirel_free(bw->G);
  }
  if (bw->own_M) ozmirel_free(bw->M);
}

double sym_lambda_min_work(BoundWork* bw, double* G) {
  const BlasInt N = bw->n, one = 1;
  const double vl = 0.0, vu = 0.0, abstol = 2 * DBL_MIN;
  BlasInt found = 0, info = 0, ldz = 1;
  double z = 0.0;
  lapack::dsyevx("N", "I", "U", &N, G, &N, &vl, &vu, &one, &one, &abstol, &found, bw->w, &z, &ldz,
                 bw->work, &bw->lwork, bw->iwork, bw->ifail, &info);
  return (info == 0 && found == 1) ? bw->w[0] : std::nan("");
}

double sym_lambda_min(int n, double* G) {
  BoundWork bw;
  bound_work_alloc(&bw, n, nullptr);
  const double lambda = sym_lambda_min_work(&bw, G);
  bound_work_free(&bw);
  return lambda;
}

// Cholesky factorization R'R = A of the upper triangle of R (n*n, in/out),
// column by column, each entry one inner product of two contiguous columns.
// False when a pivot is not positive (or not a number).
static bool cholesky_upper(int n, double* R) {
  for (int i = 0; i < n; ++i) {
    double* ci = R + (long)n * i;
    for (int j = 0; j < i; ++j) {
      const double* cj = R + (long)n * j;
      double s = ci[j];
      for (int k = 0; k < j; ++k) s -= cj[k] * ci[k];
      ci[j] = s / cj[j];
    }
    double d = ci[i];
    for (int k = 0; k < i; ++k) d -= ci[k] * ci[k];
    if (!(d > 0)) return false;
    ci[i] = std::sqrt(d);
  }
  return true;
}

// Gershgorin: lambda_min >= min_i (G_ii - sum_(j != i) |G_ij|), less the
// rounding of the row sums.
static double gershgorin_lower(int n, const double* G) {
  double low = std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i) {
    double r = 0.0;
    for (int j = 0; j < i; ++j) r += std::fabs(G[j + (long)n * i]);
    for (int j = i + 1; j < n; ++j) r += std::fabs(G[i + (long)n * j]);
    const double gii = G[i + (long)n * i];
    const double v = (gii - r) - (n + 2.0) * DBL_EPSILON * (std::fabs(gii) + r);
    low = std::fmin(low, v);
  }
  return low;
}

double sym_lambda_min_lower(int n, const double* G, double estimate, double* R, int* how) {
  const double gamma = (n + 1.0) * kU / (1 - (n + 1.0) * kU);
  double diag_abs = 0.0, fro_sq = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const double g = G[i + (long)n * j];
      fro_sq += (i == j ? 1.0 : 2.0) * (g * g);
      if (i == j) diag_abs += std::fabs(g);
    }
  // first shift: below the estimate by a few times the factorization's error
  double delta = 4.0 * (n + 2.0) * DBL_EPSILON *
                     (diag_abs + n * std::fabs(estimate) + std::sqrt(fro_sq)) +
                 DBL_MIN;
  for (int attempt = 0; attempt < 6 && std::isfinite(estimate); ++attempt, delta *= 16) {
    const double s = estimate - delta;
    double max_diag = 0.0;
    for (int j = 0; j < n; ++j) {
      const long c = (long)n * j;
      for (int i = 0; i < j; ++i) R[i + c] = G[i + c];
      R[j + c] = G[j + c] - s;
      max_diag = std::fmax(max_diag, std::fabs(R[j + c]));
    }
    if (!cholesky_upper(n, R)) continue;
    double r_sq = 0.0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) r_sq += R[i + (long)n * j] * R[i + (long)n * j];
    // ||R||_F^2 summed in floating point: n^2 u of slack; tiny terms for underflow
    const double loss = gamma * r_sq * (1 + (double)n * n * kU) * 1.01 + kU * max_diag +
                        8.0 * (n + 2.0) * (n + 2.0) * DBL_MIN;
    double low = s - loss;
    low -= 4.0 * kU * (std::fabs(s) + loss);
    if (how) *how = 1 + attempt;
    return std::nextafter(low, -std::numeric_limits<double>::infinity());
  }
  if (how) *how = 0;
  return gershgorin_lower(n, G);
}

double adm_certified_bound(const ProblemOps* ops, void* ctx, int n, const AdmConstants* k,
                           const double* y, const double* Z, double* M, BoundTerms* terms) {
  BoundWork bw;
  bound_work_alloc(&bw, n, M);
  const double b = adm_certified_bound_work(ops, ctx, k, y, Z, &bw, terms);
  bound_work_free(&bw);
  return b;
}

double adm_certified_bound_work(const ProblemOps* ops, void* ctx, const AdmConstants* k,
                                const double* y, const double* Z, BoundWork* bw,
                                BoundTerms* terms) {
  const int n = bw->n;
  double* M = bw->M;
  BoundTerms t = {0.0, 0.0, 0.0, 0.0, 0.0, 0, kMinusInf};
  if (!ops->bound_value) {
    if (terms) *terms = t;
    return kMinusInf;
  }
  const long nn = (long)n * n;

  // ---- M = A^T(y), and the family's lower bound on <M, X> -------------------------
  zeros((int)nn, M);
  ops->compute_ATy(ctx, y, M);
  double T = 0.0;
  t.value = ops->bound_value(ctx, M, &t.value_err, &T);

  // ---- G = C_s - M - Z on the upper triangle, with the norms of the allowance -----
  double* G = bw->G;
  double abs_sq = 0.0, g_sq = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const long p = i + (long)n * j;
      const double c = k->cost.C ? k->cost.C[p] : k->cost.c;
      // a negative or NaN Z entry is replaced by 0: the identity needs Z >= 0 only
      const double z = Z ? std::fmax(Z[p], 0.0) : 0.0;
      const double g = (c - M[p]) - z;
      G[p] = g;
      const double a = std::fabs(c) + std::fabs(M[p]) + z;
      const double wgt = (i == j) ? 1.0 : 2.0;
      abs_sq += wgt * (a * a);
      g_sq += wgt * (g * g);
    }
  const bool finite = T >= 0 && std::isfinite(T) && std::isfinite(t.value) &&
                      std::isfinite(t.value_err) && std::isfinite(abs_sq) && std::isfinite(g_sq);
  double lambda_low = kMinusInf;
  if (finite) {
    // the estimate from a copy (dsyevx destroys it), then the proof on G
    double* R = bw->R;
    for (long p = 0; p < nn; ++p) R[p] = G[p];
    t.lambda_min = sym_lambda_min_work(bw, R);
    lambda_low = sym_lambda_min_lower(n, G, t.lambda_min, R, &t.proof);
  }
  if (!finite || !std::isfinite(lambda_low)) {
    if (terms) *terms = t;
    return kMinusInf;
  }

  // ---- the bound in scaled units, then posed --------------------------------------
  t.eig_err = t.lambda_min - lambda_low;
  t.slack_err = 8.0 * kU * std::sqrt(abs_sq) * T;
  const double eig_term = std::fmin(0.0, lambda_low) * T;
  double scaled = ((t.value - t.value_err) + eig_term) - t.slack_err;
  scaled -= 8.0 * kU *
            (std::fabs(t.value) + t.value_err + std::fabs(eig_term) + t.slack_err);
  double posed = k->sigma * scaled;
  posed -= 8.0 * kU * std::fabs(posed);
  posed = std::nextafter(posed, kMinusInf);
  t.bound = std::isfinite(posed) ? posed : kMinusInf;
  if (terms) *terms = t;
  return t.bound;
}

bool adm_bound_agrees(const AdmConstants* k, double b, double pobj, double dobj, double tol) {
  // pobj and dobj may overshoot the optimum together while the bound sits by
  // dobj: all three must agree
  const double gap =
      std::fmax(std::fabs(pobj - b), std::fabs(dobj - b)) / std::fmax(k->gap_unit, std::fabs(b));
  return gap <= tol;  // false for a bound of -Inf or NaN
}

bool adm_bound_gap_met(const ProblemOps* ops, void* ctx, const AdmConstants* k, const double* y,
                       const double* Z, BoundWork* bw, double pobj, double dobj, double tol,
                       long long itr, long long min_wait, long long* next_check,
                       double* bound) {
  if (itr < *next_check) return false;
  const double b = adm_certified_bound_work(ops, ctx, k, y, Z, bw, nullptr);
  if (adm_bound_agrees(k, b, pobj, dobj, tol)) {
    if (bound) *bound = b;
    return true;
  }
  const long long wait = itr / 20 > min_wait ? itr / 20 : min_wait;
  *next_check = itr + wait;
  return false;
}
