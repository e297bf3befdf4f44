// Certified lower bound from the multipliers (see bound.h for the identity).
//
// Rounding allowance, u = 2^-53 the unit roundoff, eps = 2u:
//  - Cost: C_s is C/sigma rounded entrywise (exact in FAP), so
//    |C/sigma - C_s| <= 1.01 u |C_s|.
//  - Slack: G = fl(fl(C_s - M) - Z) differs from C_s - M - Z by at most
//    3u (|C_s| + |M| + Z) per entry. With the cost term, the exact slack is
//    G + E, |E_ij| <= 5u (|C_s| + |M| + Z)_ij =: e_ij, and for PSD X with
//    tr X <= T, <E, X> >= -||E||_2 tr X >= -||e||_F T. We charge 8u ||.||_F T:
//    the extra covers the rounding of the norm itself (n^2 u << 1).
//  - Eigenvalue: the computed smallest eigenvalue of G is within p(n) eps ||G||_2
//    of the exact one, LAPACK's error bound for the symmetric eigenproblem with
//    p(n) a modestly growing function of n; we take p(n) = 4n and ||G||_F >=
//    ||G||_2, both well beyond what the reduction and bisection do in practice.
//    abstol = 2 * the safe minimum asks dsyevx for its most accurate bisection.
//  - Value: the family's hook returns its own allowance (sums of O(m) terms).
//  - The last few additions and the multiplication by sigma: 8u times the sum of
//    the magnitudes, and one step down to the next double at the end.
// A non-finite input anywhere, or a failed dsyevx, gives -Inf.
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

}  // namespace

double sym_lambda_min(int n, double* G) {
  const BlasInt N = n, one = 1;
  const double vl = 0.0, vu = 0.0, abstol = 2 * DBL_MIN;
  BlasInt found = 0, info = 0, lwork = -1, ldz = 1;
  double w_query = 0.0, z = 0.0;
  double* w = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  BlasInt* iwork = (BlasInt*)ozmirel_calloc((size_t)5 * n, sizeof(BlasInt));
  BlasInt* ifail = (BlasInt*)ozmirel_calloc((size_t)n, sizeof(BlasInt));
  // workspace: the queried optimum (blocked reduction), floored by 8n
  lapack::dsyevx("N", "I", "U", &N, G, &N, &vl, &vu, &one, &one, &abstol, &found, w, &z, &ldz,
                 &w_query, &lwork, iwork, ifail, &info);
  lwork = (BlasInt)w_query;
  if (lwork < 8 * N) lwork = 8 * N;
  double* work = (double*)ozmirel_calloc((size_t)lwork, sizeof(double));
  info = 0;
  lapack::dsyevx("N", "I", "U", &N, G, &N, &vl, &vu, &one, &one, &abstol, &found, w, &z, &ldz,
                 work, &lwork, iwork, ifail, &info);
  const double lambda = (info == 0 && found == 1) ? w[0] : std::nan("");
  ozmirel_free(work);
  ozmirel_free(ifail);
  ozmirel_free(iwork);
  ozmirel_free(w);
  return lambda;
}

double adm_certified_bound(const ProblemOps* ops, void* ctx, int n, const AdmConstants* k,
                           const double* y, const double* Z, double* M, BoundTerms* terms) {
  BoundTerms t = {0.0, 0.0, 0.0, 0.0, 0.0, kMinusInf};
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
  double* G = (double*)ozmirel_calloc((size_t)nn, sizeof(double));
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
  const bool finite = T >= 0 && std::isfinite(T) && std::isfinite(t.value) && std::isfinite(t.value_err) &&
                      std::isfinite(abs_sq) && std::isfinite(g_sq);
  if (finite) t.lambda_min = sym_lambda_min(n, G);
  ozmirel_free(G);
  if (!finite || !std::isfinite(t.lambda_min)) {
    if (terms) *terms = t;
    return kMinusInf;
  }

  // ---- the bound in scaled units, then posed --------------------------------------
  t.eig_err = 4.0 * n * DBL_EPSILON * std::sqrt(g_sq);
  t.slack_err = 8.0 * kU * std::sqrt(abs_sq) * T;
  const double eig_term = std::fmin(0.0, t.lambda_min - t.eig_err) * T;
  double scaled = ((t.value - t.value_err) + eig_term) - t.slack_err;
  scaled -= 8.0 * kU *
            (std::fabs(t.value) + t.value_err + std::fabs(eig_term) + t.slack_err +
             std::fabs(t.lambda_min) * T);
  double posed = k->sigma * scaled;
  posed -= 8.0 * kU * std::fabs(posed);
  posed = std::nextafter(posed, kMinusInf);
  t.bound = std::isfinite(posed) ? posed : kMinusInf;
  if (terms) *terms = t;
  return t.bound;
}
