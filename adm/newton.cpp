#include "newton.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>

#include "adm_passes.h"
#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_util.h"

namespace {

const int kMaxNewtonSteps = 30;   // per augmented Lagrangian step
const int kMaxCgSteps = 200;      // per Newton step
const int kMaxHalvings = 12;      // per line search (each halving costs an eigen-decomposition)
// A step accepted after more halvings than this ends the inner solve: its
// direction was poor (the CG met its cap on a nearly singular system, as on
// unit-disk graphs, where a solve then took 30 steps of 200 CG steps each).
const int kSteepHalvings = 6;
const double kArmijo = 1e-4;
// Every inner solve lowers its gradient at least by this factor, whatever
// gtol says. With gtol from an errmax that is the gap (0.99 at the switch on
// G(500, 0.01)) the gradient already met it, no step was taken and mu fell
// to 4e-3 in a run of steps that left y where it was; at the end, outer
// steps without a Newton step let pinf and the gap drift back past ftol
// (G(2000, 0.05): 84 iterations with a hand-back, against 61).
const double kInnerDecrease = 0.5;
// Patterns with more than this share of the upper triangle's entries (beyond
// the diagonal's n) take the Jacobian's products by dsymm and dsyr2k over the
// whole matrix (newton_products.cpp): the sums over the pattern's entries run
// at a fraction of the BLAS-3 speed.
const double kDensePattern = 0.2;
const int kMaxMultiRows = 8;      // rows reading several entries the preconditioner takes

double seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + 1e-9 * t.tv_nsec;
}

double dot(int m, const double* a, const double* b) {
  double s = 0.0;
  for (int i = 0; i < m; ++i) s += a[i] * b[i];
  return s;
}

double norm2(int m, const double* a) { return std::sqrt(dot(m, a, a)); }

// out (on the pattern of w, in ATd) = sum over the side's columns c of
// coef_c Q_ic Q_jc; coef_c = |lam_c| (the projection of the side).
void side_projection_on_pattern(NewtonWork* w, int s0, int s) {
  const int n = w->n;
  double* a = w->scratch;  // s: |lam_c|
  for (int c = 0; c < s; ++c) a[c] = std::fabs(w->lam[s0 + c]);
  for (long k = 0; k < w->nnz; ++k) {
    const double* qi = w->Qt + (long)s * w->pi[k];
    const double* qj = w->Qt + (long)s * w->pj[k];
    double sum = 0.0;
    for (int c = 0; c < s; ++c) sum += a[c] * qi[c] * qj[c];
    w->ATd[w->pi[k] + (long)n * w->pj[k]] = sum;
  }
}

// grad (m, out) = A(Pi_+(W)) / mu - b from the decomposition in w.
void gradient(NewtonWork* w, const ProblemOps* ops, void* ctx, double mu) {
  const int n = w->n;
  int s0, s;
  bool positive;
  newton_eig_side(w, &s0, &s, &positive);
  side_projection_on_pattern(w, s0, s);
  if (!positive)  // Pi_+(W) = W + Pi_+(-W)
    for (long k = 0; k < w->nnz; ++k) {
      const long p = w->pi[k] + (long)n * w->pj[k];
      w->ATd[p] += w->W[p];
    }
  ops->primal_residual(ctx, w->ATd, w->grad);  // A(P) - b
  for (int i = 0; i < w->m; ++i) w->grad[i] = (w->grad[i] + w->b[i]) / mu - w->b[i];
}

}  // namespace

namespace {

// Conjugate gradients on (A J A^T + eps I) d = rhs from d = 0, preconditioned
// by the diagonal where the family gives its rows; returns the steps.
int solve_newton_system(NewtonWork* w, const ProblemOps* ops, void* ctx, const double* rhs,
                        double eps, double tol) {
  const int m = w->m;
  const double t0 = seconds();
  // dense patterns after a full decomposition: the inverse on the whole space
  // (a second product a step), else Jacobi where the family gives its rows
  const bool inverse = w->dense_pattern && !w->tridiagonal;
  const bool jacobi = !inverse && w->row_pos != nullptr;
  const double cost = newton_cg_cost(w) * (inverse ? 2 : 1);
  if (jacobi) {
    newton_jacobi_diagonal(w, ops, ctx, eps);
    w->work_done += cost;  // about one product (and one per row reading several entries)
  }
  for (int i = 0; i < m; ++i) {
    w->d[i] = 0.0;
    w->res[i] = rhs[i];
    w->z[i] = jacobi ? rhs[i] / w->diag[i] : rhs[i];
  }
  if (inverse) newton_inverse_apply(w, ops, ctx, eps, rhs, w->z);
  for (int i = 0; i < m; ++i) w->p[i] = w->z[i];
  double rr = dot(m, w->res, w->res);
  double rz = dot(m, w->res, w->z);
  const double stop = tol * tol * rr;
  int k = 0;
  while (k < kMaxCgSteps && rr > stop) {
    newton_hessian_apply(w, ops, ctx, w->p, w->Ap);
    for (int i = 0; i < m; ++i) w->Ap[i] += eps * w->p[i];
    const double pAp = dot(m, w->p, w->Ap);
    ++k;
    if (!(pAp > 0) || !(rz > 0)) break;
    const double alpha = rz / pAp;
    for (int i = 0; i < m; ++i) {
      w->d[i] += alpha * w->p[i];
      w->res[i] -= alpha * w->Ap[i];
      w->z[i] = jacobi ? w->res[i] / w->diag[i] : w->res[i];
    }
    if (inverse) newton_inverse_apply(w, ops, ctx, eps, w->res, w->z);
    rr = dot(m, w->res, w->res);
    const double rz_new = dot(m, w->res, w->z);
    const double beta = rz_new / rz;
    rz = rz_new;
    for (int i = 0; i < m; ++i) w->p[i] = w->z[i] + beta * w->p[i];
  }
  w->cg_seconds += seconds() - t0;
  w->cg_total += k;
  w->work_done += k * cost;
  return k;
}

}  // namespace

void newton_alloc(NewtonWork* w, const ProblemOps* ops, void* ctx, int n, int m) {
  newton_alloc_on(w, ops, ctx, n, m, nullptr);
}

void newton_alloc_on(NewtonWork* w, const ProblemOps* ops, void* ctx, int n, int m,
                     const NewtonLoan* loan) {
  const long nn = (long)n * n;
  w->n = n;
  w->m = m;
  w->Z = nullptr;
  const NewtonLoan none = {nullptr, nullptr, nullptr, nullptr, 0};
  if (!loan) loan = &none;
  auto matrix = [nn](double* lent, bool* own) {
    *own = lent == nullptr;
    return lent ? lent : (double*)ozmirel_calloc((size_t)nn, sizeof(double));
  };
  w->ATd = matrix(loan->ATd, &w->own_ATd);
  w->W = matrix(loan->W, &w->own_W);
  w->Q = matrix(loan->Q, &w->own_Q);
  w->lam = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  w->b = (double*)ozmirel_calloc((size_t)m, sizeof(double));
  double** vecs[8] = {&w->yt, &w->grad, &w->d, &w->res, &w->p, &w->Ap, &w->diag, &w->z};
  for (double** v : vecs) *v = (double*)ozmirel_calloc((size_t)m, sizeof(double));
  w->row_pos = nullptr;
  w->row_coef = nullptr;
  w->nmulti = 0;
  if (ops->row_entries) {
    w->row_pos = (long*)ozmirel_calloc((size_t)m, sizeof(long));
    w->row_coef = (double*)ozmirel_calloc((size_t)m, sizeof(double));
    ops->row_entries(ctx, w->row_pos, w->row_coef);
    for (int i = 0; i < m; ++i) w->nmulti += w->row_pos[i] < 0;
    // each row reading several entries costs a product: a few at most
    if (w->nmulti > kMaxMultiRows) {
      ozmirel_free(w->row_pos);
      ozmirel_free(w->row_coef);
      w->row_pos = nullptr;
      w->row_coef = nullptr;
    }
  }
  // dsyevd's workspace: 1 + 6n + 2n^2 doubles, 3 + 5n integers; beside the
  // pairs dstemr's 18n doubles and 10n integers (and 2n of its supports), and
  // the tridiagonal route's O(n + s) terms
  w->lwork = (BlasInt)(64 + 40 * (long)n + 2 * nn);
  w->liwork = (BlasInt)(12 * (long)n + 3);
  w->own_work = !(loan->work && loan->work_doubles >= (long)w->lwork);
  w->work = w->own_work ? (double*)ozmirel_calloc((size_t)w->lwork, sizeof(double)) : loan->work;
  w->iwork = (BlasInt*)ozmirel_calloc((size_t)w->liwork, sizeof(BlasInt));
  w->tri = (double*)ozmirel_calloc((size_t)3 * n, sizeof(double));
  w->sigma = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  w->vt = (double*)ozmirel_calloc((size_t)kNewtonReflectorBlock * (n + kNewtonReflectorBlock),
                                  sizeof(double));
  w->route = 0;
  w->blas_threads = ozmirel_host_blas_threads();
  w->evaluations = w->cg_total = 0;
  w->work_done = 0.0;
  w->work_cap = HUGE_VAL;
  w->tridiagonal = false;
  w->side_prev = 0;
  w->Qs = w->Zs = nullptr;
  w->scratch = w->work;
  w->scratch_len = w->lwork;
  // b = -A(0)
  zeros((int)nn, w->ATd);
  ops->primal_residual(ctx, w->ATd, w->b);
  for (int i = 0; i < m; ++i) w->b[i] = -w->b[i];
  // the pattern of A^T: the entries a generic y makes nonzero
  for (int i = 0; i < m; ++i) w->yt[i] = 1.0 + std::fmod(0.6180339887498949 * (i + 1), 1.0);
  ops->compute_ATy(ctx, w->yt, w->ATd);
  long count = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) count += w->ATd[i + (long)n * j] != 0.0;
  w->nnz = count;
  w->dense_pattern = count > kDensePattern * 0.5 * n * (n + 1.0) + n;
  // the CG's preconditioner there needs the other side's vectors: every pair
  if (w->dense_pattern) w->route = 1;
  w->pi = (int*)ozmirel_calloc((size_t)(count > 0 ? count : 1), sizeof(int));
  w->pj = (int*)ozmirel_calloc((size_t)(count > 0 ? count : 1), sizeof(int));
  count = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i)
      if (w->ATd[i + (long)n * j] != 0.0) {
        w->pi[count] = i;
        w->pj[count] = j;
        ++count;
      }
  zeros((int)nn, w->ATd);
  w->npos = 0;
  w->phi = 0.0;
  w->eig_seconds = w->cg_seconds = 0.0;
}

void newton_free(NewtonWork* w) {
  ozmirel_free(w->pi);
  ozmirel_free(w->pj);
  ozmirel_free(w->iwork);
  ozmirel_free(w->tri);
  ozmirel_free(w->sigma);
  ozmirel_free(w->vt);
  if (w->own_work) ozmirel_free(w->work);
  double* vecs[8] = {w->yt, w->grad, w->d, w->res, w->p, w->Ap, w->diag, w->z};
  for (double* v : vecs) ozmirel_free(v);
  ozmirel_free(w->row_pos);
  ozmirel_free(w->row_coef);
  ozmirel_free(w->b);
  ozmirel_free(w->lam);
  if (w->own_Q) ozmirel_free(w->Q);
  if (w->own_W) ozmirel_free(w->W);
  if (w->own_ATd) ozmirel_free(w->ATd);
}

bool newton_evaluate(NewtonWork* w, const ProblemOps* ops, void* ctx, ScaledCost C, double mu,
                     const double* X, const double* y) {
  const int n = w->n;
  for (long k = 0; k < w->nnz; ++k) w->ATd[w->pi[k] + (long)n * w->pj[k]] = 0.0;
  ops->compute_ATy(ctx, y, w->ATd);
  form_W(n, C, w->ATd, w->Z, mu, X, w->W, w->Q, 0);  // W = A^T(y) (+ Z) + mu X - C_s
  const double t0 = seconds();
  const bool ok = newton_eig_decompose(w);
  w->work_done += w->tridiagonal ? 0.5 : 1.0;
  w->eig_seconds += seconds() - t0;
  if (!ok) return false;
  int r = 0;
  double sq = 0.0;
  for (int i = 0; i < n; ++i)
    if (w->lam[i] > 0) {
      ++r;
      sq += w->lam[i] * w->lam[i];
    }
  w->npos = r;
  w->phi = -dot(w->m, w->b, y) + sq / (2 * mu);
  gradient(w, ops, ctx, mu);
  return std::isfinite(w->phi);
}

double newton_cg_cost(const NewtonWork* w) {
  const int n = w->n;
  const int s = w->npos <= n - w->npos ? w->npos : n - w->npos;
  const double share = (double)s / n;
  if (w->dense_pattern) return 0.75 * share;
  return share * (0.375 + 3.8 * w->nnz / ((double)n * n));
}

namespace {

// S = Pi_+(-W) and X = Pi_+(W) / mu (upper triangles) from the decomposition:
// one dsyrk on the smaller side, the other matrix by W = Pi_+(W) - Pi_+(-W).
void primal_dual_from_eig(NewtonWork* w, double mu, double* S, double* X) {
  const int n = w->n;
  int s0, s;
  bool positive;
  newton_eig_side(w, &s0, &s, &positive);
  double* B = w->scratch;  // n*s: the side's vectors times sqrt(|lam|)
  for (int c = 0; c < s; ++c) {
    const double a = std::sqrt(std::fabs(w->lam[s0 + c]));
    const double* q = newton_eig_side_vector(w, s0, s0 + c);
    double* bc = B + (long)n * c;
    for (int i = 0; i < n; ++i) bc[i] = a * q[i];
  }
  double* side = positive ? X : S;  // Pi_+(W) or Pi_+(-W)
  const BlasInt N = n, Sn = s;
  const double one = 1.0, zero = 0.0;
  if (s > 0)
    blas::dsyrk("U", "N", &N, &Sn, &one, B, &N, &zero, side, &N);
  else
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) side[i + (long)n * j] = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const long k = i + (long)n * j;
      if (positive) {
        S[k] = X[k] - w->W[k];
        X[k] /= mu;
      } else {
        X[k] = (w->W[k] + S[k]) / mu;
      }
    }
}

}  // namespace

bool newton_alm_step(NewtonWork* w, const ProblemOps* ops, void* ctx, ScaledCost C, double nb,
                     double mu, double gtol, int record, long long itr, const SolveGuard* guard,
                     SolveExit* stop, double* y, double* ATy, double* S, double* X, int* neig,
                     NewtonCounts* counts) {
  const int m = w->m;
  w->eig_seconds = w->cg_seconds = 0.0;
  // a lent ATd holds the lender's data: A^T's products need 0 off the pattern
  if (!w->own_ATd) zeros(w->n * w->n, w->ATd);
  for (int i = 0; i < m; ++i) w->yt[i] = y[i];
  if (!newton_evaluate(w, ops, ctx, C, mu, X, w->yt)) return false;
  // no positive eigenvalue: Pi_+ is 0 around W, the dual function is linear
  // there and a Newton step has no curvature to use (nothing is changed yet)
  if (w->npos == 0) return false;
  int steps = 0, cg = 0, halvings = 0;
  double gnorm = norm2(m, w->grad);
  gtol = std::fmin(gtol, kInnerDecrease * gnorm / nb);
  bool stuck = false;
  // y + alpha d is formed in res (the CG residual is not needed after the solve)
  const double work_start = w->work_done;
  while (gnorm / nb > gtol && steps < kMaxNewtonSteps && !stuck) {
    if (solve_guard_stop(guard, stop)) break;
    if (w->work_done - work_start > w->work_cap) {  // the inner solve's budget is spent
      stuck = true;
      break;
    }
    // the right side -mu grad takes grad's place (the next evaluation refills it)
    double* rhs = w->grad;
    for (int i = 0; i < m; ++i) rhs[i] *= -mu;
    const double rn = mu * gnorm;
    const double eps = std::fmax(1e-10, std::fmin(1e-3, rn));
    // relative residual of the solve: the forcing term min(0.1, sqrt(rn)), but
    // no finer than half the gradient the inner solve aims at (a tenth cost
    // G(1000, 0.01) 40% more CG steps at the same outer steps, measured
    // under the earlier inner target)
    const double tol = std::fmax(std::fmin(0.1, std::sqrt(rn)), 0.5 * mu * gtol * nb / rn);
    cg += solve_newton_system(w, ops, ctx, rhs, eps, tol);
    ++steps;
    const double slope = -dot(m, rhs, w->d) / mu;  // grad'd
    const double phi0 = w->phi;
    double alpha = 1.0;
    bool accepted = false;
    for (int h = 0; h <= kMaxHalvings; ++h) {
      for (int i = 0; i < m; ++i) w->res[i] = w->yt[i] + alpha * w->d[i];
      const bool ok = newton_evaluate(w, ops, ctx, C, mu, X, w->res);
      if (ok && w->phi <= phi0 + kArmijo * alpha * slope) {
        accepted = true;
        if (h > kSteepHalvings) stuck = true;
        break;
      }
      ++halvings;
      alpha *= 0.5;
    }
    if (accepted) {
      for (int i = 0; i < m; ++i) w->yt[i] = w->res[i];
      gnorm = norm2(m, w->grad);
    } else {
      stuck = true;  // back to the last accepted y
      if (!newton_evaluate(w, ops, ctx, C, mu, X, w->yt)) return false;
      gnorm = norm2(m, w->grad);
    }
    if (!(slope < 0)) stuck = true;
  }
  w->hard = stuck || steps > kMaxNewtonSteps / 2;
  for (int i = 0; i < m; ++i) y[i] = w->yt[i];
  if (w->dense_pattern)  // the products left the lower triangle of ATd: clear it
    for (int j = 0; j < w->n; ++j)
      for (int i = j + 1; i < w->n; ++i) w->ATd[i + (long)w->n * j] = 0.0;
  ops->compute_ATy(ctx, y, ATy);
  primal_dual_from_eig(w, mu, S, X);
  *neig = w->npos;
  counts->outer += 1;
  counts->steps += steps;
  counts->cg += cg;
  if (record > 0)
    ozmirel_printf("newton: %4lld  mu %3.2e  steps %2d  cg %4d  halvings %2d  positive %d  "
                   "|grad| %3.2e  eig %.2fs  cg %.2fs%s\n",
                   itr, mu, steps, cg, halvings, w->npos, gnorm / nb, w->eig_seconds, w->cg_seconds,
                   stuck ? "  (stuck)" : "");
  return true;
}

void newton_jacobian_dense(const NewtonWork* w, const double* H, double* out) {
  const int n = w->n;
  const long nn = (long)n * n;
  // M = Q' H Q (H symmetrised from its upper triangle), Omega o M, Q M Q'
  double* Hf = (double*)ozmirel_calloc((size_t)nn, sizeof(double));
  double* T = (double*)ozmirel_calloc((size_t)nn, sizeof(double));
  double* M = (double*)ozmirel_calloc((size_t)nn, sizeof(double));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) Hf[i + (long)n * j] = Hf[j + (long)n * i] = H[i + (long)n * j];
  const BlasInt N = n;
  const double one = 1.0, zero = 0.0;
  blas::dgemm("N", "N", &N, &N, &N, &one, Hf, &N, w->Q, &N, &zero, T, &N);
  blas::dgemm("T", "N", &N, &N, &N, &one, w->Q, &N, T, &N, &zero, M, &N);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const double li = w->lam[i], lj = w->lam[j];
      double om;
      if (li > 0 && lj > 0)
        om = 1.0;
      else if (li <= 0 && lj <= 0)
        om = 0.0;
      else
        om = li > 0 ? li / (li - lj) : lj / (lj - li);
      M[i + (long)n * j] *= om;
    }
  blas::dgemm("N", "T", &N, &N, &N, &one, M, &N, w->Q, &N, &zero, T, &N);
  blas::dgemm("N", "N", &N, &N, &N, &one, w->Q, &N, T, &N, &zero, Hf, &N);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) out[i + (long)n * j] = Hf[i + (long)n * j];
  ozmirel_free(M);
  ozmirel_free(T);
  ozmirel_free(Hf);
}
