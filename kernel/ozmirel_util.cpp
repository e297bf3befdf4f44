/*
 * Fills, combines and measures dense matrices held in buffers the caller owns, with no state kept
 * between calls. The symmetric routines walk row i from the diagonal rightwards, so a lower
 * triangle may hold anything: it is neither read nor updated. The reductions make up for the half
 * they skip by doubling each off-diagonal term, while matrix_norm and frobenius_norm_scaled read
 * every entry they are given. The printers and the bad-type exit go through the host's functions.
 */
#include "ozmirel_util.h"

#include <cmath>

#include "ozmirel_host.h"

void zeros(int n, double* v) {
  for (int i = 0; i < n; ++i) v[i] = 0.0;
}

void ones(int n, double* v) {
  for (int i = 0; i < n; ++i) v[i] = 1.0;
}

// Values inside the dead zone count as zero, so sign(-1e-31) is 0; a NaN fails both comparisons
// and reaches the last return.
double sign(double x) {
  if (x >= 1e-30) return 1.0;
  if (x <= -1e-30) return -1.0;
  return 0.0;
}

// Reductions: per row i the diagonal term first, then columns j = i+1 .. n-1.
double sumSYMX(int n, const double* A) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    s += A[i + (long)n * i];
    for (int j = i + 1; j < n; ++j) s += 2.0 * A[i + (long)n * j];
  }
  return s;
}

void copySYM(int n, const double* src, double* dst) {
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) dst[i + (long)n * j] = src[i + (long)n * j];
}

void scalSYM(int n, double* A, double alpha) {
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) A[i + (long)n * j] *= alpha;
}

void diffSYM(int n, double* C, const double* A, const double* B, int op) {
  // Tested before the loops, so an unknown op leaves C as it was.
  if (op != 0 && op != 1) return;
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) {
      const long k = i + (long)n * j;
      // Each entry depends on its own position alone, so C may be A or B itself.
      C[k] = (op == 0) ? A[k] - B[k] : A[k] + B[k];
    }
}

void addSYM(int n, double* C, double alpha, const double* A, double beta, const double* B) {
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) {
      const long k = i + (long)n * j;
      // A zero beta does not skip B: it is still read, and a NaN there reaches C.
      C[k] = alpha * A[k] + beta * B[k];
    }
}

double ddotSYM(int n, const double* A, const double* B) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    const long d = i + (long)n * i;
    s += A[d] * B[d];
    for (int j = i + 1; j < n; ++j) {
      const long k = i + (long)n * j;
      // Stands for (i, j) and its mirror: with rows (1, 2) and (2, 3) for both A and B the sum is
      // 1 + 8 + 9 = 18.
      s += (2.0 * A[k]) * B[k];
    }
  }
  return s;
}

double nrmSYM(int n, const double* A) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    const double a = A[i + (long)n * i];
    s += a * a;
    for (int j = i + 1; j < n; ++j) {
      const double b = A[i + (long)n * j];
      s += 2.0 * (b * b);
    }
  }
  return std::sqrt(s);
}

double nrmdiffSYM(int n, const double* A, const double* B) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    const double d = A[i + (long)n * i] - B[i + (long)n * i];
    s += d * d;
    for (int j = i + 1; j < n; ++j) {
      const double e = A[i + (long)n * j] - B[i + (long)n * j];
      s += 2.0 * (e * e);
    }
  }
  return std::sqrt(s);
}

double matrix_norm(int n, const double* A, int type) {
  double best = 0.0;
  switch (type) {
    case 1:  // largest absolute row sum
      for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int j = 0; j < n; ++j) s += std::fabs(A[i + (long)n * j]);
        if (s > best) best = s;
      }
      return best;
    case 2:  // largest absolute column sum
      for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int i = 0; i < n; ++i) s += std::fabs(A[i + (long)n * j]);
        if (s > best) best = s;
      }
      return best;
    case 3: {
      double s = 0.0;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) s += A[i + (long)n * j] * A[i + (long)n * j];
      return std::sqrt(s);
    }
    default:
      // No value is returned on this path, so ozmirel_error must not come back.
      ozmirel_error("Function matrix_norm(), wrong value for type");
  }
}

double frobenius_norm_scaled(long count, const double* A) {
  double big = 0.0;
  for (long p = 0; p < count; ++p) {
    const double a = std::fabs(A[p]);
    // A NaN held in big is replaced by the next entry, since that comparison fails too; the second
    // pass meets it again and carries it into s.
    if (!(a <= big)) big = a;  // NaN propagates
  }
  // Zero or empty input leaves here before a division by zero, and an infinite maximum before Inf
  // / Inf turns it into NaN.
  if (!(big > 0.0) || !std::isfinite(big)) return big;
  double s = 0.0;
  for (long p = 0; p < count; ++p) {
    // Ratios are at most 1 in magnitude: 3e200 and 4e200 give 0.75 and 1, s = 1.5625, and the
    // result 4e200 * 1.25 = 5e200.
    const double t = A[p] / big;
    s += t * t;
  }
  return big * std::sqrt(s);
}

void printMat(int m, int n, const double* A) {
  ozmirel_printf("\n");
  for (int i = 0; i < m; ++i) {
    // The column stride is the row count m, not n, as the matrix need not be square.
    for (int j = 0; j < n; ++j) ozmirel_printf("%3.2e \t", A[i + (long)m * j]);
    ozmirel_printf("\n");
  }
}

void printMatInt(int m, int n, const int* A) {
  ozmirel_printf("\n");
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) ozmirel_printf("%d \t", A[i + (long)m * j]);
    ozmirel_printf("\n");
  }
}

void printVec(int n, const double* v) {
  ozmirel_printf("\n");
  for (int i = 0; i < n; ++i) ozmirel_printf("%3.2e \t", v[i]);
  ozmirel_printf("\n");
}
