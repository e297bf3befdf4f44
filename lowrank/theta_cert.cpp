// Lanczos estimate and factorisation proof of lambda_max(J - A(y)).
//
// Rounding allowance of the proof, u = 2^-53:
//  - K' = (t - delta) I + A(y) is formed exactly (its entries are t - delta, a
//    double, and the multipliers). A Cholesky factorisation that completes
//    gives L L' = P K' P' + dK, |dK| <= gamma_(c+1) |L||L'| for columns of at
//    most c entries, any order of the inner products (Higham, Accuracy and
//    Stability, Thm 10.3), so lambda_min(K') >= -||dK||_2 >= -eta with
//    eta = gamma_(c+1) max_i (|L| |L'| 1)_i, and lambda_min(K) >= delta - eta.
//  - With mu = delta - eta > 0 and any x, r = e - K x:
//    e' K^-1 e = 2 e'x - x'Kx + r'K^-1 r <= 2 e'x - x'Kx + ||r||^2 / mu.
//    Each sum is computed with a bound on its rounding error; the test is
//    that the upper bound of the whole expression stays below 1.
#include "theta_cert.h"

#include <suitesparse/cholmod.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_lapack.h"
#include "theta_ops.h"

namespace {

const double kU = DBL_EPSILON / 2;

double gamma_of(double k) { return k * kU / (1 - k * kU); }

// A standard normal number from a 64-bit state (xorshift and Box-Muller).
double next_normal(unsigned long long* s) {
  auto next_unit = [s]() {
    *s ^= *s << 13;
    *s ^= *s >> 7;
    *s ^= *s << 17;
    return ((*s >> 11) + 0.5) / 9007199254740992.0;
  };
  const double a = next_unit(), b = next_unit();
  return std::sqrt(-2 * std::log(a)) * std::cos(6.283185307179586 * b);
}

// w = (J - A(y)) x.
void apply_op(const ThetaGraph* g, int threads, const double* y, const double* x, double* w) {
  theta_adj_product(g, threads, y, x, 1, w);
  double s = 0.0;
  for (long i = 0; i < g->n; ++i) s += x[i];
  for (long i = 0; i < g->n; ++i) w[i] = s - w[i];
}

// Eigenvalues (ascending) and vectors of the k x k tridiagonal matrix (alpha, beta).
bool tridiag_eig(int k, const double* alpha, const double* beta, double* w, double* Z) {
  for (long i = 0; i < (long)k * k; ++i) Z[i] = 0.0;
  for (int i = 0; i < k; ++i) {
    Z[(long)i * k + i] = alpha[i];
    if (i + 1 < k) Z[(long)i * k + i + 1] = beta[i];
  }
  const BlasInt N = k;
  BlasInt lwork = -1, liwork = -1, info = 0, iq = 0;
  double wq = 0.0;
  lapack::dsyevd("V", "L", &N, Z, &N, w, &wq, &lwork, &iq, &liwork, &info);
  lwork = (BlasInt)wq;
  liwork = iq;
  double* work = (double*)ozmirel_calloc((size_t)lwork, sizeof(double));
  BlasInt* iwork = (BlasInt*)ozmirel_calloc((size_t)liwork, sizeof(BlasInt));
  lapack::dsyevd("V", "L", &N, Z, &N, w, work, &lwork, iwork, &liwork, &info);
  ozmirel_free(iwork);
  ozmirel_free(work);
  return info == 0;
}

}  // namespace

void theta_top_eig(const ThetaGraph* g, int threads, const double* y, int max_steps, double tol,
                   unsigned long long seed, double* u, ThetaTopEig* out) {
  const long n = g->n;
  int kmax = max_steps < n ? max_steps : (int)n;
  if (kmax < 1) kmax = 1;
  double* Q = (double*)ozmirel_calloc((size_t)n * (kmax + 1), sizeof(double));
  double* w = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  double* h = (double*)ozmirel_calloc((size_t)kmax + 1, sizeof(double));
  double* alpha = (double*)ozmirel_calloc((size_t)kmax, sizeof(double));
  double* beta = (double*)ozmirel_calloc((size_t)kmax, sizeof(double));
  double* evals = (double*)ozmirel_calloc((size_t)kmax, sizeof(double));
  double* Z = (double*)ozmirel_calloc((size_t)kmax * kmax, sizeof(double));

  // Gershgorin: lambda_min(J - A(y)) >= -max_i sum_j |y_ij| (J is PSD)
  double shift = 0.0;
  for (long i = 0; i < n; ++i) {
    double s = 0.0;
    for (long p = g->ptr[i]; p < g->ptr[i + 1]; ++p) s += std::fabs(y[g->eid[p]]);
    if (s > shift) shift = s;
  }

  unsigned long long state = seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL;
  if (state == 0) state = 1;
  double nrm = 0.0;
  for (long i = 0; i < n; ++i) {
    Q[i] = next_normal(&state);
    nrm += Q[i] * Q[i];
  }
  nrm = std::sqrt(nrm);
  for (long i = 0; i < n; ++i) Q[i] /= nrm;

  const BlasInt N = (BlasInt)n, one = 1;
  const double d_one = 1.0, d_zero = 0.0, d_mone = -1.0;
  int k = 0;
  double ritz = 0.0, resid = INFINITY;
  bool done = false;
  while (!done) {
    double* q = Q + (long)k * n;
    apply_op(g, threads, y, q, w);
    // full reorthogonalisation, twice (classical Gram-Schmidt)
    const BlasInt kk = k + 1;
    for (int pass = 0; pass < 2; ++pass) {
      blas::dgemv("T", &N, &kk, &d_one, Q, &N, w, &one, &d_zero, h, &one);
      blas::dgemv("N", &N, &kk, &d_mone, Q, &N, h, &one, &d_one, w, &one);
      if (pass == 0) alpha[k] = h[k];
      else alpha[k] += h[k];
    }
    double b = blas::dnrm2(&N, w, &one);
    beta[k] = b;
    ++k;
    const bool check = k == kmax || k % 8 == 0 || b == 0.0;
    if (check) {
      tridiag_eig(k, alpha, beta, evals, Z);
      ritz = evals[k - 1];
      resid = std::fabs(b * Z[(long)(k - 1) * k + (k - 1)]);
      const double scale = std::fabs(ritz) > 1 ? std::fabs(ritz) : 1.0;
      if (resid <= tol * scale || k == kmax || b <= 1e-14 * scale) done = true;
    }
    if (!done) {
      double* next = Q + (long)k * n;
      for (long i = 0; i < n; ++i) next[i] = w[i] / b;
    }
  }
  if (u) {
    const BlasInt kk = k;
    blas::dgemv("N", &N, &kk, &d_one, Q, &N, Z + (long)(k - 1) * k, &one, &d_zero, u, &one);
    double s = blas::dnrm2(&N, u, &one);
    for (long i = 0; i < n; ++i) u[i] /= s;
  }
  out->ritz = ritz;
  out->resid = resid;
  out->shift = shift;
  out->steps = k;
  ozmirel_free(Z);
  ozmirel_free(evals);
  ozmirel_free(beta);
  ozmirel_free(alpha);
  ozmirel_free(h);
  ozmirel_free(w);
  ozmirel_free(Q);
}

double theta_estimate_failure(int n, const ThetaTopEig* e, double b) {
  const double lo = e->ritz + e->shift, hi = b + e->shift;
  if (!(hi > lo) || lo <= 0) return 1.0;
  const double eps = 1 - lo / hi;
  const double p = 1.648 * std::sqrt((double)n) * std::exp(-std::sqrt(eps) * (2.0 * e->steps - 1));
  return p < 1 ? p : 1.0;
}

double theta_estimate_bound(int n, const ThetaTopEig* e, double p) {
  const double s = std::log(1.648 * std::sqrt((double)n) / p) / (2.0 * e->steps - 1);
  const double eps = s * s;
  if (!(eps < 1)) return std::numeric_limits<double>::infinity();
  const double lo = e->ritz + e->shift;
  return lo / (1 - eps) - e->shift;
}

bool theta_certify(const ThetaGraph* g, const double* y, double t, double delta, double max_fill,
                   long* factor_nnz) {
  *factor_nnz = 0;
  const long n = g->n;
  const double tk = t - delta;
  if (!(delta > 0) || !(tk > 0) || !std::isfinite(t)) return false;
  for (long e = 0; e < g->nedges; ++e)
    if (!std::isfinite(y[e])) return false;

  cholmod_common c;
  cholmod_l_start(&c);
  c.print = 0;
  c.error_handler = nullptr;
  c.final_ll = 1;
  c.quick_return_if_not_posdef = 1;

  // K' in its upper triangle: column j holds the neighbours i < j and the diagonal
  const long nz_upper = g->nedges + n;
  cholmod_sparse* K = cholmod_l_allocate_sparse(n, n, nz_upper, 1, 1, 1, CHOLMOD_REAL, &c);
  bool proved = false;
  cholmod_factor* L = nullptr;
  if (K) {
    long* Kp = (long*)K->p;
    long* Ki = (long*)K->i;
    double* Kx = (double*)K->x;
    long pos = 0;
    for (long j = 0; j < n; ++j) {
      Kp[j] = pos;
      for (long p = g->ptr[j]; p < g->ptr[j + 1] && g->col[p] < j; ++p) {
        Ki[pos] = g->col[p];
        Kx[pos] = y[g->eid[p]];
        ++pos;
      }
      Ki[pos] = j;
      Kx[pos] = tk;
      ++pos;
    }
    Kp[n] = pos;
    L = cholmod_l_analyze(K, &c);
  }
  if (L && c.lnz <= max_fill) {
    *factor_nnz = (long)c.lnz;
    cholmod_l_factorize(K, L, &c);
    if (c.status == CHOLMOD_OK && (long)L->minor == n &&
        cholmod_l_change_factor(CHOLMOD_REAL, 1, 0, 1, 1, L, &c)) {
      const long* Lp = (const long*)L->p;
      const long* Li = (const long*)L->i;
      const double* Lx = (const double*)L->x;
      *factor_nnz = Lp[n];
      // eta = gamma_(c+1) max_i (|L| |L'| 1)_i
      double* colsum = (double*)ozmirel_calloc((size_t)n, sizeof(double));
      double* z = (double*)ozmirel_calloc((size_t)n, sizeof(double));
      long maxcol = 0;
      bool finite = true;
      for (long j = 0; j < n; ++j) {
        if (Lp[j + 1] - Lp[j] > maxcol) maxcol = Lp[j + 1] - Lp[j];
        double s = 0.0;
        for (long p = Lp[j]; p < Lp[j + 1]; ++p) s += std::fabs(Lx[p]);
        colsum[j] = s;
        if (!std::isfinite(s)) finite = false;
      }
      for (long j = 0; j < n; ++j)
        for (long p = Lp[j]; p < Lp[j + 1]; ++p) z[Li[p]] += std::fabs(Lx[p]) * colsum[j];
      double zmax = 0.0;
      for (long i = 0; i < n; ++i) zmax = z[i] > zmax ? z[i] : zmax;
      const double eta = gamma_of((double)maxcol + 1) * zmax * (1 + gamma_of(2.0 * n + 4));
      const double mu = (delta - eta) * (1 - 4 * kU);
      ozmirel_free(z);
      ozmirel_free(colsum);

      if (finite && mu > 0) {
        // x ~ K^-1 e by the factor of K' and one step of refinement with K
        cholmod_dense* b = cholmod_l_ones(n, 1, CHOLMOD_REAL, &c);
        cholmod_dense* x = b ? cholmod_l_solve(CHOLMOD_A, L, b, &c) : nullptr;
        double* Kxv = (double*)ozmirel_calloc((size_t)n, sizeof(double));
        double* err = (double*)ozmirel_calloc((size_t)n, sizeof(double));
        if (x) {
          double* xv = (double*)x->x;
          auto apply_K = [&]() {
            // Kx_i = t x_i + sum_j y_ij x_j, err_i its rounding bound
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
          apply_K();
          cholmod_dense* rd = cholmod_l_zeros(n, 1, CHOLMOD_REAL, &c);
          if (rd) {
            double* rv = (double*)rd->x;
            for (long i = 0; i < n; ++i) rv[i] = 1.0 - Kxv[i];
            cholmod_dense* dx = cholmod_l_solve(CHOLMOD_A, L, rd, &c);
            if (dx) {
              const double* dv = (const double*)dx->x;
              for (long i = 0; i < n; ++i) xv[i] += dv[i];
              cholmod_l_free_dense(&dx, &c);
              apply_K();
            }
            cholmod_l_free_dense(&rd, &c);
          }
          // upper bound of 2 e'x - x'Kx + ||r||^2 / mu
          double ex = 0.0, ex_abs = 0.0, xKx = 0.0, xKx_abs = 0.0, xK_err = 0.0, r2 = 0.0;
          for (long i = 0; i < n; ++i) {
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
          proved = std::isfinite(q_up) && q_up < 1.0;
          cholmod_l_free_dense(&x, &c);
        }
        ozmirel_free(err);
        ozmirel_free(Kxv);
        if (b) cholmod_l_free_dense(&b, &c);
      }
    }
  }
  if (L) cholmod_l_free_factor(&L, &c);
  if (K) cholmod_l_free_sparse(&K, &c);
  cholmod_l_finish(&c);
  return proved;
}
