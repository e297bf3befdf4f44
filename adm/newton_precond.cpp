// The conjugate gradients' Jacobi preconditioner of the Newton phase:
// diag(A J A^T) from the side's eigenvectors, in closed form for rows that
// read one entry of X (the family's row_entries), by one product for the few
// rows that read several.
#include "newton.h"

#include <cmath>

namespace {

double dot(int m, const double* a, const double* b) {
  double s = 0.0;
  for (int i = 0; i < m; ++i) s += a[i] * b[i];
  return s;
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
  newton_eig_side(w, &s0, &s, &positive);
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
    newton_hessian_apply(w, ops, ctx, w->z, w->Ap);
    w->diag[p] = std::fmax(w->Ap[p], 0.0);
    dmax = std::fmax(dmax, w->diag[p]);
  }
  // a floor keeps the scaling within 1e8 of the largest entry
  const double floor = 1e-8 * dmax;
  for (int p = 0; p < m; ++p) w->diag[p] = std::fmax(w->diag[p], floor) + eps;
}
