// Small dense helpers for the unit tests: random symmetric matrices, full
// products and a reference eigen-decomposition through dsyevd.
#ifndef OZMIREL_TEST_UTIL_H
#define OZMIREL_TEST_UTIL_H

#include <cmath>
#include <random>
#include <vector>

#include "kernel/ozmirel_lapack.h"

typedef std::vector<double> Mat;

// Random n-by-n matrix, symmetric when asked, entries in [-1, 1].
inline Mat random_matrix(int n, unsigned seed, bool symmetric = true) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Mat A((size_t)n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) A[i + (size_t)n * j] = u(gen);
  if (symmetric)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < j; ++i) A[j + (size_t)n * i] = A[i + (size_t)n * j];
  return A;
}

// Full eigen-decomposition of the symmetric matrix held in A's upper triangle.
inline void reference_eig(int n, const Mat& A, std::vector<double>* w, Mat* V) {
  *V = A;
  w->assign(n, 0.0);
  BlasInt N = n, lw = 2 * n * n + 6 * n + 1, liw = 5 * n + 3, info = 0;
  std::vector<double> work(lw);
  std::vector<BlasInt> iwork(liw);
  lapack::dsyevd("V", "U", &N, V->data(), &N, w->data(), work.data(), &lw, iwork.data(), &liw,
                 &info);
}

// Sum of lambda v v' over the eigenpairs with lambda in (lo, hi].
inline Mat reference_window_part(int n, const Mat& A, double lo, double hi) {
  std::vector<double> w;
  Mat V;
  reference_eig(n, A, &w, &V);
  Mat P((size_t)n * n, 0.0);
  for (int k = 0; k < n; ++k) {
    if (!(w[k] > lo && w[k] <= hi)) continue;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        P[i + (size_t)n * j] += w[k] * V[i + (size_t)n * k] * V[j + (size_t)n * k];
  }
  return P;
}

// Largest absolute difference over the upper triangle.
inline double max_upper_diff(int n, const double* A, const double* B) {
  double d = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) d = std::fmax(d, std::fabs(A[i + (size_t)n * j] - B[i + (size_t)n * j]));
  return d;
}

// Matrix with given eigenvalues: Q diag(w) Q' with Q from a random symmetric matrix.
inline Mat matrix_with_spectrum(int n, const std::vector<double>& w, unsigned seed) {
  std::vector<double> unused;
  Mat Q;
  reference_eig(n, random_matrix(n, seed), &unused, &Q);
  Mat A((size_t)n * n, 0.0);
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        A[i + (size_t)n * j] += w[k] * Q[i + (size_t)n * k] * Q[j + (size_t)n * k];
  return A;
}

#endif
