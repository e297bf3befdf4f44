// Max-cut operators, cost and scaling, hook-table contract, the certified
// bound on a closed form, and a solve of the 5-cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adm/adm.h"
#include "adm/bound.h"
#include "kernel/ozmirel_util.h"
#include "problems/maxcut/maxcut.h"
#include "test_host.h"
#include "hook_contract.h"
#include "test_util.h"

namespace {

// Weights of the n-cycle.
Mat cycle(int n) {
  Mat W((size_t)n * n, 0.0);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    W[i + (size_t)n * j] = W[j + (size_t)n * i] = 1.0;
  }
  return W;
}

TEST(HookTables, MaxcutContract) {
  for (int n : {1, 2, 7}) {
    MaxcutCtx ctx = {n, nullptr, 1.0, 0.0};  // the operators need no cost
    expect_hook_contract("maxcut", &kMaxcutOps, &ctx, n, n);
  }
  EXPECT_EQ(kMaxcutOps.itr0, 0);
  EXPECT_EQ(kMaxcutOps.has_Z, 0);
  EXPECT_TRUE(kMaxcutOps.bound_value != nullptr);
}

// C = -L/4 (the diagonal of W ignored); sigma = ||C||_F; C_s = C / sigma;
// compute_ATy touches the diagonal only.
TEST(MaxcutOperators, CostScalingAndATy) {
  const int n = 6;
  Mat W = random_matrix(n, 5);
  for (int i = 0; i < n; ++i) W[i + n * i] = 7.0;  // ignored
  Mat C((size_t)n * n);
  maxcut::FormCost(n, W.data(), C.data());
  double fro = 0.0;
  for (int j = 0; j < n; ++j) {
    double deg = 0.0;
    for (int i = 0; i < n; ++i)
      if (i != j) {
        EXPECT_EQ(C[i + n * j], W[i + n * j] / 4);
        deg += W[i + n * j];
      }
    EXPECT_NEAR(C[j + n * j], -deg / 4, 1e-15);
  }
  for (double c : C) fro += c * c;
  MaxcutCtx ctx = {n, C.data(), 0.0, 0.0};
  AdmConstants k;
  const Mat unscaled = C;
  kMaxcutOps.setup(&ctx, &k);
  EXPECT_NEAR(k.sigma, std::sqrt(fro), 1e-14 * k.sigma);
  EXPECT_EQ(k.gap_unit, k.sigma);
  EXPECT_DOUBLE_EQ(k.nb, 1 + std::sqrt((double)n));
  for (int p = 0; p < n * n; ++p) EXPECT_DOUBLE_EQ(C[p], unscaled[p] / k.sigma);
  EXPECT_GT(ctx.cost_err, 0.0);
  EXPECT_LT(ctx.cost_err, 1e-13);
  std::vector<double> y(n);
  for (int i = 0; i < n; ++i) y[i] = i + 0.5;
  Mat M((size_t)n * n, -3.0);
  maxcut::ComputeATy(n, y.data(), M.data());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) EXPECT_EQ(M[i + n * j], i == j ? y[i] : -3.0);
}

// A closed form: the n-cycle, n odd, has the SDP value
// n/2 (1 + cos(pi/n)); a solve reaches it "optimal" and its certified bound
// (on min <C, X> = -value) lies below -value by little.
TEST(MaxcutSolve, OddCyclesAtTheirClosedForm) {
  for (int n : {5, 9}) {
    const Mat W = cycle(n);
    Mat X((size_t)n * n, 0.0), S((size_t)n * n);
    for (int i = 0; i < n; ++i) X[i + n * i] = 1.0;
    std::vector<double> y(n);
    SolverOpts o;
    solver_opts_defaults(&o);
    o.mxitr = 20000;
    o.max_mu_itr = 10;
    o.rmu = 0.5;
    o.ftol = 1e-8;
    o.bound = 1;
    SolveInfo info;
    maxcut_solve(n, W.data(), &o, X.data(), S.data(), y.data(), &info);
    const double want = n / 2.0 * (1 + std::cos(M_PI / n));
    EXPECT_STREQ(solve_exit_text(info.exit), "optimal") << n;
    EXPECT_NEAR(-info.pobj, want, 1e-6 * want) << n;
    EXPECT_LE(info.bound, -want) << n;
    EXPECT_GT(info.bound, -want - 1e-5 * want) << n;
  }
}

}  // namespace
