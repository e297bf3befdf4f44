// The upper-triangle passes the iteration makes with the family's cost: W from
// the multipliers, the nonnegativity step's Z and the dual residual's norm.
// Each reads and writes the upper triangles only and allocates nothing; the
// Newton phase forms its W with the same pass.
#include "adm_passes.h"

#include <cmath>

namespace {
template <bool kMatrixCost>
inline double cost_at(ScaledCost C, long k) {
  return kMatrixCost ? C.C[k] : C.c;
}

template <bool kMatrixCost, bool kHasZ>
void form_W_upper(int n, ScaledCost C, const double* ATy, const double* Z, double mu,
                  const double* X, double* W, double* Wwork, int posflag) {
  // Each entry is computed on its own, so the walk goes down the columns
  // (contiguous memory); the result does not depend on the order.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const long k = i + (long)n * j;
      const double z = kHasZ ? Z[k] : 0.0;
      double v;
      if (posflag)
        v = kHasZ ? cost_at<kMatrixCost>(C, k) - ATy[k] - z - mu * X[k]
                  : cost_at<kMatrixCost>(C, k) - ATy[k] - mu * X[k];
      else
        v = kHasZ ? ATy[k] + z + mu * X[k] - cost_at<kMatrixCost>(C, k)
                  : mu * X[k] + ATy[k] - cost_at<kMatrixCost>(C, k);
      W[k] = v;
      Wwork[k] = v;
    }
}

template <bool kMatrixCost>
void nonneg_upper(int n, ScaledCost C, const double* ATy, const double* S, double mu,
                  const double* X, double* Z) {
  for (int j = 0; j < n; ++j)  // entrywise: column order, contiguous
    for (int i = 0; i <= j; ++i) {
      const long k = i + (long)n * j;
      const double v = cost_at<kMatrixCost>(C, k) - ATy[k] - S[k] - mu * X[k];
      Z[k] = v > 0 ? v : 0.0;  // NaN gives 0
    }
}

// Rows of the dual residual handled together: their squares are formed column
// by column (contiguous memory) into scratch, then added row by row, so the sum
// runs in exactly the order of a plain row-major walk and rounds the same.
// Below kBlockFrom the matrices sit in cache and the plain walk is faster.
const int kRowBlock = 8;
const int kBlockFrom = 512;

template <bool kMatrixCost, bool kHasZ>
double dual_residual_upper(int n, ScaledCost C, const double* ATy, const double* Z,
                           const double* S, double* scratch) {
  double s = 0.0;
  if (n < kBlockFrom) {
    for (int i = 0; i < n; ++i)
      for (int j = i; j < n; ++j) {
        const long k = i + (long)n * j;
        const double R = kHasZ ? ATy[k] + Z[k] + S[k] - cost_at<kMatrixCost>(C, k)
                               : ATy[k] + S[k] - cost_at<kMatrixCost>(C, k);
        s += (i == j) ? R * R : 2 * (R * R);
      }
    return std::sqrt(s);
  }
  for (int i0 = 0; i0 < n; i0 += kRowBlock) {
    const int rows = n - i0 < kRowBlock ? n - i0 : kRowBlock;
    for (int j = i0; j < n; ++j) {
      const int last = j - i0 < rows - 1 ? j - i0 : rows - 1;
      for (int r = 0; r <= last; ++r) {
        const int i = i0 + r;
        const long k = i + (long)n * j;
        const double R = kHasZ ? ATy[k] + Z[k] + S[k] - cost_at<kMatrixCost>(C, k)
                               : ATy[k] + S[k] - cost_at<kMatrixCost>(C, k);
        scratch[(long)r * n + j] = (i == j) ? R * R : 2 * (R * R);
      }
    }
    for (int r = 0; r < rows; ++r)
      for (int j = i0 + r; j < n; ++j) s += scratch[(long)r * n + j];
  }
  return std::sqrt(s);
}

}  // namespace

void form_W(int n, ScaledCost C, const double* ATy, const double* Z, double mu, const double* X,
            double* W, double* Wwork, int posflag) {
  if (C.C)
    Z ? form_W_upper<true, true>(n, C, ATy, Z, mu, X, W, Wwork, posflag)
      : form_W_upper<true, false>(n, C, ATy, Z, mu, X, W, Wwork, posflag);
  else
    Z ? form_W_upper<false, true>(n, C, ATy, Z, mu, X, W, Wwork, posflag)
      : form_W_upper<false, false>(n, C, ATy, Z, mu, X, W, Wwork, posflag);
}

void form_nonneg_Z(int n, ScaledCost C, const double* ATy, const double* S, double mu,
                   const double* X, double* Z) {
  C.C ? nonneg_upper<true>(n, C, ATy, S, mu, X, Z) : nonneg_upper<false>(n, C, ATy, S, mu, X, Z);
}

double dual_residual_norm(int n, ScaledCost C, const double* ATy, const double* Z,
                          const double* S, double* scratch) {
  if (C.C)
    return Z ? dual_residual_upper<true, true>(n, C, ATy, Z, S, scratch)
             : dual_residual_upper<true, false>(n, C, ATy, Z, S, scratch);
  return Z ? dual_residual_upper<false, true>(n, C, ATy, Z, S, scratch)
           : dual_residual_upper<false, false>(n, C, ATy, Z, S, scratch);
}
