// Lanczos estimate and factorisation proof of lambda_max(J - A(y)), on the
// low-rank engine's shared eigen-solver and sparse factorisation (lowrank.h).
//
// Rounding allowance of the proof, u = 2^-53:
//  - K' = (t - delta) I + A(y) is formed exactly (its entries are t - delta, a
//    double, and the multipliers). A Cholesky factorisation of K' that
//    completes proves lambda_min(K') >= -eta, eta the shared factorisation's
//    allowance for its backward error (lowrank_cert_try), so
//    lambda_min(K) >= (t - (t - delta)) - eta.
//  - With mu that lower bound (> 0) and any x, r = e - K x:
//    e' K^-1 e = 2 e'x - x'Kx + r'K^-1 r <= 2 e'x - x'Kx + ||r||^2 / mu.
//    Each sum is computed with a bound on its rounding error; the test is
//    that the upper bound of the whole expression stays below 1.
#include "theta_cert.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "../kernel/ozmirel_host.h"
#include "lowrank.h"
#include "theta_ops.h"

namespace {

const double kU = DBL_EPSILON / 2;

double gamma_of(double k) { return k * kU / (1 - k * kU); }

// The operator A(y) - J, whose smallest eigenvalue is -lambda_max(J - A(y)).
struct ThetaOperator {
  const ThetaGraph* g;
  int threads;
  const double* y;
};

void apply_theta_operator(const double* x, double* w, void* ctx) {
  const ThetaOperator* op = (const ThetaOperator*)ctx;
  const ThetaGraph* g = op->g;
  theta_adj_product(g, op->threads, op->y, x, 1, w);
  double s = 0.0;
  for (long i = 0; i < g->n; ++i) s += x[i];
  for (long i = 0; i < g->n; ++i) w[i] -= s;
}

}  // namespace

void theta_top_eig(const ThetaGraph* g, int threads, const double* y, int max_steps, double tol,
                   unsigned long long seed, double* u, ThetaTopEig* out) {
  const long n = g->n;
  // Gershgorin: lambda_min(J - A(y)) >= -max_i sum_j |y_ij| (J is PSD)
  double shift = 0.0;
  for (long i = 0; i < n; ++i) {
    double s = 0.0;
    for (long p = g->ptr[i]; p < g->ptr[i + 1]; ++p) s += std::fabs(y[g->eid[p]]);
    if (s > shift) shift = s;
  }
  ThetaOperator op = {g, threads, y};
  const LowRankEig e =
      lowrank_min_eig_operator(n, apply_theta_operator, &op, max_steps, tol, seed, u, threads);
  out->ritz = -e.theta;
  out->resid = e.residual;
  out->shift = shift;
  out->steps = e.steps;
}

double theta_estimate_failure(int n, const ThetaTopEig* e, double b) {
  const double lo = e->ritz + e->shift, hi = b + e->shift;
  if (!(hi > lo) || lo <= 0) return 1.0;
  return lowrank_kw_failure_prob(n, e->steps, 1 - lo / hi);
}

double theta_estimate_bound(int n, const ThetaTopEig* e, double p) {
  const double s = std::log(1.648 * std::sqrt((double)n) / p) / (2.0 * e->steps - 1);
  const double eps = s * s;
  if (!(eps < 1)) return std::numeric_limits<double>::infinity();
  const double lo = e->ritz + e->shift;
  return lo / (1 - eps) - e->shift;
}

bool theta_factor_size(const ThetaGraph* g, double max_fill, double* nnz, double* flops) {
  const long n = g->n;
  double* val = (double*)ozmirel_calloc((size_t)g->ptr[n] + 1, sizeof(double));
  for (long p = 0; p < g->ptr[n]; ++p) val[p] = 1.0;
  LowRankSparse A = {(int)n, reinterpret_cast<const int64_t*>(g->ptr),
                     reinterpret_cast<const int32_t*>(g->col), val};
  *nnz = 0.0;
  *flops = 0.0;
  LowRankCertWork* work = lowrank_cert_setup(&A, max_fill, nnz, flops, 1);
  const bool fits = work != nullptr;
  lowrank_cert_free(work);
  ozmirel_free(val);
  return fits;
}

bool theta_certify(const ThetaGraph* g, const double* y, double t, double delta, double max_fill,
                   long* factor_nnz) {
  *factor_nnz = 0;
  const long n = g->n;
  const double tk = t - delta;
  if (!(delta > 0) || !(tk > 0) || !std::isfinite(t)) return false;
  for (long e = 0; e < g->nedges; ++e)
    if (!std::isfinite(y[e])) return false;

  // A(y) in the shared sparse form (both triangles by rows), K' = A(y) - (-tk) I
  double* val = (double*)ozmirel_calloc((size_t)g->ptr[n] + 1, sizeof(double));
  for (long p = 0; p < g->ptr[n]; ++p) val[p] = y[g->eid[p]];
  LowRankSparse A = {(int)n, reinterpret_cast<const int64_t*>(g->ptr),
                     reinterpret_cast<const int32_t*>(g->col), val};
  double* zero = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  double nnz = 0.0, flops = 0.0;
  LowRankCertWork* work = lowrank_cert_setup(&A, max_fill, &nnz, &flops, 1);
  bool proved = false;
  double lower = 0.0;
  if (work) *factor_nnz = (long)nnz;
  if (work && lowrank_cert_try(&A, zero, -tk, work, &lower, 1)) {
    // lambda_min(K) >= t - tk - eta, t - tk exact (Sterbenz: delta << t)
    const double eta = -tk - lower;
    const double mu = ((t - tk) - eta) * (1 - 4 * kU);
    double* xv = (double*)ozmirel_calloc((size_t)n, sizeof(double));
    double* rv = (double*)ozmirel_calloc((size_t)n, sizeof(double));
    double* Kxv = (double*)ozmirel_calloc((size_t)n, sizeof(double));
    double* err = (double*)ozmirel_calloc((size_t)n, sizeof(double));
    // Kx_i = t x_i + sum_j y_ij x_j, err_i its rounding bound
    auto apply_K = [&]() {
      for (long i = 0; i < n; ++i) {
        double s = t * xv[i], mag = std::fabs(t * xv[i]);
        const long deg = g->ptr[i + 1] - g->ptr[i];
        for (long p = g->ptr[i]; p < g->ptr[i + 1]; ++p) {
          const double term = y[g->eid[p]] * xv[g->col[p]];
          s += term;
          mag += std::fabs(term);
        }
        Kxv[i] = s;
        err[i] = gamma_of((double)deg + 2) * mag;
      }
    };
    for (long i = 0; i < n; ++i) rv[i] = 1.0;
    // x ~ K^-1 e by the factor of K' and one step of refinement with K
    if (mu > 0 && lowrank_cert_solve(work, rv, xv)) {
      apply_K();
      for (long i = 0; i < n; ++i) rv[i] = 1.0 - Kxv[i];
      if (lowrank_cert_solve(work, rv, rv)) {
        for (long i = 0; i < n; ++i) xv[i] += rv[i];
        apply_K();
      }
      // upper bound of 2 e'x - x'Kx + ||r||^2 / mu
      double ex = 0.0, ex_abs = 0.0, xKx = 0.0, xKx_abs = 0.0, xK_err = 0.0, r2 = 0.0;
      bool finite = true;
      for (long i = 0; i < n; ++i) {
        if (!std::isfinite(xv[i]) || !std::isfinite(Kxv[i])) finite = false;
        ex += xv[i];
        ex_abs += std::fabs(xv[i]);
        xKx += xv[i] * Kxv[i];
        xKx_abs += std::fabs(xv[i] * Kxv[i]);
        xK_err += std::fabs(xv[i]) * err[i];
        const double ri = std::fabs(1.0 - Kxv[i]) * (1 + kU) + err[i];
        r2 += ri * ri;
      }
      const double gn = gamma_of((double)n + 2);
      const double ex_up = ex + gn * ex_abs;
      const double xKx_lo = xKx - gn * xKx_abs - xK_err * (1 + gn);
      const double r2_up = r2 * (1 + gn) / mu * (1 + 4 * kU);
      const double q = 2 * ex_up - xKx_lo + r2_up;
      const double q_up = q + 8 * kU * (2 * std::fabs(ex_up) + std::fabs(xKx_lo) + r2_up);
      proved = finite && std::isfinite(q_up) && q_up < 1.0;
    }
    ozmirel_free(err);
    ozmirel_free(Kxv);
    ozmirel_free(rv);
    ozmirel_free(xv);
  }
  lowrank_cert_free(work);
  ozmirel_free(zero);
  ozmirel_free(val);
  return proved;
}
