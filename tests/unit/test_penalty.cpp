// The penalty rule of our own (mu_rule 1): band, wait, step limits, direction,
// non-finite ratios; and end to end, that it converges and that its parameters
// do nothing under mu_rule 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "adm/penalty.h"
#include "problems/theta/theta.h"
#include "test_util.h"

namespace {

SolverOpts rule1() {
  SolverOpts o;
  solver_opts_defaults(&o);
  o.mu_rule = 1;
  o.mu = 1.0;
  o.rmu = 0.5;
  o.mu_min = 1e-4;
  o.mu_max = 1e4;
  o.mu_target = 1.0;
  o.mu_band = 10.0;
  o.mu_wait = 5;
  o.mu_smooth = 0.2;
  return o;
}

// Feeds a constant ratio pinf/dinf for `steps` iterations; returns the
// iterations (1-based) at which mu moved.
std::vector<int> feed(SolverOpts* o, PenaltyState* st, double pinf, double dinf, int steps) {
  std::vector<int> moved;
  for (int t = 1; t <= steps; ++t) {
    const double before = o->mu;
    penalty_adapt(o, pinf, dinf, st);
    if (o->mu != before) moved.push_back(t);
  }
  return moved;
}

TEST(PenaltyRule, InsideTheBandMuNeverMoves) {
  for (double ratio : {0.11, 0.5, 1.0, 3.0, 9.9}) {
    SolverOpts o = rule1();
    PenaltyState st;
    penalty_start(&st);
    EXPECT_TRUE(feed(&o, &st, ratio, 1.0, 200).empty()) << "ratio " << ratio;
    EXPECT_EQ(o.mu, 1.0);
  }
}

TEST(PenaltyRule, MovesAfterTheWaitByAtMostOneOverRmuAndThenWaitsAgain) {
  SolverOpts o = rule1();
  PenaltyState st;
  penalty_start(&st);
  // log(1e3) = 6.9 against a band of log(10) = 2.3: the smoothed value starts at
  // the first ratio, so the first move comes with the wait, by the cap 1/rmu = 2.
  const std::vector<int> moved = feed(&o, &st, 1e3, 1.0, 12);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0], 5);
  EXPECT_EQ(moved[1], 10);
  EXPECT_DOUBLE_EQ(o.mu, 4.0);
  // the average is shifted by each applied factor: 6.9 - 2 log 2, plus smoothing
  // toward 6.9 in the steps between
  EXPECT_LT(st.s, std::log(1e3));
  EXPECT_GT(st.s, std::log(1e3) - 2 * std::log(2.0));
}

TEST(PenaltyRule, DirectionAndBounds) {
  struct Case {
    const char* why;
    double pinf, dinf, rmu, mu0, want;
  };
  const Case cases[] = {
      {"pinf far above dinf raises mu, by 1/rmu at most", 1.0, 1e-4, 0.5, 1.0, 2.0},
      {"pinf far below dinf lowers mu, by rmu at most", 1e-4, 1.0, 0.5, 1.0, 0.5},
      {"an excess below the cap moves by the excess", 15.0, 1.0, 0.01, 1.0, 15.0},
      {"mu_max caps an increase", 1.0, 1e-4, 0.5, 9e3, 1e4},
      {"mu_min floors a decrease", 1e-4, 1.0, 0.5, 1.5e-4, 1e-4},
  };
  for (const Case& c : cases) {
    SolverOpts o = rule1();
    o.mu = c.mu0;
    o.mu_wait = 1;
    o.rmu = c.rmu;
    PenaltyState st;
    penalty_start(&st);
    penalty_adapt(&o, c.pinf, c.dinf, &st);
    EXPECT_NEAR(o.mu, c.want, 1e-12 * c.want) << c.why;
  }
}

TEST(PenaltyRule, RatiosThatAreNotFinitePositiveChangeNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  for (auto pd : std::vector<std::pair<double, double>>{{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0},
                                                        {inf, 1.0}, {std::nan(""), 1.0}}) {
    SolverOpts o = rule1();
    o.mu_wait = 1;
    PenaltyState st;
    penalty_start(&st);
    feed(&o, &st, pd.first, pd.second, 10);
    EXPECT_EQ(o.mu, 1.0);
    EXPECT_EQ(st.primed, 0);
  }
}

// The 5-cycle: theta = sqrt(5).
SolveInfo solve_c5(const SolverOpts& opts, Mat* Xout) {
  const int n = 5, m = 6;
  double E[10] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 5};
  SolverOpts o = opts;
  Mat X(25, 0.0), S(25, 0.0);
  std::vector<double> y(m, 0.0);
  for (int i = 0; i < n; ++i) X[i + 5 * i] = 1.0 / n;
  SolveInfo info;
  theta_solve(n, m, E, &o, X.data(), S.data(), y.data(), &info);
  if (Xout) *Xout = X;
  return info;
}

TEST(PenaltyRule, ConvergesOnTheFiveCycle) {
  SolverOpts o = rule1();
  o.ftol = 1e-8;
  o.mxitr = 5000;
  o.mu_wait = 20;
  o.mu_smooth = 0.05;
  const SolveInfo info = solve_c5(o, nullptr);
  EXPECT_EQ(info.exit, kExitOptimal);
  EXPECT_NEAR(-info.pobj, std::sqrt(5.0), 1e-6);
}

TEST(PenaltyRule, ItsParametersDoNothingUnderTheStandardRule) {
  SolverOpts a;
  solver_opts_defaults(&a);
  a.ftol = 1e-7;
  a.max_mu_itr = 10;
  a.mxitr = 300;
  SolverOpts b = a;
  b.mu_target = 0.1;
  b.mu_band = 3.0;
  b.mu_wait = 7;
  b.mu_smooth = 0.5;
  Mat Xa, Xb;
  const SolveInfo ia = solve_c5(a, &Xa), ib = solve_c5(b, &Xb);
  EXPECT_EQ(ia.itr, ib.itr);
  EXPECT_EQ(ia.pobj, ib.pobj);
  EXPECT_EQ(ia.dobj, ib.dobj);
  for (int k = 0; k < 25; ++k) EXPECT_EQ(Xa[k], Xb[k]);
}

}  // namespace
