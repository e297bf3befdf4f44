// Upper-triangle kernel against full-matrix references.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/ozmirel_util.h"
#include "test_host.h"
#include "test_util.h"

namespace {

// Symmetric A in its upper triangle, garbage in its strictly lower triangle.
Mat upper_with_garbage(int n, unsigned seed) {
  Mat A = random_matrix(n, seed);
  // The garbage is far larger than the expected results, so a kernel that reads even one lower
  // entry misses its tolerance clearly.
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) A[i + (size_t)n * j] = 1e6 + i;
  return A;
}

// Full symmetric matrix defined by the upper triangle of A.
Mat full_from_upper(int n, const Mat& A) {
  Mat F = A;
  // Mirroring overwrites the garbage, so plain loops over all n * n entries can serve as the
  // reference.
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) F[i + (size_t)n * j] = A[j + (size_t)n * i];
  return F;
}

// The band's edge lies above 5e-31, and 1e-30 itself already counts as nonzero. NaN yields 0, as
// it would when both ordered comparisons fail.
TEST(Sign, DeadBandAroundZero) {
  EXPECT_EQ(sign(1e-30), 1.0);
  EXPECT_EQ(sign(-1e-30), -1.0);
  EXPECT_EQ(sign(5e-31), 0.0);
  EXPECT_EQ(sign(-5e-31), 0.0);
  EXPECT_EQ(sign(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(sign(3.0), 1.0);
}

TEST(Fills, ZerosAndOnesTouchExactlyN) {
  double v[5] = {7, 7, 7, 7, 7};
  zeros(3, v);
  EXPECT_EQ(v[2], 0.0);
  // The untouched 7 shows that zeros() stopped after three entries; ones() then starts at that
  // entry and fills the last two.
  EXPECT_EQ(v[3], 7.0);
  ones(2, v + 3);
  EXPECT_EQ(v[3], 1.0);
  EXPECT_EQ(v[4], 1.0);
}

// Reductions of the symmetric matrix equal those of the full matrix, whatever
// the lower triangle holds.
TEST(Reductions, MatchFullMatrixIgnoringLowerTriangle) {
  for (int n : {1, 2, 5, 17}) {
    const Mat A = upper_with_garbage(n, 10 + n), B = upper_with_garbage(n, 20 + n);
    const Mat FA = full_from_upper(n, A), FB = full_from_upper(n, B);
    double sum = 0, dot = 0, nrm = 0, nd = 0;
    // Each off-diagonal value enters these sums twice, once per triangle, so a kernel that reads
    // only the upper half must double it.
    for (size_t k = 0; k < FA.size(); ++k) {
      sum += FA[k];
      dot += FA[k] * FB[k];
      nrm += FA[k] * FA[k];
      nd += (FA[k] - FB[k]) * (FA[k] - FB[k]);
    }
    // Tolerances grow with the n * n terms being added, since the two summation orders round
    // differently.
    EXPECT_NEAR(sumSYMX(n, A.data()), sum, 1e-12 * n * n) << n;
    EXPECT_NEAR(ddotSYM(n, A.data(), B.data()), dot, 1e-12 * n * n) << n;
    EXPECT_NEAR(nrmSYM(n, A.data()), std::sqrt(nrm), 1e-12 * n) << n;
    EXPECT_NEAR(nrmdiffSYM(n, A.data(), B.data()), std::sqrt(nd), 1e-12 * n) << n;
    EXPECT_NEAR(ddotSYM(n, A.data(), A.data()), std::pow(nrmSYM(n, A.data()), 2), 1e-12 * n * n);
    // Exact zero is required here because each difference of equal finite entries is exactly 0.
    EXPECT_EQ(nrmdiffSYM(n, A.data(), A.data()), 0.0);
  }
}

TEST(Reductions, IdentityAndUpperOnes) {
  const int n = 6;
  // The -5 left below the diagonal of U must not be read. Six diagonal ones plus twice the 15
  // above give 36, and such small integers add without rounding, so exact comparison is valid.
  Mat I((size_t)n * n, 0.0), U((size_t)n * n, -5.0);
  for (int i = 0; i < n; ++i) I[i + (size_t)n * i] = 1.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) U[i + (size_t)n * j] = 1.0;
  EXPECT_EQ(sumSYMX(n, I.data()), n);
  EXPECT_EQ(sumSYMX(n, U.data()), n * n);
}

// An order of zero or below must return 0 without reading the array, whose single entry 3 would
// otherwise show in the result.
TEST(Reductions, EmptyOrderGivesZero) {
  double a[1] = {3.0};
  EXPECT_EQ(sumSYMX(0, a), 0.0);
  EXPECT_EQ(ddotSYM(0, a, a), 0.0);
  EXPECT_EQ(nrmSYM(0, a), 0.0);
  EXPECT_EQ(nrmdiffSYM(-1, a, a), 0.0);
  for (int type : {1, 2, 3}) EXPECT_EQ(matrix_norm(0, a, type), 0.0);
}

// Element-wise operations write the upper triangle as the full formula says and
// leave the strictly lower triangle of the destination as it was.
TEST(ElementWise, UpperOnlyAndLowerUntouched) {
  const int n = 7;
  const Mat A = random_matrix(n, 1, false), B = random_matrix(n, 2, false);
  struct Case {
    const char* name;
    void (*apply)(int, const Mat&, const Mat&, Mat*);
    double (*expect)(double a, double b, double c_before);
  };
  // The lambdas capture nothing, so they convert to the plain function pointers in Case. Each row
  // pairs a call with the scalar formula for one entry; the formula's third argument is the
  // destination's old value, needed by scaling and by the op code that does nothing.
  const Case cases[] = {
      {"copySYM", [](int n, const Mat& A, const Mat&, Mat* C) { copySYM(n, A.data(), C->data()); },
       [](double a, double, double) { return a; }},
      {"scalSYM", [](int n, const Mat&, const Mat&, Mat* C) { scalSYM(n, C->data(), -2.5); },
       [](double, double, double c) { return -2.5 * c; }},
      {"diffSYM op 0",
       [](int n, const Mat& A, const Mat& B, Mat* C) { diffSYM(n, C->data(), A.data(), B.data(), 0); },
       [](double a, double b, double) { return a - b; }},
      {"diffSYM op 1",
       [](int n, const Mat& A, const Mat& B, Mat* C) { diffSYM(n, C->data(), A.data(), B.data(), 1); },
       [](double a, double b, double) { return a + b; }},
      {"diffSYM op 2 does nothing",
       [](int n, const Mat& A, const Mat& B, Mat* C) { diffSYM(n, C->data(), A.data(), B.data(), 2); },
       [](double, double, double c) { return c; }},
      {"addSYM",
       [](int n, const Mat& A, const Mat& B, Mat* C) {
         addSYM(n, C->data(), 2.0, A.data(), -3.0, B.data());
       },
       [](double a, double b, double) { return 2.0 * a + -3.0 * b; }},
  };
  for (const Case& c : cases) {
    const Mat before = random_matrix(n, 3, false);
    // The call works on a copy, because the old values are needed afterwards as the expectation
    // for the lower triangle.
    Mat C = before;
    c.apply(n, A, B, &C);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const size_t k = i + (size_t)n * j;
        const double want = i <= j ? c.expect(A[k], B[k], before[k]) : before[k];
        EXPECT_DOUBLE_EQ(C[k], want) << c.name << " at (" << i << "," << j << ")";
      }
  }
}

// The matrix is not symmetric, so rows and columns give different answers: type 1 is the larger
// row sum, 5 + 0 = 5, type 2 the larger column sum, 5 + 1 = 6, and type 3 the Frobenius norm,
// sqrt(25 + 1 + 0 + 1).
TEST(MatrixNorm, ReadsTheFullMatrix) {
  const double A[4] = {5, 1, 0, 1};  // rows (5, 0) and (1, 1)
  EXPECT_EQ(matrix_norm(2, A, 1), 5.0);
  EXPECT_EQ(matrix_norm(2, A, 2), 6.0);
  EXPECT_DOUBLE_EQ(matrix_norm(2, A, 3), std::sqrt(27.0));
}

TEST(MatrixNormDeathTest, UnknownTypeEndsTheCall) {
  const double A[4] = {5, 1, 0, 1};
  // The death test runs the call in a child process and matches its stderr against a regular
  // expression, hence the escaped parentheses. It relies on ozmirel_error() printing there before
  // it aborts.
  EXPECT_DEATH(matrix_norm(2, A, 4), "Function matrix_norm\\(\\), wrong value for type");
}

TEST(Printers, FormatsRowByRow) {
  // Captured output accumulates across calls, so the buffer is cleared before each printer is
  // checked.
  test_host_reset();
  // Storage is column-major, so printing by rows reorders 1, 3, 2, 4 into 1, 2 and 3, 4.
  // printVec() below reads the same array in storage order and prints 1, 3.
  const double A[4] = {1, 3, 2, 4};  // rows (1, 2) and (3, 4)
  printMat(2, 2, A);
  EXPECT_EQ(test_host_output(),
            "\n1.00e+00 \t2.00e+00 \t\n3.00e+00 \t4.00e+00 \t\n");
  test_host_reset();
  const int B[2] = {-1, 7};
  printMatInt(1, 2, B);
  EXPECT_EQ(test_host_output(), "\n-1 \t7 \t\n");
  test_host_reset();
  printVec(2, A);
  EXPECT_EQ(test_host_output(), "\n1.00e+00 \t3.00e+00 \t\n");
  test_host_reset();
  // With no rows only the leading newline remains, even though three columns are requested.
  printMat(0, 3, A);
  EXPECT_EQ(test_host_output(), "\n");
}

}  // namespace
