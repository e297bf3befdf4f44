// The early ends of a solve: a measure that is not finite, the host's interrupt
// (bound to the stub of test_host.cpp) and the wall-clock limit; none of them
// may change an iterate of a solve it does not stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "adm/adm.h"
#include "adm/solve_guard.h"
#include "problems/biq/biq.h"
#include "problems/theta/theta.h"
#include "problems/thetaplus/thetaplus.h"
#include "test_host.h"
#include "test_util.h"

namespace {

SolverOpts defaults() {
  SolverOpts o;
  solver_opts_defaults(&o);
  return o;
}

// The Petersen graph (theta 4), started from I/n.
struct Petersen {
  int n = 10, m = 16;
  double E[30] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                  2, 3, 4, 5, 1, 6, 7, 8, 9, 10, 8, 9, 10, 6, 7};
  Mat X, S;
  std::vector<double> y;
  SolveInfo info;
  void solve(SolverOpts o, double x0 = 0.1) {
    X = Mat(100, 0.0);
    for (int i = 0; i < n; ++i) X[i + 10 * i] = x0;
    S = Mat(100, 0.0);
    y = std::vector<double>(m, 0.0);
    theta_solve(n, m, E, &o, X.data(), S.data(), y.data(), &info);
  }
};

bool same_bits(const Mat& a, const Mat& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(Guard, ExitTexts) {
  EXPECT_STREQ(solve_exit_text(kExitNumericalFailure), "numerical failure");
  EXPECT_STREQ(solve_exit_text(kExitInterrupted), "interrupted");
  EXPECT_STREQ(solve_exit_text(kExitTimeLimit), "time limit");
}

TEST(Guard, MeasuresFinite) {
  const double inf = HUGE_VAL, nan = std::nan("");
  EXPECT_TRUE(measures_finite(-1e300, 1e300, 0, 0, 1));
  for (int k = 0; k < 5; ++k)
    for (double bad : {nan, inf, -inf}) {
      double v[5] = {1, 2, 3, 4, 5};
      v[k] = bad;
      EXPECT_FALSE(measures_finite(v[0], v[1], v[2], v[3], v[4])) << "measure " << k;
    }
}

// An interrupt at the k-th poll ends the solve after iteration k with exactly
// the iterate that a limit of k iterations gives, and gives back all memory.
TEST(Guard, InterruptEndsWithTheCurrentIterate) {
  SolverOpts o = defaults();
  o.ftol = 0.0;
  o.max_mu_itr = 10;
  for (int k : {1, 7}) {
    Petersen limited, stopped;
    SolverOpts ol = o;
    ol.mxitr = k;
    test_host_reset();
    limited.solve(ol);
    EXPECT_EQ(limited.info.exit, kExitMaxIter);

    SolverOpts os = o;
    os.mxitr = 1000;
    test_host_reset();
    test_host_interrupt_at(k);
    stopped.solve(os);
    EXPECT_EQ(stopped.info.exit, kExitInterrupted);
    EXPECT_EQ(stopped.info.itr, k);
    EXPECT_EQ(test_host_polls(), k);  // once per iteration
    EXPECT_EQ(test_host_counts().frees, test_host_counts().callocs);
    EXPECT_TRUE(same_bits(stopped.X, limited.X)) << k;
    EXPECT_TRUE(same_bits(stopped.S, limited.S)) << k;
    EXPECT_EQ(stopped.info.pobj, limited.info.pobj);
    EXPECT_EQ(stopped.info.dinf, limited.info.dinf);
  }
  test_host_reset();
}

// A generous limit changes nothing: same iterates bit for bit as no limit.
TEST(Guard, UnusedTimeLimitChangesNothing) {
  Petersen free_run, limited;
  SolverOpts o = defaults();
  o.ftol = 1e-7;
  o.max_mu_itr = 10;
  o.mxitr = 300;
  free_run.solve(o);
  o.max_time = 1e9;
  limited.solve(o);
  EXPECT_EQ(limited.info.exit, free_run.info.exit);
  EXPECT_EQ(limited.info.itr, free_run.info.itr);
  EXPECT_TRUE(same_bits(limited.X, free_run.X));
  EXPECT_TRUE(same_bits(limited.S, free_run.S));
  EXPECT_TRUE(same_bits(Mat(limited.y), Mat(free_run.y)));
}

// max_time 0 has passed by the end of the first iteration, also in BIQ (whose
// iterations are numbered from 2); mxitr = INT_MAX is a valid limit.
TEST(Guard, TimeLimitEndsAfterTheIterationThatReachedIt) {
  SolverOpts o = defaults();
  o.max_time = 0.0;
  o.mxitr = INT_MAX;
  o.ftol = -1.0;
  Petersen p;
  p.solve(o);
  EXPECT_EQ(p.info.exit, kExitTimeLimit);
  EXPECT_EQ(p.info.itr, 1);
  EXPECT_TRUE(std::isfinite(p.info.pobj));

  const int n = 4;
  Mat C = random_matrix(n, 3), X(n * n, 0.0), S(n * n), Z(n * n);
  std::vector<double> y(n);
  for (int i = 0; i < n; ++i) X[i + n * i] = 1.0;
  SolveInfo info;
  biq_solve(n, C.data(), &o, X.data(), S.data(), y.data(), Z.data(), &info);
  EXPECT_EQ(info.exit, kExitTimeLimit);
  EXPECT_EQ(info.itr, 2);
}

// A start the arithmetic cannot carry (entries near the largest double)
// overflows in the first iteration: the solve ends there, not at mxitr.
TEST(Guard, OverflowEndsWithNumericalFailure) {
  SolverOpts o = defaults();
  o.mxitr = 5000;
  Petersen p;
  p.solve(o, 1e300);
  EXPECT_EQ(p.info.exit, kExitNumericalFailure);
  EXPECT_EQ(p.info.itr, 1);
  EXPECT_FALSE(measures_finite(p.info.pobj, p.info.dobj, p.info.gap, p.info.pinf, p.info.dinf));
}

// A sparse random graph on n vertices (each pair an edge when a uniform draw in
// [-1, 1] exceeds 0.9) as the plug-in's 2-column edge list; *m = edges + 1.
std::vector<double> sparse_graph(int n, unsigned seed, int* m) {
  std::vector<double> u, v;
  const Mat R = random_matrix(n, seed);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < j; ++i)
      if (R[i + (size_t)n * j] > 0.9) {
        u.push_back(i + 1);
        v.push_back(j + 1);
      }
  *m = (int)u.size() + 1;
  u.insert(u.end(), v.begin(), v.end());
  return u;
}

// The guard is polled between the Newton steps of an iteration, not only after
// it: an interrupt at the first poll inside a Newton iteration ends the solve
// in that iteration, with the iterate finite and no poll after it; theta and
// theta-plus (whose Newton iteration also steps Z). The first such iteration
// is found by counting polls: a first-order iteration polls once.
TEST(Guard, InterruptInsideTheNewtonPhase) {
  const int n = 60;
  int m = 0;
  const std::vector<double> E = sparse_graph(n, 3, &m);
  ASSERT_GT(m, 20);
  SolverOpts o = defaults();
  o.newton = 1;
  o.newton_start = 0;
  for (bool plus : {false, true}) {
    SolveInfo info;
    Mat X, S, Z;
    std::vector<double> y;
    auto run = [&](SolverOpts oo) {
      X = Mat((size_t)n * n, 0.0);
      for (int i = 0; i < n; ++i) X[i + (size_t)n * i] = 1.0 / n;
      S = Mat((size_t)n * n, 0.0);
      Z = Mat((size_t)n * n, 0.0);
      y = std::vector<double>(m, 0.0);
      if (plus)
        thetaplus_solve(n, m, E.data(), &oo, X.data(), S.data(), y.data(), Z.data(), &info);
      else
        theta_solve(n, m, E.data(), &oo, X.data(), S.data(), y.data(), &info);
    };
    // polls of the first k iterations, for growing k, until an iteration polls
    // more than once
    long before = 0, within = 0;
    int first = 0;
    for (int k = 1; k <= 300 && !first; ++k) {
      SolverOpts ok = o;
      ok.mxitr = k;
      test_host_reset();
      run(ok);
      ASSERT_EQ(info.exit, kExitMaxIter) << "plus " << plus << ", k " << k;
      const long polls = test_host_polls();
      if (polls > before + 1) {
        first = k;
        within = polls - before;
      } else {
        before = polls;
      }
    }
    ASSERT_GT(first, 0) << "the phase never turned on, plus " << plus;
    ASSERT_GE(within, 2);
    // interrupts at the first and (where there is one) the second poll inside
    // iteration first: before any Newton step and after the first one
    for (long at = before + 1; at <= before + std::min(within - 1, 2L); ++at) {
      SolverOpts os = o;
      os.mxitr = 100000;
      test_host_reset();
      test_host_interrupt_at(at);
      run(os);
      EXPECT_EQ(info.exit, kExitInterrupted) << "plus " << plus << ", poll " << at;
      EXPECT_EQ(info.itr, first) << "plus " << plus << ", poll " << at;
      EXPECT_EQ(test_host_polls(), at) << "plus " << plus;  // none after the stop
      EXPECT_EQ(info.newton_outer, 1) << "plus " << plus << ", poll " << at;
      EXPECT_TRUE(measures_finite(info.pobj, info.dobj, info.gap, info.pinf, info.dinf));
      bool finite = true;
      for (size_t i = 0; i < X.size(); ++i)
        finite = finite && std::isfinite(X[i]) && std::isfinite(S[i]) && std::isfinite(Z[i]);
      EXPECT_TRUE(finite) << "plus " << plus << ", poll " << at;
      EXPECT_EQ(test_host_counts().frees, test_host_counts().callocs);
    }
  }
  test_host_reset();
}

}  // namespace
