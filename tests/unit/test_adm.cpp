// The iteration's rules: mu adaptation, stopping, numbering, print lines and
// work memory, driven through the theta problem.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "adm/adm_core.h"
#include "problems/theta/theta.h"
#include "test_host.h"
#include "test_util.h"

namespace {

SolverOpts defaults() {
  SolverOpts o;
  solver_opts_defaults(&o);
  return o;
}

TEST(MuRule, CountersAndBounds) {
  struct Step {
    double ratio;
    double want_mu;
  };
  struct Case {
    const char* why;
    int max_mu_itr;
    double mu0;
    std::vector<Step> steps;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"defaults: a decrease is clamped back to mu_min", 0, 1.0, {{1.0, 1.0}, {0.5, 1.0}}},
      {"defaults: an increase divides by rmu, capped at mu_max",
       0,
       1.0,
       {{1.5, 10.0}, {2.0, 100.0}, {3.0, 100.0}, {0.1, 10.0}}},
      {"ratio exactly 1 asks for a smaller mu", 0, 50.0, {{1.0, 5.0}}},
      {"start below mu_min is raised by the first decrease", 0, 0.01, {{0.5, 1.0}}},
      {"start above mu_max is lowered by the first increase", 0, 1e4, {{5.0, 100.0}}},
      {"0/0 changes nothing", 0, 10.0, {{nan, 10.0}, {nan, 10.0}}},
      {"max_mu_itr 2: only the third consecutive request acts",
       2,
       1.0,
       {{2.0, 1.0}, {2.0, 1.0}, {2.0, 10.0}, {2.0, 10.0}}},
      {"a request the other way restarts the count",
       2,
       1.0,
       {{2.0, 1.0}, {2.0, 1.0}, {0.5, 1.0}, {2.0, 1.0}, {2.0, 1.0}, {2.0, 10.0}}},
  };
  for (const Case& c : cases) {
    SolverOpts o = defaults();
    o.max_mu_itr = c.max_mu_itr;
    o.mu = c.mu0;
    MuCounters k = {0, 0};
    for (size_t s = 0; s < c.steps.size(); ++s) {
      adm_adapt_mu(&o, c.steps[s].ratio, &k);
      EXPECT_DOUBLE_EQ(o.mu, c.steps[s].want_mu) << c.why << ", step " << s;
    }
  }
}

TEST(MuRule, DeadZoneBetweenThresholdsKeepsCounters) {
  SolverOpts o = defaults();
  o.delta_mu_l = 0.5;
  o.delta_mu_u = 2.0;
  o.max_mu_itr = 1;
  MuCounters k = {0, 0};
  adm_adapt_mu(&o, 3.0, &k);  // inc = 1
  adm_adapt_mu(&o, 1.0, &k);  // dead zone: inc stays 1
  EXPECT_EQ(k.inc, 1);
  adm_adapt_mu(&o, 3.0, &k);  // inc = 2 > 1: increase
  EXPECT_DOUBLE_EQ(o.mu, 10.0);
}

// mu_settle 2: every move against the last one doubles max_mu_itr + 1, so the
// requests needed for a move grow 2, 2, 4, 8, ... and mu ends up fixed.
TEST(MuRule, SettlingGrowsThePatienceOnEachReversal) {
  SolverOpts o = defaults();
  o.max_mu_itr = 1;
  o.rmu = 0.5;
  o.mu_min = 1e-6;
  o.mu_max = 1e6;
  o.mu_settle = 2.0;
  MuCounters k = {0, 0, 0, 1.0};
  // requests until mu moves, alternating direction; the first two moves go up
  auto requests_until_move = [&](double ratio) {
    const double mu0 = o.mu;
    int count = 0;
    while (o.mu == mu0 && count < 100) {
      adm_adapt_mu(&o, ratio, &k);
      ++count;
    }
    return count;
  };
  EXPECT_EQ(requests_until_move(4.0), 2);
  EXPECT_EQ(requests_until_move(4.0), 2);   // same direction: no growth
  EXPECT_EQ(requests_until_move(0.25), 2);  // reversal: the next need 4
  EXPECT_EQ(requests_until_move(4.0), 4);   // reversal: then 8
  EXPECT_EQ(requests_until_move(0.25), 8);
  EXPECT_EQ(requests_until_move(0.25), 16);  // same direction keeps 16
  EXPECT_DOUBLE_EQ(k.factor, 8.0);
  // mu_settle 1 is the standard rule: two requests for every move
  o.mu_settle = 1.0;
  EXPECT_EQ(requests_until_move(4.0), 2);
  EXPECT_EQ(requests_until_move(0.25), 2);
}

// The 5-cycle with the ADM settings that converge on small graphs.
struct Cycle5 {
  int n = 5, m = 6;
  double E[10] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 5};
  Mat X, S;
  std::vector<double> y;
  SolveInfo info;
  void solve(SolverOpts o) {
    X = Mat(25, 0.0);
    for (int i = 0; i < n; ++i) X[i + 5 * i] = 1.0 / n;
    S = Mat(25, 0.0);
    y = std::vector<double>(m, 0.0);
    theta_solve(n, m, E, &o, X.data(), S.data(), y.data(), &info);
  }
};

SolverOpts converging() {
  SolverOpts o = defaults();
  o.ftol = 1e-7;
  o.max_mu_itr = 10;
  o.mxitr = 5000;
  return o;
}

TEST(Iteration, NoIterationReportsTheStartPoint) {
  for (int mxitr : {0, -1}) {
    Cycle5 c;
    SolverOpts o = defaults();
    o.mxitr = mxitr;
    c.solve(o);
    EXPECT_EQ(c.info.itr, 0);
    EXPECT_EQ(c.info.exit, kExitMaxIter);
    EXPECT_STREQ(solve_exit_text(c.info.exit), "exceed max iteration");
    EXPECT_EQ(c.info.dinf, 1.0);
    EXPECT_EQ(c.info.dobj, 0.0);
    EXPECT_DOUBLE_EQ(c.info.pobj, -1.0);  // minus the sum of eye(5)/5
    EXPECT_DOUBLE_EQ(c.info.gap, 0.5);
    EXPECT_NEAR(c.info.pinf, 0.0, 1e-15);  // X0 is feasible
    for (double s : c.S) EXPECT_EQ(s, 0.0);
    for (double v : c.y) EXPECT_EQ(v, 0.0);
  }
}

TEST(Iteration, LooseToleranceStopsAfterOneIteration) {
  Cycle5 c;
  SolverOpts o = defaults();
  o.ftol = 1e10;
  c.solve(o);
  EXPECT_EQ(c.info.itr, 1);
  EXPECT_EQ(c.info.exit, kExitOptimal);
}

TEST(Iteration, RunsToTheLimitAndCountsIt) {
  Cycle5 c;
  SolverOpts o = defaults();
  o.mxitr = 7;
  o.ftol = 0.0;
  c.solve(o);
  EXPECT_EQ(c.info.itr, 7);
  EXPECT_EQ(c.info.exit, kExitMaxIter);
}

TEST(Iteration, ConvergesOnTheFiveCycle) {
  Cycle5 c;
  c.solve(converging());
  EXPECT_EQ(c.info.exit, kExitOptimal);
  EXPECT_NEAR(-c.info.pobj, std::sqrt(5.0), 1e-5 * std::sqrt(5.0));
  EXPECT_NEAR(-c.info.dobj, std::sqrt(5.0), 1e-5 * std::sqrt(5.0));
  EXPECT_LE(c.info.gap, 1e-7);
  EXPECT_LE(c.info.pinf, 1e-7);
  EXPECT_LE(c.info.dinf, 1e-7);
  EXPECT_NEAR(c.y[5], c.info.dobj, 1e-12 * std::fabs(c.info.dobj));
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(c.X[i + 5 * j], c.X[j + 5 * i]);
      EXPECT_EQ(c.S[i + 5 * j], c.S[j + 5 * i]);
    }
}

// A stop by a stagnation test says so: it happens with errmax above ftol.
TEST(Iteration, StagnationStopIsNotReportedAsOptimal) {
  Cycle5 c;
  SolverOpts o = defaults();  // cycling mu: errmax does not settle
  o.ftol = 1e-3;
  o.max_itr_stag_lev1 = 0;
  o.max_itr_stag_lev2 = 0;
  o.max_itr_stag_lev3 = 0;
  o.mxitr = 1000;
  c.solve(o);
  EXPECT_EQ(c.info.exit, kExitStagnated);
  EXPECT_STREQ(solve_exit_text(c.info.exit), "stagnated");
  EXPECT_GT(std::fmax(c.info.gap, std::fmax(c.info.pinf, c.info.dinf)), o.ftol);
  EXPECT_LT(c.info.itr, 1000);
}

// Work memory is taken once per call: the count does not grow with the
// number of iterations, and everything taken is given back.
TEST(Iteration, AllocationsDoNotGrowWithIterations) {
  long counts[2];
  const int limits[2] = {1, 300};
  for (int t = 0; t < 2; ++t) {
    Cycle5 c;
    SolverOpts o = defaults();
    o.mxitr = limits[t];
    o.ftol = 0.0;
    test_host_reset();
    c.solve(o);
    EXPECT_EQ(c.info.itr, limits[t]);
    counts[t] = test_host_counts().callocs;
    EXPECT_EQ(test_host_counts().frees, counts[t]);
  }
  EXPECT_GT(counts[0], 0);
  EXPECT_EQ(counts[0], counts[1]);
}

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(PrintLines, StartAndIterationFormats) {
  Cycle5 c;
  SolverOpts o = defaults();
  o.mxitr = 3;
  o.ftol = 0.0;
  o.record = 1;
  test_host_reset();
  c.solve(o);
  const std::vector<std::string> lines = lines_of(test_host_output());
  ASSERT_EQ(lines.size(), 4u);
  const std::string e = "[-+]?[0-9]\\.[0-9]{2}e[-+][0-9]{2}";
  const std::string s = "[-+][0-9]\\.[0-9]{2}e[-+][0-9]{2}";
  const std::regex start("   0   1\\.00e\\+00   -1\\.00e\\+00   \\+0\\.00e\\+00   \\+5\\.00e-01   " +
                         e + "   \\+1\\.00e\\+00     0 \\(1\\)");
  EXPECT_TRUE(std::regex_match(lines[0], start)) << lines[0];
  const std::regex iter("   [123]   " + e + "   " + s + "   " + s + "   " + s + "   " + e +
                        "   " + s + "  [ 0-9]{3}[0-9] \\([01]\\) \\(" + e + ",   " + s +
                        "\\)  [ 0-9]{3}[0-9]");
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(std::regex_match(lines[k], iter)) << lines[k];
  // iteration 1 shows the start value of best (max of gap, pinf, dinf = 1) and nstag 0
  EXPECT_NE(lines[1].find("(1.00e+00,"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[1].substr(lines[1].size() - 4), "   0");
}

TEST(PrintLines, RecordZeroPrintsNothing) {
  Cycle5 c;
  SolverOpts o = defaults();
  o.mxitr = 3;
  test_host_reset();
  c.solve(o);
  EXPECT_EQ(test_host_output(), "");
}

// The dual residual walks blocks of rows column by column from n = 512 on; its
// sum must still be the row-major one, to the last bit, with and without Z and
// for a constant and a matrix cost.
TEST(DualResidual, BlockedWalkSumsInRowOrder) {
  for (int n : {5, 511, 512, 517, 600}) {
    const Mat A = random_matrix(n, 1), S = random_matrix(n, 2), Z = random_matrix(n, 3),
              C = random_matrix(n, 4);
    std::vector<double> scratch(8 * (size_t)n);
    for (int variant = 0; variant < 4; ++variant) {
      const bool with_z = variant & 1, matrix_cost = variant & 2;
      const ScaledCost cost = {-0.25, matrix_cost ? C.data() : nullptr};
      double s = 0.0;
      for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
          const size_t k = i + (size_t)n * j;
          const double c = matrix_cost ? C[k] : -0.25;
          const double R = with_z ? A[k] + Z[k] + S[k] - c : A[k] + S[k] - c;
          s += (i == j) ? R * R : 2 * (R * R);
        }
      EXPECT_EQ(dual_residual_norm(n, cost, A.data(), with_z ? Z.data() : nullptr, S.data(),
                                   scratch.data()),
                std::sqrt(s))
          << "n " << n << " variant " << variant;
    }
  }
}

}  // namespace
