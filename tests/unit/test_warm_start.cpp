// Warm start of the iteration from an earlier solve's y, S (and Z), handed in
// the units the solve returned them: checked on one small instance of each
// family through its solve function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "adm/adm.h"
#include "adm/bound.h"
#include "problems/biq/biq.h"
#include "problems/fap/fap.h"
#include "problems/theta/theta.h"
#include "problems/thetaplus/thetaplus.h"
#include "test_util.h"

namespace {

// One solve's inputs and outputs; X starts as X0.
struct WarmRun {
  Mat X, S, Z;
  std::vector<double> y;
  SolveInfo info;
  double mu;  // the last mu (the solve adapts the options' mu)
};

struct Family {
  const char* name;
  int n, m;
  bool has_Z;
  int itr0;
  Mat X0;
  std::function<void(SolverOpts*, WarmRun*)> solve;  // run->X holds the start
};

// The 5-cycle; the 6-vertex graph of two triangles joined by an edge; a lifted
// 4-variable BIQ; a 5-vertex FAP with two equality and four inequality pairs.
const double kCycle[10] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 5};
const double kTriangles[14] = {1, 1, 2, 4, 4, 5, 3, 2, 3, 3, 5, 6, 6, 4};
const double kFapPairs[6] = {6, 11, 16, 21, 12, 17};

std::vector<Family> families() {
  std::vector<Family> f;
  Mat I5(25, 0.0), I6(36, 0.0);
  for (int i = 0; i < 5; ++i) I5[i + 5 * i] = 1.0;
  for (int i = 0; i < 6; ++i) I6[i + 6 * i] = 1.0 / 6;
  Mat T5 = I5;
  for (double& v : T5) v /= 5;
  f.push_back({"theta", 5, 6, false, 0, T5, [](SolverOpts* o, WarmRun* r) {
                 theta_solve(5, 6, kCycle, o, r->X.data(), r->S.data(), r->y.data(), &r->info);
               }});
  f.push_back({"thetaplus", 6, 8, true, 0, I6, [](SolverOpts* o, WarmRun* r) {
                 thetaplus_solve(6, 8, kTriangles, o, r->X.data(), r->S.data(), r->y.data(),
                                 r->Z.data(), &r->info);
               }});
  static const Mat kBiqC = [] {
    Mat C = random_matrix(5, 21);
    for (int i = 0; i < 5; ++i) C[4 + 5 * i] = C[i + 5 * 4] = 0.0;
    return C;
  }();
  f.push_back({"biq", 5, 5, true, 1, I5, [](SolverOpts* o, WarmRun* r) {
                 biq_solve(5, kBiqC.data(), o, r->X.data(), r->S.data(), r->y.data(),
                           r->Z.data(), &r->info);
               }});
  static const Mat kFapC = random_matrix(5, 17);
  f.push_back({"fap", 5, 11, false, 0, I5, [](SolverOpts* o, WarmRun* r) {
                 fap_solve(5, 2, 4, 3, kFapC.data(), kFapPairs, o, r->X.data(), r->S.data(),
                           r->y.data(), &r->info);
               }});
  return f;
}

WarmRun run(const Family& f, SolverOpts o, const Mat& X0) {
  WarmRun r;
  r.X = X0;
  r.S = Mat((size_t)f.n * f.n, 0.0);
  r.Z = Mat((size_t)f.n * f.n, 0.0);
  r.y = std::vector<double>(f.m, 0.0);
  f.solve(&o, &r);
  r.mu = o.mu;
  return r;
}

SolverOpts converging() {
  SolverOpts o;
  solver_opts_defaults(&o);
  o.ftol = 1e-6;
  o.max_mu_itr = 50;
  o.rmu = 0.5;
  o.mu_min = 1e-4;
  o.mu_max = 1e4;
  o.max_itr_stag_lev1 = o.max_itr_stag_lev2 = o.max_itr_stag_lev3 = 5000;
  o.rho = 1.0;
  o.mxitr = 20000;
  return o;
}

// The fields of a cold run as the start of another.
SolverOpts warm_from(SolverOpts o, const Family& f, const WarmRun& cold, double mu) {
  o.y0 = cold.y.data();
  o.S0 = cold.S.data();
  o.Z0 = f.has_Z ? cold.Z.data() : nullptr;
  o.mu = mu;
  return o;
}

// Started where a solve ended and given no iteration, the iteration reports
// that solve's measures: the returned y, S and Z were scaled back exactly.
TEST(WarmStart, StartPointMeasuresAreThoseOfTheSolveItCameFrom) {
  for (const Family& f : families()) {
    SolverOpts o = converging();
    const WarmRun cold = run(f, o, f.X0);
    ASSERT_EQ(cold.info.exit, kExitOptimal) << f.name;
    SolverOpts w = warm_from(o, f, cold, 1.0);
    w.mxitr = f.itr0;  // no iteration
    const WarmRun start = run(f, w, cold.X);
    const double scale = 1 + std::fabs(cold.info.dobj);
    EXPECT_NEAR(start.info.pobj, cold.info.pobj, 1e-13 * scale) << f.name;
    EXPECT_NEAR(start.info.dobj, cold.info.dobj, 1e-13 * scale) << f.name;
    EXPECT_NEAR(start.info.pinf, cold.info.pinf, 1e-13) << f.name;
    EXPECT_NEAR(start.info.dinf, cold.info.dinf, 1e-12) << f.name;
    EXPECT_LT(start.info.dinf, 1e-6) << f.name;  // computed, not the cold start's 1.0
  }
}

// Re-solving from its own result, with its last mu, stops within a few
// iterations (the first one continues the solve it came from, whose errmax need
// not fall monotonically) at the same value; with the Anderson acceleration too.
TEST(WarmStart, ResolveStopsAtOnce) {
  for (const Family& f : families())
    for (int accel : {0, 1}) {
      SolverOpts o = converging();
      o.accel = accel;
      const WarmRun cold = run(f, o, f.X0);
      ASSERT_EQ(cold.info.exit, kExitOptimal) << f.name;
      const WarmRun warm = run(f, warm_from(o, f, cold, cold.mu), cold.X);
      EXPECT_EQ(warm.info.exit, kExitOptimal) << f.name << " accel " << accel;
      const int cold_steps = cold.info.itr - f.itr0, warm_steps = warm.info.itr - f.itr0;
      EXPECT_LE(warm_steps, std::max(10, cold_steps / 10))
          << f.name << " accel " << accel << ": cold " << cold_steps;
      EXPECT_NEAR(warm.info.pobj, cold.info.pobj, 1e-5 * (1 + std::fabs(cold.info.pobj)))
          << f.name;
    }
}

// Zero y, S and Z given: the iterates are those of the cold start to the last
// bit (only the start point's dinf and the stagnation count's reference differ).
TEST(WarmStart, ZeroStartRunsTheColdIteration) {
  for (const Family& f : families()) {
    SolverOpts o = converging();
    o.mxitr = 40;
    o.ftol = 0.0;
    const WarmRun cold = run(f, o, f.X0);
    const std::vector<double> zy(f.m, 0.0);
    const Mat zS((size_t)f.n * f.n, 0.0);
    SolverOpts w = o;
    w.y0 = zy.data();
    w.S0 = zS.data();
    w.Z0 = f.has_Z ? zS.data() : nullptr;
    const WarmRun warm = run(f, w, f.X0);
    EXPECT_EQ(warm.X, cold.X) << f.name;
    EXPECT_EQ(warm.S, cold.S) << f.name;
    EXPECT_EQ(warm.y, cold.y) << f.name;
    EXPECT_EQ(warm.Z, cold.Z) << f.name;
    EXPECT_EQ(warm.info.pobj, cold.info.pobj) << f.name;
    EXPECT_EQ(warm.info.dinf, cold.info.dinf) << f.name;
    EXPECT_EQ(warm.info.itr, cold.info.itr) << f.name;
  }
}

// After a failed check under bound_tol the next comes max(min_wait, itr/20)
// iterations later: the iteration passes 10 and, after a warm start, 1, so a
// short re-solve is not held up by the spacing meant for long solves.
TEST(WarmStart, BoundCheckSpacing) {
  const int n = 5, m = 6;
  int idx[5];
  build_edge_index(n, m - 1, kCycle, idx);
  ThetaCtx t;
  theta_ctx_init(&t, n, m, idx);
  AdmConstants k;
  kThetaOps.setup(&t, &k);
  BoundWork bw;
  bound_work_alloc(&bw, n, nullptr);
  const std::vector<double> y(m, 0.0);  // bound far below theta(C5): the check fails
  struct Case {
    long long itr, min_wait, want_next;
  };
  for (Case c : {Case{3, 1, 4}, Case{3, 10, 13}, Case{400, 1, 420}, Case{400, 10, 420},
                 Case{100, 10, 110}}) {
    long long next = 0;
    EXPECT_FALSE(adm_bound_gap_met(&kThetaOps, &t, &k, y.data(), nullptr, &bw, -2.236, -2.236,
                                   1e-6, c.itr, c.min_wait, &next));
    EXPECT_EQ(next, c.want_next) << "itr " << c.itr << " min_wait " << c.min_wait;
    // before that iteration nothing is checked
    EXPECT_FALSE(adm_bound_gap_met(&kThetaOps, &t, &k, y.data(), nullptr, &bw, 0, 0, 1e9,
                                   c.want_next - 1, c.min_wait, &next));
  }
  bound_work_free(&bw);
}

}  // namespace
