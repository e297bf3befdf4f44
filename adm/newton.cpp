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
const int kMaxMultiRows = 8;      // rows reading several entries the preconditioner takes
// The tridiagonal route serves sides of at most this share of n (it then costs
// about half a dsyevd), from this order on, while the CG steps an evaluation
// takes stay below kTridiagonalCg n / s: its products cost 1.1 to 1.4 times
// the full route's, and the break-even measured lies at 2 to 3.5 n / s. On one
// BLAS thread only: its reflector products and tridiagonal solves gain
// nothing from threads, the full route's dgemm products do (G(1000, 0.01) on
// 2 threads: 7.4 ms a product against 3.7 ms).
const double kTridiagonalShare = 0.2;
const int kTridiagonalMinOrder = 64;
const double kTridiagonalCg = 2.0;
const int kReflectorBlock = 32;   // reflectors a block of V takes (its factor once per W)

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

// out (c*r) = the transpose of a (r*c), both column-major.
void transpose(int r, int c, const double* a, double* out) {
  for (int j = 0; j < c; ++j)
    for (int i = 0; i < r; ++i) out[j + (long)c * i] = a[i + (long)r * j];
}

// The side of the spectrum J is applied on: the positive eigenvalues (first
// index n - npos) when they are the fewer, else the nonpositive ones (from 0).
void side_of(const NewtonWork* w, int* s0, int* s, bool* positive) {
  const int n = w->n, r = w->npos;
  *positive = r <= n - r;
  *s0 = *positive ? n - r : 0;
  *s = *positive ? r : n - r;
}

// Column c (s0 <= c < s0 + s) of the side's eigenvectors of W.
const double* side_vector(const NewtonWork* w, int s0, int c) {
  return w->tridiagonal ? w->Qs + (long)w->n * (c - s0) : w->Q + (long)w->n * c;
}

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

// T (n*s, in/out): H Qs in, G = Q (Omega o Q' H Qs) out, by the full
// eigenvectors. Omega on the side-by-side block 1 (halved: G Qs' + Qs G'
// counts it twice), across |lam_c| / |lam_c - lam_i|, 0 on the other side's
// own block.
void weigh_by_eigenvectors(NewtonWork* w, int s0, int s, double* T, double* space) {
  const int n = w->n;
  double* U = space;  // n*s: Q' H Qs, weighted
  const BlasInt N = n, Sn = s;
  const double one = 1.0, zero = 0.0;
  blas::dgemm("T", "N", &N, &Sn, &N, &one, w->Q, &N, T, &N, &zero, U, &N);
  for (int c = 0; c < s; ++c) {
    const double lc = w->lam[s0 + c];
    double* u = U + (long)n * c;
    for (int i = 0; i < n; ++i) {
      if (i >= s0 && i < s0 + s)
        u[i] *= 0.5;
      else
        u[i] *= std::fabs(lc) / std::fabs(lc - w->lam[i]);
    }
  }
  blas::dgemm("N", "N", &N, &Sn, &N, &one, w->Q, &N, U, &N, &zero, T, &N);
}

// C (n*s, in/out) = V C (trans "N") or V' C ("T"), V = the reduction's
// orthogonal factor, by its blocks of reflectors (dsytrd's upper storage: the
// product of n - 1 reflectors acting on the first n - 1 rows, blocked the
// way dormql blocks it) with the factors in vt; work: s * kReflectorBlock.
void apply_reflectors(const NewtonWork* w, const char* trans, int s, double* C, double* work) {
  const int k = w->n - 1, nb = kReflectorBlock;
  if (k <= 0 || s <= 0) return;
  const int nblocks = (k + nb - 1) / nb;
  const BlasInt ldv = w->n, ldt = nb, S = s;
  const bool forward = trans[0] == 'N';
  for (int t = 0; t < nblocks; ++t) {
    const int blk = forward ? t : nblocks - 1 - t;
    const int i = blk * nb;  // first reflector, 0-based
    const BlasInt ib = std::min(nb, k - i), mi = i + ib;
    lapack::dlarfb("L", trans, "B", "C", &mi, &S, &ib, w->Q + (long)w->n * (i + 1), &ldv,
                   w->vt + (long)blk * nb * nb, &ldt, C, &ldv, work, &S);
  }
}

// The factors of V's blocks, after dsytrd (it leaves the reflectors in Q).
void factor_reflectors(NewtonWork* w) {
  const int k = w->n - 1, nb = kReflectorBlock;
  const double* tau = w->tri + 2 * (long)w->n;
  const BlasInt ldv = w->n, ldt = nb;
  for (int blk = 0; blk * nb < k; ++blk) {
    const int i = blk * nb;
    const BlasInt ib = std::min(nb, k - i), mi = i + ib;
    lapack::dlarft("B", "C", &mi, &ib, w->Q + (long)w->n * (i + 1), &ldv, tau + i,
                   w->vt + (long)blk * nb * nb, &ldt);
  }
}

// The same on the tridiagonal route: in T's coordinates R = V' H Qs splits into
// the side's part Zs Y (Y = Zs' R, halved) and the other side's P R
// (P = I - Zs Zs'), whose column c takes the weights by the resolvent:
// |lam_c| P (sigma_c - T)^-1 P R_c (negated on the nonpositive side, where
// sigma_c - lam_i < 0 across); then V takes G back.
void weigh_by_resolvents(NewtonWork* w, int s0, int s, bool positive, double* T,
                         double* space) {
  const int n = w->n;
  double* Y = space;                     // s*s
  double* Y2 = Y + (long)s * s;          // s*s
  double* dl = Y2 + (long)s * s;         // 3n: the shifted T for dgtsv
  double* dd = dl + n;
  double* du = dd + n;
  double* refl = du + n;                 // s * kReflectorBlock
  const BlasInt N = n, Sn = s, one_rhs = 1;
  BlasInt info = 0;
  const double one = 1.0, zero = 0.0, minus = -1.0, half = 0.5;
  const double* diag = w->tri;
  const double* off = w->tri + n;
  apply_reflectors(w, "T", s, T, refl);
  blas::dgemm("T", "N", &Sn, &Sn, &N, &one, w->Zs, &N, T, &N, &zero, Y, &Sn);
  blas::dgemm("N", "N", &N, &Sn, &Sn, &minus, w->Zs, &N, Y, &Sn, &one, T, &N);
  for (int c = 0; c < s; ++c) {
    double* t = T + (long)n * c;
    const double sigma = w->sigma[c];
    for (int i = 0; i < n; ++i) dd[i] = sigma - diag[i];
    for (int i = 0; i + 1 < n; ++i) dl[i] = du[i] = -off[i];
    lapack::dgtsv(&N, &one_rhs, dl, dd, du, t, &N, &info);
    if (info != 0) zeros(n, t);  // a singular shift: this column's cross weights dropped
  }
  // the weights, then P and the side's part in one product:
  // T = X + Zs (Y / 2 - Zs' X)
  for (int c = 0; c < s; ++c) {
    const double a = positive ? std::fabs(w->lam[s0 + c]) : -std::fabs(w->lam[s0 + c]);
    double* t = T + (long)n * c;
    for (int i = 0; i < n; ++i) t[i] *= a;
  }
  blas::dgemm("T", "N", &Sn, &Sn, &N, &minus, w->Zs, &N, T, &N, &zero, Y2, &Sn);
  for (long k = 0; k < (long)s * s; ++k) Y2[k] += half * Y[k];
  blas::dgemm("N", "N", &N, &Sn, &Sn, &one, w->Zs, &N, Y2, &Sn, &one, T, &N);
  apply_reflectors(w, "N", s, T, refl);
}

// v (m, out) = A(J(A^T(d))) by the low-rank form on the pattern.
void apply_AJAt(NewtonWork* w, const ProblemOps* ops, void* ctx, const double* d, double* v) {
  const int n = w->n, m = w->m;
  int s0, s;
  bool positive;
  side_of(w, &s0, &s, &positive);
  if (s == 0) {  // J = 0 (no positive eigenvalue) or J = I (no nonpositive one)
    for (int i = 0; i < m; ++i) v[i] = positive ? 0.0 : d[i];
    return;
  }
  for (long k = 0; k < w->nnz; ++k) w->ATd[w->pi[k] + (long)n * w->pj[k]] = 0.0;
  ops->compute_ATy(ctx, d, w->ATd);
  // H Qs by rows (row i of Qs is Qt's column i: the sums run along s)
  double* Tt = w->scratch;               // s*n: the rows of H Qs, then of G
  double* T = Tt + (long)n * s;          // n*s
  zeros(n * s, Tt);
  for (long k = 0; k < w->nnz; ++k) {
    const int i = w->pi[k], j = w->pj[k];
    const double h = w->ATd[i + (long)n * j];
    if (h == 0.0) continue;
    double* ti = Tt + (long)s * i;
    const double* qj = w->Qt + (long)s * j;
    for (int c = 0; c < s; ++c) ti[c] += h * qj[c];
    if (i != j) {
      double* tj = Tt + (long)s * j;
      const double* qi = w->Qt + (long)s * i;
      for (int c = 0; c < s; ++c) tj[c] += h * qi[c];
    }
  }
  transpose(s, n, Tt, T);
  if (w->tridiagonal)
    weigh_by_resolvents(w, s0, s, positive, T, T + (long)n * s);
  else
    weigh_by_eigenvectors(w, s0, s, T, T + (long)n * s);
  transpose(n, s, T, Tt);
  for (long k = 0; k < w->nnz; ++k) {
    const int i = w->pi[k], j = w->pj[k];
    const double* gi = Tt + (long)s * i;
    const double* gj = Tt + (long)s * j;
    const double* qi = w->Qt + (long)s * i;
    const double* qj = w->Qt + (long)s * j;
    double sum = 0.0;
    for (int c = 0; c < s; ++c) sum += gi[c] * qj[c] + qi[c] * gj[c];
    w->ATd[i + (long)n * j] = sum;
  }
  ops->primal_residual(ctx, w->ATd, v);
  for (int i = 0; i < m; ++i) v[i] += w->b[i];   // A(K(H))
  if (!positive)
    for (int i = 0; i < m; ++i) v[i] = d[i] - v[i];   // J = I - K, A A^T = I
}

// grad (m, out) = A(Pi_+(W)) / mu - b from the decomposition in w.
void gradient(NewtonWork* w, const ProblemOps* ops, void* ctx, double mu) {
  const int n = w->n;
  int s0, s;
  bool positive;
  side_of(w, &s0, &s, &positive);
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

// diag (m, out) = diag(A J A^T) + eps at the last evaluation's W, for rows
// reading one entry by closed forms in the side's vectors, for the others
// by one product each. With Omega_ab = 1 on the side's own pairs and
// w_ab = |lam_a| / |lam_a - lam_b| across (a on the side, b not), a row
// c X(i,j) has <A_p, K(A_p)> = sum_ab Omega_ab (q_a' A_p q_b)^2; the one
// term that needs every pair (sum_b w_ab q_bi q_bj, i != j) takes w_ab's mean
// over b, exact when w is constant in b. K = J on the positive side, I - J
// on the other.
void newton_jacobi_diagonal(NewtonWork* w, const ProblemOps* ops, void* ctx, double eps) {
  const int n = w->n, m = w->m;
  int s0, s;
  bool positive;
  side_of(w, &s0, &s, &positive);
  if (s == 0) {  // J = 0 or I: the diagonal is constant
    for (int p = 0; p < m; ++p) w->diag[p] = 1.0;
    return;
  }
  const int o = n - s, o0 = positive ? 0 : s;  // the other side's columns
  double* wbar = w->scratch;                  // s: mean of w_ab over b
  double* Pd = wbar + s;                      // n: P(i,i) = sum_a q_ai^2
  double* Mt = Pd + n;                        // s*n: M(a,j) = sum_b w_ab q_bj^2
  double* Wt = Mt + (long)s * n;              // s*o: w_ab (full route)
  double* Qsq = Wt + (long)s * o;             // n*o: q_bj^2 (full route)
  const double* Qt = w->Qt;                   // s*n: the side's vectors by rows, q_ai at a + s i
  const bool vectors = !w->tridiagonal;       // the other side's vectors are at hand
  for (int a = 0; a < s; ++a) {
    const double la = w->lam[s0 + a];
    double sum = 0.0;
    for (int b = 0; b < o; ++b) {
      const double wab = std::fabs(la) / std::fabs(la - w->lam[o0 + b]);
      if (vectors) Wt[a + (long)s * b] = wab;
      sum += wab;
    }
    wbar[a] = sum / o;
  }
  if (vectors) {
    for (int b = 0; b < o; ++b) {
      const double* q = w->Q + (long)n * (o0 + b);
      double* qq = Qsq + (long)n * b;
      for (int j = 0; j < n; ++j) qq[j] = q[j] * q[j];
    }
    const BlasInt S = s, N = n, O = o;
    const double one = 1.0, zero = 0.0;
    blas::dgemm("N", "T", &S, &N, &O, &one, Wt, &S, Qsq, &N, &zero, Mt, &S);
  }
  for (int i = 0; i < n; ++i) Pd[i] = dot(s, Qt + (long)s * i, Qt + (long)s * i);
  if (!vectors)  // the mean weight throughout: sum_b q_bj^2 = 1 - P(j,j)
    for (int j = 0; j < n; ++j)
      for (int a = 0; a < s; ++a) Mt[a + (long)s * j] = wbar[a] * std::fmax(1.0 - Pd[j], 0.0);
  double dmax = 0.0;
  for (int p = 0; p < m; ++p) {
    const long pos = w->row_pos[p];
    if (pos < 0) continue;
    const int i = (int)(pos % n), j = (int)(pos / n);
    const double c2 = w->row_coef[p] * w->row_coef[p];
    const double* qi = Qt + (long)s * i;
    const double* qj = Qt + (long)s * j;
    const double* mi = Mt + (long)s * i;
    const double* mj = Mt + (long)s * j;
    double val, norm;
    if (i == j) {
      double cross = 0.0;
      for (int a = 0; a < s; ++a) cross += qi[a] * qi[a] * mi[a];
      val = c2 * (Pd[i] * Pd[i] + 2 * cross);
      norm = c2;
    } else {
      double pij = 0.0, cross = 0.0, mean = 0.0;
      for (int a = 0; a < s; ++a) {
        pij += qi[a] * qj[a];
        cross += qi[a] * qi[a] * mj[a] + qj[a] * qj[a] * mi[a];
        mean += wbar[a] * qi[a] * qj[a];
      }
      val = 0.5 * c2 * (Pd[i] * Pd[j] + pij * pij + cross - 2 * pij * mean);
      norm = 0.5 * c2;
    }
    double dp = positive ? val : norm - val;
    dp = std::fmin(std::fmax(dp, 0.0), norm);
    w->diag[p] = dp;
    dmax = std::fmax(dmax, dp);
  }
  // the rows reading several entries: e_p' A J A^T e_p by a product
  for (int p = 0; p < m; ++p) {
    if (w->row_pos[p] >= 0) continue;
    for (int i = 0; i < m; ++i) w->z[i] = 0.0;
    w->z[p] = 1.0;
    apply_AJAt(w, ops, ctx, w->z, w->Ap);
    w->diag[p] = std::fmax(w->Ap[p], 0.0);
    dmax = std::fmax(dmax, w->diag[p]);
  }
  // a floor keeps the scaling within 1e8 of the largest entry
  const double floor = 1e-8 * dmax;
  for (int p = 0; p < m; ++p) w->diag[p] = std::fmax(w->diag[p], floor) + eps;
}

namespace {

// Conjugate gradients on (A J A^T + eps I) d = rhs from d = 0, preconditioned
// by the diagonal where the family gives its rows; returns the steps.
int solve_newton_system(NewtonWork* w, const ProblemOps* ops, void* ctx, const double* rhs,
                        double eps, double tol) {
  const int m = w->m;
  const double t0 = seconds();
  const bool jacobi = w->row_pos != nullptr;
  if (jacobi) newton_jacobi_diagonal(w, ops, ctx, eps);
  for (int i = 0; i < m; ++i) {
    w->d[i] = 0.0;
    w->res[i] = rhs[i];
    w->z[i] = jacobi ? rhs[i] / w->diag[i] : rhs[i];
    w->p[i] = w->z[i];
  }
  double rr = dot(m, w->res, w->res);
  double rz = dot(m, w->res, w->z);
  const double stop = tol * tol * rr;
  int k = 0;
  while (k < kMaxCgSteps && rr > stop) {
    apply_AJAt(w, ops, ctx, w->p, w->Ap);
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
    rr = dot(m, w->res, w->res);
    const double rz_new = dot(m, w->res, w->z);
    const double beta = rz_new / rz;
    rz = rz_new;
    for (int i = 0; i < m; ++i) w->p[i] = w->z[i] + beta * w->p[i];
  }
  w->cg_seconds += seconds() - t0;
  w->cg_total += k;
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
  w->vt = (double*)ozmirel_calloc((size_t)kReflectorBlock * (n + kReflectorBlock), sizeof(double));
  w->route = 0;
  w->blas_threads = ozmirel_host_blas_threads();
  w->evaluations = w->cg_total = 0;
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

namespace {

// The full route: every pair of W (in Q) by dsyevd.
bool decompose_full(NewtonWork* w) {
  const BlasInt N = w->n;
  BlasInt info = 0;
  w->tridiagonal = false;
  w->scratch = w->work;
  w->scratch_len = w->lwork;
  lapack::dsyevd("V", "U", &N, w->Q, &N, w->lam, w->work, &w->lwork, w->iwork, &w->liwork,
                 &info);
  return info == 0;
}

// The tridiagonal route (W in Q): false when the smaller side does not fit
// the route or dstemr fails (Q then holds the reduction, not W).
bool decompose_tridiagonal(NewtonWork* w, bool automatic) {
  const int n = w->n;
  const BlasInt N = n;
  BlasInt info = 0;
  double* diag = w->tri;
  double* off = w->tri + n;
  double* tau = w->tri + 2 * (long)n;
  BlasInt lw = w->lwork;
  lapack::dsytrd("U", &N, w->Q, &N, diag, off, tau, w->work, &lw, &info);
  if (info != 0) return false;
  off[n - 1] = 0.0;
  double* e = w->work;  // dsterf's copy of the off-diagonal
  for (int i = 0; i < n; ++i) {
    w->lam[i] = diag[i];
    e[i] = off[i];
  }
  lapack::dsterf(&N, w->lam, e, &info);
  if (info != 0) return false;
  int r = 0;
  for (int i = 0; i < n; ++i) r += w->lam[i] > 0;
  const bool positive = r <= n - r;
  const int s = positive ? r : n - r, s0 = positive ? n - r : 0;
  // the pairs and their rows (3ns), the CG's products (2ns + 2s^2 + 3n + 32s)
  // and dstemr's 21n must fit work
  const long need = 5 * (long)n * s + 2 * (long)s * s + 22 * (long)n + 33 * (long)s;
  if ((automatic && s > kTridiagonalShare * n) || need > (long)w->lwork) return false;
  w->side_prev = s;
  w->Qs = w->work;
  w->Zs = w->work + (long)n * s;
  w->scratch = w->Zs + (long)n * s;
  w->scratch_len = (long)w->lwork - 2 * (long)n * s;
  w->tridiagonal = true;
  if (s == 0) return true;
  double* dc = w->scratch;  // dstemr destroys its d and e; its n values follow
  double* ec = dc + n;
  double* vals = ec + n;
  double* wk = vals + n;
  for (int i = 0; i < n; ++i) {
    dc[i] = diag[i];
    ec[i] = off[i];
  }
  const BlasInt il = s0 + 1, iu = s0 + s, Sn = s;
  const double vl = 0.0, vu = 0.0;  // not referenced with RANGE "I"
  BlasInt found = 0, lwk = 18 * (BlasInt)n, liw = 10 * (BlasInt)n;
  BlasLogical tryrac = 0;
  lapack::dstemr("V", "I", &N, dc, ec, &vl, &vu, &il, &iu, &found, vals, w->Zs, &N, &Sn,
                 w->iwork + 10 * (long)n, &tryrac, wk, &lwk, w->iwork, &liw, &info);
  if (info != 0 || found != s) return false;
  // lam keeps dsterf's values (equal to rounding): the sides' counts stay as found
  for (long k = 0; k < (long)n * s; ++k) w->Qs[k] = w->Zs[k];
  factor_reflectors(w);
  apply_reflectors(w, "N", s, w->Qs, w->scratch);
  // the resolvents' shifts: away from the other side by eta, small beside the
  // gap to it (the weights' error is eta over that gap) but far above T's
  // rounding (which the solve amplifies by |T| / eta along the side), clear
  // of the side's other eigenvalues by half a step
  const double tnorm = std::fmax(std::fabs(w->lam[0]), std::fabs(w->lam[n - 1]));
  const double dir = positive ? 1.0 : -1.0;
  const double across = n > s ? w->lam[positive ? s0 - 1 : s] : 0.0;  // the other side's nearest
  for (int c = 0; c < s; ++c) {
    const double lc = w->lam[s0 + c];
    const double gap = std::fabs(lc - across);
    const double eta =
        std::fmax(std::fmax(1e-14 * tnorm, std::fmin(1e-12 * tnorm, 1e-4 * gap)), DBL_MIN);
    double sigma = lc + dir * eta;
    for (int tries = 0; tries < s; ++tries) {
      bool near = false;
      for (int j = 0; j < s && !near; ++j)
        near = j != c && std::fabs(sigma - w->lam[s0 + j]) < 0.5 * eta;
      if (!near) break;
      sigma += dir * eta;
    }
    w->sigma[c] = sigma;
  }
  return true;
}

// Qt (s*n) = the side's vectors by rows, at the start of scratch, which
// then starts after them.
void side_rows(NewtonWork* w) {
  const int n = w->n;
  int s0, s;
  bool positive;
  side_of(w, &s0, &s, &positive);
  w->Qt = w->scratch;
  for (int c = 0; c < s; ++c) {
    const double* q = side_vector(w, s0, s0 + c);
    for (int i = 0; i < n; ++i) w->Qt[c + (long)s * i] = q[i];
  }
  w->scratch += (long)n * s;
  w->scratch_len -= (long)n * s;
}

// W's decomposition by the route in force (the tridiagonal one automatically
// when the side was small at the last evaluation); W itself is kept.
bool decompose(NewtonWork* w) {
  const int n = w->n;
  const bool automatic = w->route == 0;
  const bool few_cg = w->side_prev == 0 || w->evaluations < 4 ||
                      w->cg_total <= kTridiagonalCg * n / w->side_prev * w->evaluations;
  const bool try_tridiagonal =
      w->route == 2 || (automatic && w->blas_threads <= 1 && n >= kTridiagonalMinOrder &&
                        w->side_prev <= kTridiagonalShare * n && few_cg);
  ++w->evaluations;
  int r = 0;
  if (try_tridiagonal && decompose_tridiagonal(w, automatic)) {
    for (int i = 0; i < n; ++i) r += w->lam[i] > 0;
    w->npos = r;
    side_rows(w);
    return true;
  }
  if (try_tridiagonal)  // the reduction took Q: W again
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) w->Q[i + (long)n * j] = w->W[i + (long)n * j];
  if (!decompose_full(w)) return false;
  for (int i = 0; i < n; ++i) r += w->lam[i] > 0;
  w->npos = r;
  w->side_prev = r <= n - r ? r : n - r;
  side_rows(w);
  return true;
}

}  // namespace

bool newton_evaluate(NewtonWork* w, const ProblemOps* ops, void* ctx, ScaledCost C, double mu,
                     const double* X, const double* y) {
  const int n = w->n;
  for (long k = 0; k < w->nnz; ++k) w->ATd[w->pi[k] + (long)n * w->pj[k]] = 0.0;
  ops->compute_ATy(ctx, y, w->ATd);
  form_W(n, C, w->ATd, w->Z, mu, X, w->W, w->Q, 0);  // W = A^T(y) (+ Z) + mu X - C_s
  const double t0 = seconds();
  const bool ok = decompose(w);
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

void newton_hessian_apply(NewtonWork* w, const ProblemOps* ops, void* ctx, const double* d,
                          double* v) {
  apply_AJAt(w, ops, ctx, d, v);
}

namespace {

// S = Pi_+(-W) and X = Pi_+(W) / mu (upper triangles) from the decomposition:
// one dsyrk on the smaller side, the other matrix by W = Pi_+(W) - Pi_+(-W).
void primal_dual_from_eig(NewtonWork* w, double mu, double* S, double* X) {
  const int n = w->n;
  int s0, s;
  bool positive;
  side_of(w, &s0, &s, &positive);
  double* B = w->scratch;  // n*s: the side's vectors times sqrt(|lam|)
  for (int c = 0; c < s; ++c) {
    const double a = std::sqrt(std::fabs(w->lam[s0 + c]));
    const double* q = side_vector(w, s0, s0 + c);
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
  while (gnorm / nb > gtol && steps < kMaxNewtonSteps && !stuck) {
    if (solve_guard_stop(guard, stop)) break;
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
