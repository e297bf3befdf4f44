// Scaling the cost of BIQ and FAP by a positive factor t: the scaled problem
// the iteration sees is the same, so the iterates, the exit and the count do
// not change, and the value and the bound are t times as large. For powers of
// two every step is exact and the runs agree bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "problems/biq/biq.h"
#include "problems/fap/fap.h"
#include "test_host.h"
#include "test_util.h"

namespace {

// The recommended set of the front door for these families, at ftol 1e-6.
SolverOpts recommended(int max_mu_itr, double rmu) {
  SolverOpts o;
  solver_opts_defaults(&o);
  o.mxitr = 50000;
  o.max_mu_itr = max_mu_itr;
  o.rmu = rmu;
  o.mu_min = 1e-4;
  o.mu_max = 1e4;
  o.ftol = 1e-6;
  o.max_itr_stag_lev1 = o.max_itr_stag_lev2 = o.max_itr_stag_lev3 = 5000;
  o.proj = 2;
  o.accel = 1;
  o.accel_mem = 5;
  o.bound = 1;
  o.bound_tol = 5e-6;
  return o;
}

struct ScaledRun {
  SolveInfo info;
  Mat X;
  std::vector<double> y;
};

ScaledRun run_biq(const Mat& C0, double t) {
  const int n = 9;
  Mat C(C0);
  for (double& c : C) c *= t;
  ScaledRun r;
  r.X.assign((size_t)n * n, 0.0);
  for (int i = 0; i < n; ++i) r.X[i + n * i] = 1.0;
  Mat S((size_t)n * n), Z((size_t)n * n);
  r.y.assign(n, 0.0);
  SolverOpts o = recommended(200, 0.3);
  biq_solve(n, C.data(), &o, r.X.data(), S.data(), r.y.data(), Z.data(), &r.info);
  return r;
}

ScaledRun run_fap(const Mat& C0, double t) {
  const int n = 7, k = 3;
  Mat C(C0);
  for (double& c : C) c *= t;
  // (1,2) (2,3) equalities; (1,3) (3,4) (4,5) (5,6) (6,7) (1,7) inequalities
  const double pairs[8] = {8, 16, 15, 24, 32, 40, 48, 43};
  ScaledRun r;
  r.X.assign((size_t)n * n, 0.0);
  for (int i = 0; i < n; ++i) r.X[i + n * i] = 1.0;
  Mat S((size_t)n * n);
  r.y.assign(n + 8, 0.0);
  SolverOpts o = recommended(10, 0.5);
  fap_solve(n, 2, 6, k, C.data(), pairs, &o, r.X.data(), S.data(), r.y.data(), &r.info);
  return r;
}

void expect_scaled(const ScaledRun& base, const ScaledRun& r, double t, bool exact, const char* what) {
  SCOPED_TRACE(::testing::Message() << what << ", factor " << t);
  EXPECT_EQ(r.info.exit, kExitOptimal);
  EXPECT_EQ(r.info.exit, base.info.exit);
  if (exact) {
    EXPECT_EQ(r.info.itr, base.info.itr);
    EXPECT_EQ(r.X, base.X);
    EXPECT_EQ(r.info.pobj, t * base.info.pobj);
    EXPECT_EQ(r.info.bound, t * base.info.bound);
  } else {
    EXPECT_NEAR(r.info.itr, base.info.itr, 0.1 * base.info.itr + 5);
    EXPECT_NEAR(r.info.pobj / t, base.info.pobj, 1e-5 * std::fabs(base.info.pobj));
    EXPECT_LE(r.info.bound / t, base.info.pobj + 1e-5 * std::fabs(base.info.pobj));
    EXPECT_NEAR(r.info.bound / t, base.info.bound, 1e-5 * std::fabs(base.info.bound));
  }
}

const double kPowers[] = {0x1p-500, 0x1p-40, 0x1p40, 0x1p490};
const double kOthers[] = {1e-150, 1e-12, 1e-6, 3.0, 1e6, 1e12, 1e150};

TEST(CostScale, BiqIteratesDoNotDependOnTheScale) {
  Mat C0 = random_matrix(9, 21);
  for (double& c : C0) c = std::round(100 * c);
  for (int i = 0; i < 9; ++i) C0[8 + 9 * i] = C0[i + 9 * 8] = 0.0;  // no linear term
  const ScaledRun base = run_biq(C0, 1.0);
  ASSERT_EQ(base.info.exit, kExitOptimal);
  for (double t : kPowers) expect_scaled(base, run_biq(C0, t), t, true, "biq");
  for (double t : kOthers) expect_scaled(base, run_biq(C0, t), t, false, "biq");
}

TEST(CostScale, FapIteratesDoNotDependOnTheScale) {
  Mat C0 = random_matrix(7, 5);
  for (double& c : C0) c = std::round(10 * (c + 1));  // weights 0..20
  const ScaledRun base = run_fap(C0, 1.0);
  ASSERT_EQ(base.info.exit, kExitOptimal);
  for (double t : kPowers) expect_scaled(base, run_fap(C0, t), t, true, "fap");
  for (double t : kOthers) expect_scaled(base, run_fap(C0, t), t, false, "fap");
}

}  // namespace
