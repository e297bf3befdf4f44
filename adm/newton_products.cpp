// The Newton phase's products with the generalized Jacobian J of the
// projection: A J A^T d in low-rank form on the smaller side of the spectrum,
// by sums on the pattern of A^T (sparse patterns) or by BLAS-3 products over
// the whole matrix (dense ones), and the dense patterns' preconditioner
// A (J + eps I)^-1 A^T. Only the entries A reads are formed; nothing allocates.
#include "newton.h"

#include "../kernel/ozmirel_util.h"

namespace {

// out (c*r) = the transpose of a (r*c), both column-major.
void transpose(int r, int c, const double* a, double* out) {
  for (int j = 0; j < c; ++j)
    for (int i = 0; i < r; ++i) out[j + (long)c * i] = a[i + (long)r * j];
}


// ATd (on the pattern, in/out) from H = A^T(d) to K(H) = G Qs' + Qs G', G the
// weighed H Qs, by sums along the side's rows over the pattern's entries
// (sparse patterns).
void apply_K_on_pattern(NewtonWork* w, int s0, int s, bool positive) {
  const int n = w->n;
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
    newton_eig_weigh_tridiagonal(w, s0, s, positive, T, T + (long)n * s);
  else
    newton_eig_weigh_full(w, s0, s, T, T + (long)n * s);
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
}

// The same by BLAS-3 products over the whole matrix (dense patterns, where
// the sums over the entries cost more than the products): T = H Qs from the
// upper triangle, the weights, then G Qs' + Qs G' into the lower triangle of
// ATd (which nothing reads) and back to the pattern's upper entries.
void apply_K_dense(NewtonWork* w, int s0, int s, bool positive, double inverse_eps = -1.0) {
  const int n = w->n;
  double* T = w->scratch;  // n*s
  const double* Qs = newton_eig_side_vector(w, s0, s0);
  const BlasInt N = n, Sn = s;
  const double one = 1.0, zero = 0.0;
  blas::dsymm("L", "U", &N, &Sn, &one, w->ATd, &N, Qs, &N, &zero, T, &N);
  if (inverse_eps >= 0)
    newton_eig_weigh_inverse(w, s0, s, positive, inverse_eps, T, T + (long)n * s);
  else if (w->tridiagonal)
    newton_eig_weigh_tridiagonal(w, s0, s, positive, T, T + (long)n * s);
  else
    newton_eig_weigh_full(w, s0, s, T, T + (long)n * s);
  blas::dsyr2k("L", "N", &N, &Sn, &one, T, &N, Qs, &N, &zero, w->ATd, &N);
  for (long k = 0; k < w->nnz; ++k) {
    const int i = w->pi[k], j = w->pj[k];
    if (i != j) w->ATd[i + (long)n * j] = w->ATd[j + (long)n * i];
  }
}

}  // namespace

void newton_hessian_apply(NewtonWork* w, const ProblemOps* ops, void* ctx, const double* d,
                          double* v) {
  const int n = w->n, m = w->m;
  int s0, s;
  bool positive;
  newton_eig_side(w, &s0, &s, &positive);
  if (s == 0) {  // J = 0 (no positive eigenvalue) or J = I (no nonpositive one)
    for (int i = 0; i < m; ++i) v[i] = positive ? 0.0 : d[i];
    return;
  }
  for (long k = 0; k < w->nnz; ++k) w->ATd[w->pi[k] + (long)n * w->pj[k]] = 0.0;
  ops->compute_ATy(ctx, d, w->ATd);
  if (w->dense_pattern) {
    apply_K_dense(w, s0, s, positive);
  } else {
    apply_K_on_pattern(w, s0, s, positive);
  }
  ops->primal_residual(ctx, w->ATd, v);
  for (int i = 0; i < m; ++i) v[i] += w->b[i];   // A(K(H))
  if (!positive)
    for (int i = 0; i < m; ++i) v[i] = d[i] - v[i];   // J = I - K, A A^T = I
}

// z (m, out) = A (J + eps I)^-1 A^T r (r, m): the inverse of the Jacobian on
// the whole space, compressed to A's rows. Where A's rows fill most of the
// space (A^T A = I - N with N of small rank) it is close to the inverse of
// A J A^T + eps I, and the CG count follows the rank of N, not m. After a
// full decomposition, on a dense pattern.
void newton_inverse_apply(NewtonWork* w, const ProblemOps* ops, void* ctx, double eps,
                          const double* r, double* z) {
  const int n = w->n, m = w->m;
  int s0, s;
  bool positive;
  newton_eig_side(w, &s0, &s, &positive);
  if (s == 0) {  // J = 0 or I
    for (int i = 0; i < m; ++i) z[i] = r[i] / (positive ? eps : 1.0 + eps);
    return;
  }
  for (long k = 0; k < w->nnz; ++k) w->ATd[w->pi[k] + (long)n * w->pj[k]] = 0.0;
  ops->compute_ATy(ctx, r, w->ATd);
  apply_K_dense(w, s0, s, positive, eps);
  ops->primal_residual(ctx, w->ATd, z);
  for (int i = 0; i < m; ++i) {
    const double v = z[i] + w->b[i];  // A(K(A^T r))
    z[i] = positive ? (r[i] - v) / eps : r[i] / (1.0 + eps) + v / eps;
  }
}
