// Theta-plus operators, hook-table contract and work memory.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adm/adm_core.h"
#include "kernel/ozmirel_util.h"
#include "problems/thetaplus/thetaplus.h"
#include "test_host.h"
#include "hook_contract.h"
#include "test_util.h"

namespace {

// 5-cycle plus a chord on 6 vertices, column-major 6-by-2.
const double kGraphE[12] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 4};

TEST(HookTables, ThetaPlusContract) {
  const int n = 6;
  int idx[6];
  build_edge_index(n, 6, kGraphE, idx);
  ThetaCtx ctx;
  theta_ctx_init(&ctx, n, 7, idx);
  expect_hook_contract("thetaplus", &kThetaPlusOps, &ctx, n, 7);
  EXPECT_EQ(kThetaPlusOps.itr0, 0);
  EXPECT_EQ(kThetaPlusOps.stag_factor3, 1000.0);
  EXPECT_EQ(kThetaPlusOps.has_Z, 1);
  EXPECT_TRUE(kThetaPlusOps.correct_y == nullptr);
}

// A(S + Z) is A(S) + A(Z) with A the theta operator, duplicates read twice;
// only the upper triangle of S and Z is read.
TEST(ThetaPlusOperators, ASZIsAOfTheSum) {
  const int n = 5, m = 4;
  const int idx[3] = {0 + 5 * 1, 2 + 5 * 4, 0 + 5 * 1};  // edge (1,2) listed twice
  Mat S = random_matrix(n, 7), Z = random_matrix(n, 8), SZ((size_t)n * n);
  for (size_t k = 0; k < SZ.size(); ++k) SZ[k] = S[k] + Z[k];
  std::vector<double> r(m), want(m);
  thetaplus::ComputeASZ(n, m, S.data(), Z.data(), idx, r.data());
  theta::ComputeAX(n, m, SZ.data(), idx, want.data());
  for (int k = 0; k < m; ++k) EXPECT_NEAR(r[k], want[k], 1e-15) << k;
  EXPECT_EQ(r[0], r[2]);
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) S[i + n * j] = Z[i + n * j] = 1e30;  // lower junk
  std::vector<double> r2(m);
  thetaplus::ComputeASZ(n, m, S.data(), Z.data(), idx, r2.data());
  EXPECT_EQ(r, r2);
}

// W from the closed form c - ATy - Z - mu X, sign by flag, on the upper triangle;
// the lower triangle of W is left alone.
TEST(ThetaPlusOperators, WWithZ) {
  const int n = 4;
  const double c = -0.2, mu = 0.7;
  const Mat ATy = random_matrix(n, 1), X = random_matrix(n, 2), Z = random_matrix(n, 3);
  for (int flag = 0; flag <= 1; ++flag) {
    Mat W((size_t)n * n, 42.0), Wwork((size_t)n * n, 42.0);
    form_W(n, ScaledCost{c, nullptr}, ATy.data(), Z.data(), mu, X.data(), W.data(), Wwork.data(), flag);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const size_t k = i + (size_t)n * j;
        const double v = c - ATy[k] - Z[k] - mu * X[k];
        if (i <= j) {
          EXPECT_NEAR(W[k], flag ? v : -v, 1e-15);
          EXPECT_EQ(W[k], Wwork[k]);
        } else {
          EXPECT_EQ(W[k], 42.0);
        }
      }
  }
}

SolveInfo solve_c5(SolverOpts o, std::vector<double>* Zout = nullptr) {
  const int n = 5, m = 6;
  const double E[10] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 5};
  Mat X((size_t)n * n, 0.0), S((size_t)n * n), Z((size_t)n * n);
  for (int i = 0; i < n; ++i) X[i + n * i] = 0.2;
  std::vector<double> y(m);
  SolveInfo info;
  thetaplus_solve(n, m, E, &o, X.data(), S.data(), y.data(), Z.data(), &info);
  if (Zout) *Zout = Z;
  return info;
}

TEST(ThetaPlusSolve, C5ValueAndNonnegativeZ) {
  SolverOpts o;
  solver_opts_defaults(&o);
  o.ftol = 1e-7;
  o.max_mu_itr = 10;
  o.mxitr = 5000;
  std::vector<double> Z;
  const SolveInfo info = solve_c5(o, &Z);
  EXPECT_EQ(info.exit, kExitOptimal);
  EXPECT_NEAR(-info.pobj, std::sqrt(5.0), 1e-5 * std::sqrt(5.0));
  for (double z : Z) EXPECT_GE(z, 0.0);
}

// Work memory is taken once per call, whatever the number of iterations.
TEST(ThetaPlusSolve, AllocationsDoNotGrowWithIterations) {
  long counts[2];
  const int limits[2] = {1, 300};
  for (int t = 0; t < 2; ++t) {
    SolverOpts o;
    solver_opts_defaults(&o);
    o.mxitr = limits[t];
    o.ftol = 0.0;
    test_host_reset();
    const SolveInfo info = solve_c5(o);
    EXPECT_EQ(info.itr, limits[t]);
    counts[t] = test_host_counts().callocs;
    EXPECT_EQ(test_host_counts().frees, counts[t]);
  }
  EXPECT_GT(counts[0], 0);
  EXPECT_EQ(counts[0], counts[1]);
}

}  // namespace
