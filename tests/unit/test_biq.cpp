// BIQ operators, scaling, hook-table contract, numbering and work memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "adm/adm.h"
#include "kernel/ozmirel_util.h"
#include "problems/biq/biq.h"
#include "test_host.h"
#include "hook_contract.h"
#include "test_util.h"

namespace {

TEST(HookTables, BiqContract) {
  for (int n : {1, 2, 7}) {
    BiqCtx ctx = {n, nullptr, nullptr, 1.0};  // the operators need no cost
    expect_hook_contract("biq", &kBiqOps, &ctx, n, n);
  }
  EXPECT_EQ(kBiqOps.itr0, 1);
  EXPECT_EQ(kBiqOps.stag_factor3, 1000.0);
  EXPECT_TRUE(kBiqOps.nonneg_step != nullptr);
  EXPECT_TRUE(kBiqOps.correct_y == nullptr);
}

// Row i of A is c B_i with <B_i, X> = X(i,i) - X(i,n-1): check A against that
// closed form, A(S + Z) against A of the sum, and that c^2 = 2/3.
TEST(BiqOperators, ClosedForms) {
  EXPECT_NEAR(biq::kC * biq::kC, 2.0 / 3.0, 1e-16);
  const int n = 5;
  const Mat X = random_matrix(n, 3), Z = random_matrix(n, 4);
  Mat SZ((size_t)n * n);
  for (size_t k = 0; k < SZ.size(); ++k) SZ[k] = X[k] + Z[k];
  std::vector<double> r(n), v(n), w(n);
  biq::ComputeAX(n, X.data(), r.data());
  for (int i = 0; i < n - 1; ++i)
    EXPECT_DOUBLE_EQ(r[i], biq::kC * (X[i + n * i] - X[i + n * (n - 1)]));
  EXPECT_EQ(r[n - 1], X[n * n - 1]);
  biq::ComputeASZ(n, X.data(), Z.data(), v.data());
  biq::ComputeAX(n, SZ.data(), w.data());
  for (int i = 0; i < n; ++i) EXPECT_NEAR(v[i], w[i], 1e-15);
}

// A^T(y) writes the diagonal and the upper part of the last column only.
TEST(BiqOperators, ATyTouchesDiagonalAndLastColumn) {
  const int n = 4;
  const double y[4] = {1.0, -2.0, 3.0, 5.0};
  Mat M((size_t)n * n, 7.0);
  biq::ComputeATy(n, y, M.data());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const double got = M[i + n * j];
      if (i == j && i < n - 1) EXPECT_DOUBLE_EQ(got, biq::kC * y[i]);
      else if (j == n - 1 && i < n - 1) EXPECT_DOUBLE_EQ(got, -0.5 * biq::kC * y[i]);
      else if (i == n - 1 && j == n - 1) EXPECT_EQ(got, y[n - 1]);
      else EXPECT_EQ(got, 7.0) << i << "," << j;
    }
}

// n = 1: the only row is X(0,0); the factor c is never used.
TEST(BiqOperators, OrderOne) {
  const double X = 2.5, Z = 0.25;
  double r = 0.0, M = 0.0;
  biq::ComputeAX(1, &X, &r);
  EXPECT_EQ(r, 2.5);
  biq::ComputeASZ(1, &X, &Z, &r);
  EXPECT_EQ(r, 2.75);
  const double y = -4.0;
  biq::ComputeATy(1, &y, &M);
  EXPECT_EQ(M, -4.0);
}

// sigma = ||C||_F over both triangles, C_s = C / sigma, nb = 2,
// nc = 1 + ||C_s||_F = 2, gap unit sigma; the caller's C is left alone.
TEST(BiqSetup, ScalesAPrivateCopy) {
  const int n = 4;
  Mat C = random_matrix(n, 9, false);
  const Mat Ccopy = C;
  Mat Cs((size_t)n * n, 0.0);
  BiqCtx ctx = {n, C.data(), Cs.data(), 0.0};
  AdmConstants k;
  kBiqOps.setup(&ctx, &k);
  double fro = 0.0;
  for (double c : C) fro += c * c;
  fro = std::sqrt(fro);
  EXPECT_DOUBLE_EQ(k.sigma, fro);
  EXPECT_EQ(k.gap_unit, k.sigma);
  EXPECT_EQ(k.nb, 2.0);
  EXPECT_DOUBLE_EQ(k.nc, 2.0);
  EXPECT_EQ(k.cost.C, Cs.data());
  for (int p = 0; p < n * n; ++p) EXPECT_DOUBLE_EQ(Cs[p], C[p] / fro);
  EXPECT_EQ(C, Ccopy);
  // pobj = sigma <C_s, X> = <C, X> on the symmetric parts
  const Mat X = random_matrix(n, 10);
  double want = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const double cij = i <= j ? C[i + n * j] : C[j + n * i];
      want += cij * X[i + n * j];
    }
  EXPECT_NEAR(kBiqOps.primal_objective(&ctx, X.data()), want, 1e-12);
}

SolveInfo solve_small(SolverOpts o) {
  // lifted min x'Qx, Q = [-1 2; 2 -1]: binary minimum -1
  const int n = 3;
  const double C[9] = {-1, 2, 0, 2, -1, 0, 0, 0, 0};
  Mat X((size_t)n * n, 0.0), S((size_t)n * n), Z((size_t)n * n);
  for (int i = 0; i < n; ++i) X[i + n * i] = 1.0;
  std::vector<double> y(n);
  SolveInfo info;
  biq_solve(n, C, &o, X.data(), S.data(), y.data(), Z.data(), &info);
  return info;
}

// The start point is number 1: mxitr 1 runs nothing, mxitr k runs k - 1.
TEST(BiqSolve, NumberingFromOne) {
  struct Case {
    int mxitr;
    int want_itr;
  };
  for (Case c : {Case{1, 1}, Case{0, 1}, Case{2, 2}, Case{100, 100}}) {
    SolverOpts o;
    solver_opts_defaults(&o);
    o.ftol = 0.0;
    o.mxitr = c.mxitr;
    o.record = 1;
    test_host_reset();
    const SolveInfo info = solve_small(o);
    EXPECT_EQ(info.itr, c.want_itr);
    EXPECT_EQ(info.exit, kExitMaxIter);
    const std::string& out = test_host_output();
    EXPECT_EQ(out.compare(0, 7, "   1   "), 0);
    EXPECT_EQ((int)std::count(out.begin(), out.end(), '\n'), c.mxitr > 1 ? c.mxitr : 1);
  }
}

// Work memory (C_s included) is taken once per call, whatever the iterations.
TEST(BiqSolve, AllocationsDoNotGrowWithIterations) {
  long counts[2];
  const int limits[2] = {2, 300};
  for (int t = 0; t < 2; ++t) {
    SolverOpts o;
    solver_opts_defaults(&o);
    o.mxitr = limits[t];
    o.ftol = 0.0;
    test_host_reset();
    const SolveInfo info = solve_small(o);
    EXPECT_EQ(info.itr, limits[t]);
    counts[t] = test_host_counts().callocs;
    EXPECT_EQ(test_host_counts().frees, counts[t]);
  }
  EXPECT_GT(counts[0], 0);
  EXPECT_EQ(counts[0], counts[1]);
}

}  // namespace
