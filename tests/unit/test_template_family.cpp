// The template family (problems/_template), which a new family is copied
// from: its table keeps the hook contract, and its solves reach closed forms
// (C = -J: the minimum -n^2 at X = J; an odd cycle's max-cut cost: the
// max-cut relaxation's value) with the iterates of ozmirel's max-cut family
// on the same cost.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adm/adm.h"
#include "problems/_template/tmpl.h"
#include "problems/maxcut/maxcut.h"
#include "hook_contract.h"
#include "test_host.h"
#include "test_util.h"

namespace {

SolverOpts converging_opts() {
  SolverOpts o;
  solver_opts_defaults(&o);
  o.mxitr = 20000;
  o.max_mu_itr = 10;
  o.rmu = 0.5;
  o.ftol = 1e-8;
  o.bound = 1;
  return o;
}

TEST(HookTables, TemplateContract) {
  for (int n : {1, 2, 7}) {
    TmplCtx ctx = {n, nullptr, 1.0, 0.0};  // the operators need no cost
    expect_hook_contract("tmpl", &kTmplOps, &ctx, n, n);
  }
  EXPECT_EQ(kTmplOps.has_Z, 0);
  EXPECT_TRUE(kTmplOps.bound_value != nullptr);
}

TEST(TemplateFamily, CheckNamesTheFirstAsymmetricPair) {
  const double C[4] = {1, 2, 3, 4};  // C(1,2) = 3, C(2,1) = 2
  char buf[128];
  EXPECT_STREQ(check_tmpl_cost(2, C, buf, sizeof buf),
               "C must be symmetric: C(1,2) = 3 but C(2,1) = 2.");
  const double D[4] = {1, 2, 2, 4};
  EXPECT_EQ(check_tmpl_cost(2, D, buf, sizeof buf), nullptr);
}

TEST(TemplateFamily, MinusAllOnesReachesMinusNSquared) {
  const int n = 4;
  Mat C((size_t)n * n, -1.0), X((size_t)n * n, 0.0), S((size_t)n * n);
  for (int i = 0; i < n; ++i) X[i + n * i] = 1.0;
  std::vector<double> y(n);
  SolverOpts o = converging_opts();
  SolveInfo info;
  tmpl_solve(n, C.data(), &o, X.data(), S.data(), y.data(), &info);
  EXPECT_STREQ(solve_exit_text(info.exit), "optimal");
  EXPECT_NEAR(info.pobj, -16.0, 1e-6);
  EXPECT_LE(info.bound, -16.0 + 1e-12);
  EXPECT_GT(info.bound, -16.0 - 1e-5);
}

TEST(TemplateFamily, MaxcutCostGivesMaxcutsIterates) {
  const int n = 7;
  Mat W((size_t)n * n, 0.0), C((size_t)n * n);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    W[i + (size_t)n * j] = W[j + (size_t)n * i] = 1.0;
  }
  maxcut::FormCost(n, W.data(), C.data());
  Mat X1((size_t)n * n, 0.0), S1((size_t)n * n), X2, S2((size_t)n * n);
  for (int i = 0; i < n; ++i) X1[i + n * i] = 1.0;
  X2 = X1;
  std::vector<double> y1(n), y2(n);
  SolverOpts o1 = converging_opts(), o2 = converging_opts();
  SolveInfo a, b;
  tmpl_solve(n, C.data(), &o1, X1.data(), S1.data(), y1.data(), &a);
  maxcut_solve(n, W.data(), &o2, X2.data(), S2.data(), y2.data(), &b);
  const double want = n / 2.0 * (1 + std::cos(M_PI / n));
  EXPECT_NEAR(-a.pobj, want, 1e-6 * want);
  EXPECT_EQ(a.itr, b.itr);
  EXPECT_EQ(a.pobj, b.pobj);
  EXPECT_EQ(X1, X2);
  EXPECT_EQ(y1, y2);
}

}  // namespace
