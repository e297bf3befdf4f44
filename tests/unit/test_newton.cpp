// The Newton phase's derivatives against finite differences of the projection,
// on the theta operators of small graphs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adm/adm.h"
#include "adm/newton.h"
#include "adm/solve_guard.h"
#include "problems/maxcut/maxcut.h"
#include "problems/theta/theta.h"
#include "test_host.h"
#include "test_util.h"

namespace {

// A theta problem on a graph of n vertices (edge list column-major) with a
// Newton work record; X = (W0 + C_s) / mu makes W(0) = W0.
struct NewtonFixture {
  int n, m;
  std::vector<int> idx;
  ThetaCtx t;
  AdmConstants k;
  NewtonWork w;
  NewtonFixture(int n_, const std::vector<double>& E, int route = 0)
      : n(n_), m((int)E.size() / 2 + 1), idx(m) {
    build_edge_index(n, m - 1, E.data(), idx.data());
    theta_ctx_init(&t, n, m, idx.data());
    kThetaOps.setup(&t, &k);
    newton_alloc(&w, &kThetaOps, &t, n, m);
    w.route = route;
  }
  ~NewtonFixture() { newton_free(&w); }
  Mat X_for(const Mat& W0, double mu = 1.0) const {
    Mat X = W0;
    for (double& x : X) x = (x + k.cost.c) / mu;
    return X;
  }
  bool evaluate(const Mat& X, double mu, const std::vector<double>& y) {
    return newton_evaluate(&w, &kThetaOps, (void*)&t, k.cost, mu, X.data(), y.data());
  }
};

// Graphs: C5 and a random graph on 9 vertices (every pair with probability 1/2).
std::vector<double> c5() { return {1, 2, 3, 4, 1, 2, 3, 4, 5, 5}; }
std::vector<double> random_graph(int n, unsigned seed) {
  std::vector<double> u, v;
  const Mat R = random_matrix(n, seed);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < j; ++i)
      if (R[i + (size_t)n * j] > 0) {
        u.push_back(i + 1);
        v.push_back(j + 1);
      }
  u.insert(u.end(), v.begin(), v.end());
  return u;
}

// J(H) by the dense formula equals the central difference of Pi_+ at W0 in
// direction H, with W0 of mixed spectrum away from 0.
TEST(NewtonJacobian, MatchesDifferenceOfProjection) {
  const int n = 9;
  NewtonFixture f(n, random_graph(n, 5));
  const Mat W0 = matrix_with_spectrum(n, {-3, -2, -1.5, -0.7, 0.4, 0.9, 1.3, 2, 2.5}, 11);
  const Mat H = random_matrix(n, 12);
  ASSERT_TRUE(f.evaluate(f.X_for(W0), 1.0, std::vector<double>(f.m, 0.0)));
  EXPECT_EQ(f.w.npos, 5);
  Mat J((size_t)n * n, 0.0);
  newton_jacobian_dense(&f.w, H.data(), J.data());
  const double h = 1e-6;
  Mat Wp = W0, Wm = W0;
  for (size_t p = 0; p < W0.size(); ++p) {
    Wp[p] += h * H[p];
    Wm[p] -= h * H[p];
  }
  const Mat Pp = reference_window_part(n, Wp, 0.0, INFINITY);
  const Mat Pm = reference_window_part(n, Wm, 0.0, INFINITY);
  Mat D((size_t)n * n);
  for (size_t p = 0; p < D.size(); ++p) D[p] = (Pp[p] - Pm[p]) / (2 * h);
  EXPECT_LT(max_upper_diff(n, J.data(), D.data()), 1e-6);
}

// The CG's preconditioner on dense patterns: the side's part of (J + eps I)^-1
// (newton_eig_weigh_inverse, assembled as the preconditioner does) inverts
// J + eps I, on either side of the spectrum, for a small and a large eps.
TEST(NewtonJacobian, InverseWeightsInvertJacobian) {
  const int n = 9;
  const std::vector<std::vector<double>> spectra = {
      {-3, -2, -1.5, -0.7, -0.2, 0.4, 0.9, 1.3, 2},   // fewer positive
      {-3, -0.4, 0.2, 0.6, 0.7, 0.9, 1.3, 2, 2.5}};   // fewer nonpositive
  for (const std::vector<double>& spectrum : spectra)
   for (double eps : {1e-6, 0.3}) {
    NewtonFixture f(n, random_graph(n, 5), 1);
    ASSERT_TRUE(f.evaluate(f.X_for(matrix_with_spectrum(n, spectrum, 71)), 1.0,
                           std::vector<double>(f.m, 0.0)));
    int s0, s;
    bool positive;
    newton_eig_side(&f.w, &s0, &s, &positive);
    const Mat H = random_matrix(n, 72);
    const double* Qs = f.w.Q + (size_t)n * s0;
    Mat T((size_t)n * s, 0.0), space((size_t)n * s), K((size_t)n * n, 0.0);
    for (int c = 0; c < s; ++c)
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) T[i + (size_t)n * c] += H[i + (size_t)n * j] * Qs[j + (size_t)n * c];
    newton_eig_weigh_inverse(&f.w, s0, s, positive, eps, T.data(), space.data());
    Mat R((size_t)n * n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        double k = 0.0;
        for (int c = 0; c < s; ++c)
          k += T[i + (size_t)n * c] * Qs[j + (size_t)n * c] + Qs[i + (size_t)n * c] * T[j + (size_t)n * c];
        const double h = H[i + (size_t)n * j];
        R[i + (size_t)n * j] = positive ? (h - k) / eps : h / (1 + eps) + k / eps;
      }
    Mat JR((size_t)n * n, 0.0);
    newton_jacobian_dense(&f.w, R.data(), JR.data());
    double err = 0.0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i)
        err = std::fmax(err, std::fabs(JR[i + (size_t)n * j] + eps * R[i + (size_t)n * j] -
                                       H[i + (size_t)n * j]));
    EXPECT_LT(err, 1e-8) << "positive side " << positive << " eps " << eps;
   }
}

// The gradient is the difference quotient of phi, and A J A^T d / mu (the
// low-rank form, on either side of the spectrum, by sums on the pattern and by
// BLAS-3 products over the whole matrix) that of the gradient; also
// with a multiplier Z of X >= 0 held in W (the families with a Z).
TEST(NewtonJacobian, GradientAndHessianMatchDifferences) {
  struct Case {
    const char* why;
    int n;
    std::vector<double> E;
    std::vector<double> spectrum;  // of W0
    double mu;
    bool with_Z = false;
  };
  const Case cases[] = {
      {"C5, fewer positive eigenvalues", 5, c5(), {-2, -1, -0.5, 0.8, 1.7}, 1.0},
      {"C5, fewer nonpositive eigenvalues", 5, c5(), {-1.2, 0.3, 0.6, 1.1, 2}, 0.5},
      {"random graph, positive side", 9, random_graph(9, 7),
       {-3, -2, -1.5, -0.7, -0.2, 0.4, 0.9, 1.3, 2}, 2.0},
      {"random graph, nonpositive side", 9, random_graph(9, 8),
       {-3, -0.4, 0.2, 0.6, 0.7, 0.9, 1.3, 2, 2.5}, 0.3},
      {"C5 with Z, positive side", 5, c5(), {-2, -1, -0.5, 0.8, 1.7}, 0.8, true},
      {"random graph with Z, nonpositive side", 9, random_graph(9, 9),
       {-3, -0.4, 0.2, 0.6, 0.7, 0.9, 1.3, 2, 2.5}, 1.5, true},
  };
  for (const Case& c : cases)
   for (int route : {1, 2})
   for (bool dense : {false, true}) {  // the products by sums on the pattern, or by BLAS-3
    NewtonFixture f(c.n, c.E, route);
    f.w.dense_pattern = dense;
    Mat X = f.X_for(matrix_with_spectrum(c.n, c.spectrum, 21), c.mu);
    // Z >= 0 (upper triangle read), X shifted so that W(0) keeps its spectrum
    Mat Z((size_t)c.n * c.n, 0.0);
    if (c.with_Z) {
      Z = random_matrix(c.n, 23);
      for (size_t p = 0; p < Z.size(); ++p) {
        Z[p] = std::fabs(Z[p]);
        X[p] -= Z[p] / c.mu;
      }
      f.w.Z = Z.data();
    }
    const Mat r = random_matrix(f.m, 22, false);
    std::vector<double> y(f.m, 0.0), d(r.begin(), r.begin() + f.m);
    ASSERT_TRUE(f.evaluate(X, c.mu, y));
    ASSERT_EQ(f.w.tridiagonal, route == 2) << c.why;
    int positive = 0;
    double half_sq = 0.0;  // phi(0) = ||Pi_+(W0)||^2 / (2 mu)
    for (double l : c.spectrum) {
      positive += l > 0;
      if (l > 0) half_sq += l * l / (2 * c.mu);
    }
    EXPECT_EQ(f.w.npos, positive) << c.why;
    EXPECT_NEAR(f.w.phi, half_sq, 1e-12 * (1 + half_sq)) << c.why;
    const std::vector<double> g(f.w.grad, f.w.grad + f.m);
    std::vector<double> Hd(f.m);
    newton_hessian_apply(&f.w, &kThetaOps, &f.t, d.data(), Hd.data());
    const double h = 1e-6;
    std::vector<double> yp(f.m), ym(f.m);
    for (int i = 0; i < f.m; ++i) {
      yp[i] = y[i] + h * d[i];
      ym[i] = y[i] - h * d[i];
    }
    ASSERT_TRUE(f.evaluate(X, c.mu, yp));
    const double phip = f.w.phi;
    const std::vector<double> gp(f.w.grad, f.w.grad + f.m);
    ASSERT_TRUE(f.evaluate(X, c.mu, ym));
    const double phim = f.w.phi;
    double gd = 0.0;
    for (int i = 0; i < f.m; ++i) gd += g[i] * d[i];
    EXPECT_NEAR((phip - phim) / (2 * h), gd, 1e-6 * (1 + std::fabs(gd))) << c.why;
    for (int i = 0; i < f.m; ++i)
      EXPECT_NEAR((gp[i] - f.w.grad[i]) / (2 * h), Hd[i] / c.mu, 1e-6)
          << c.why << " route " << route << " dense " << dense << " row " << i;
  }
}

// The CG's preconditioner against e_p' A J A^T e_p from the products, where
// the closed forms are exact: theta with the weights across the spectrum's
// sides all equal (W of eigenvalues +-1), on either side and either route, and
// max-cut (rows on the diagonal) for any spectrum on the full route (the
// tridiagonal one has no vectors across and takes the mean weight). The trace
// row is read by a product.
TEST(NewtonJacobi, DiagonalMatchesProducts) {
  struct Case {
    const char* why;
    bool theta;
    int n;
    std::vector<double> spectrum;
  };
  const Case cases[] = {
      {"theta, positive side", true, 9, {-1, -1, -1, -1, -1, -1, 1, 1, 1}},
      {"theta, nonpositive side", true, 9, {-1, -1, 1, 1, 1, 1, 1, 1, 1}},
      {"max-cut, mixed spectrum", false, 7, {-3, -1.2, -0.4, 0.3, 0.8, 1.9, 2.4}},
      {"max-cut, nonpositive side", false, 7, {-2, 0.1, 0.5, 0.8, 1.1, 1.6, 3}},
  };
  for (const Case& c : cases)
   for (int route : {1, 2}) {
    const bool equal_weights = c.theta;
    if (route == 2 && !equal_weights) continue;
    const int n = c.n;
    const std::vector<double> E = random_graph(n, 31);
    std::vector<int> idx(E.size() / 2);
    ThetaCtx t;
    Mat Cs((size_t)n * n, 0.0);
    MaxcutCtx mc = {n, Cs.data(), 0.0, 0.0};
    const ProblemOps* ops = c.theta ? &kThetaOps : &kMaxcutOps;
    void* ctx = c.theta ? (void*)&t : (void*)&mc;
    const int m = c.theta ? (int)idx.size() + 1 : n;
    if (c.theta) {
      build_edge_index(n, m - 1, E.data(), idx.data());
      theta_ctx_init(&t, n, m, idx.data());
    } else {
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) Cs[i + (size_t)n * j] = i == j ? 0.0 : 0.1 * ((i + j) % 3 - 1);
    }
    AdmConstants k;
    ops->setup(ctx, &k);
    NewtonWork w;
    newton_alloc(&w, ops, ctx, n, m);
    w.route = route;
    ASSERT_NE(w.row_pos, nullptr) << c.why;
    // X with W(0) = A^T(0) + mu X - C_s of the given spectrum
    const double mu = 0.7;
    Mat X = matrix_with_spectrum(n, c.spectrum, 41);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const double cij = k.cost.C ? k.cost.C[i + (size_t)n * j] : k.cost.c;
        X[i + (size_t)n * j] = (X[i + (size_t)n * j] + cij) / mu;
      }
    std::vector<double> y(m, 0.0), e(m, 0.0), v(m);
    ASSERT_TRUE(newton_evaluate(&w, ops, ctx, k.cost, mu, X.data(), y.data())) << c.why;
    const double eps = 1e-6;
    newton_jacobi_diagonal(&w, ops, ctx, eps);
    const std::vector<double> diag(w.diag, w.diag + m);
    for (int p = 0; p < m; ++p) {
      e.assign(m, 0.0);
      e[p] = 1.0;
      newton_hessian_apply(&w, ops, ctx, e.data(), v.data());
      EXPECT_NEAR(diag[p], v[p] + eps, 1e-12) << c.why << " route " << route << " row " << p;
    }
    newton_free(&w);
  }
}

// The tridiagonal route (the side's pairs and the resolvents of T) against
// the full one at the same W: phi, the gradient and the Hessian's products
// (by sums on the pattern and by BLAS-3 products),
// on a side with a triple eigenvalue, a pair 1e-9 apart and eigenvalues of
// 1e-10 and 2e-9 next to the other side (1e-3 away), on either side of the
// spectrum.
TEST(NewtonRoutes, TridiagonalMatchesFull) {
  struct Case {
    const char* why;
    std::vector<double> side;  // the smaller side's eigenvalues
    bool positive;
  };
  const Case cases[] = {
      {"positive side, clusters", {1e-10, 0.3, 0.3 + 1e-9, 1.0, 1.0, 1.0, 4.0}, true},
      {"nonpositive side, clusters", {-3.0, -0.7, -0.7, -0.7, -2e-9, -1e-10}, false},
  };
  const int n = 70;
  const std::vector<double> E = random_graph(n, 51);
  for (const Case& c : cases) {
    // the other side spread over [-5, -1e-3] or [1e-3, 5]
    std::vector<double> spectrum = c.side;
    const int o = n - (int)c.side.size();
    for (int i = 0; i < o; ++i) {
      const double x = 1e-3 * std::pow(5e3, i / (o - 1.0));
      spectrum.push_back(c.positive ? -x : x);
    }
   for (bool dense : {false, true}) {
    NewtonFixture full(n, E, 1), tri(n, E, 2);
    full.w.dense_pattern = tri.w.dense_pattern = dense;
    const double mu = 0.6;
    const Mat X = full.X_for(matrix_with_spectrum(n, spectrum, 61), mu);
    const Mat r = random_matrix(full.m, 62, false);
    const std::vector<double> y(full.m, 0.0), d(r.begin(), r.begin() + full.m);
    ASSERT_TRUE(full.evaluate(X, mu, y)) << c.why;
    ASSERT_TRUE(tri.evaluate(X, mu, y)) << c.why;
    ASSERT_TRUE(tri.w.tridiagonal) << c.why;
    ASSERT_FALSE(full.w.tridiagonal) << c.why;
    EXPECT_EQ(tri.w.npos, full.w.npos) << c.why;
    EXPECT_NEAR(tri.w.phi, full.w.phi, 1e-12 * std::fabs(full.w.phi)) << c.why;
    std::vector<double> hf(full.m), ht(full.m);
    newton_hessian_apply(&full.w, &kThetaOps, &full.t, d.data(), hf.data());
    newton_hessian_apply(&tri.w, &kThetaOps, &tri.t, d.data(), ht.data());
    double scale = 0.0;
    for (int i = 0; i < full.m; ++i) scale = std::fmax(scale, std::fabs(hf[i]));
    for (int i = 0; i < full.m; ++i) {
      EXPECT_NEAR(tri.w.grad[i], full.w.grad[i], 1e-12) << c.why << " row " << i;
      EXPECT_NEAR(ht[i], hf[i], 1e-7 * scale) << c.why << " dense " << dense << " row " << i;
    }
   }
  }
}

}  // namespace

// The guard is polled before each Newton step: a limit already spent ends the
// inner solve before its first step, at the start's y, with the guard's exit;
// without a limit the same call takes steps.
TEST(NewtonStep, GuardPolledBeforeEachStep) {
  const int n = 9;
  for (double max_time : {0.0, (double)INFINITY}) {
    NewtonFixture f(n, random_graph(n, 5), 1);
    const Mat X = f.X_for(matrix_with_spectrum(n, {-3, -2, -1.5, -0.7, 0.4, 0.9, 1.3, 2, 2.5}, 81));
    SolverOpts o;
    solver_opts_defaults(&o);
    o.max_time = max_time;
    SolveGuard g;
    solve_guard_start(&g, &o);
    SolveExit stop = kExitOptimal;
    std::vector<double> y(f.m, 0.0), ATy((size_t)n * n, 0.0);
    Mat S((size_t)n * n, 0.0), Xc = X;
    int neig = 0;
    NewtonCounts counts = {0, 0, 0};
    ASSERT_TRUE(newton_alm_step(&f.w, &kThetaOps, &f.t, f.k.cost, f.k.nb, 1.0, 1e-12, 0, 1, &g,
                                &stop, y.data(), ATy.data(), S.data(), Xc.data(), &neig, &counts));
    if (max_time == 0.0) {
      EXPECT_EQ(stop, kExitTimeLimit);
      EXPECT_EQ(counts.steps, 0);
      for (double v : y) EXPECT_EQ(v, 0.0);
    } else {
      EXPECT_EQ(stop, kExitOptimal);
      EXPECT_GT(counts.steps, 0);
    }
  }
}

// One inner solve spends at most w.work_cap dsyevd-equivalents beyond its first
// evaluation: the budget is checked before each Newton step, so with none left
// after the first step the solve ends there, marked hard; without a bound the
// same call takes more steps towards its (unreachable) tolerance.
TEST(NewtonStep, InnerWorkBoundEndsTheSolve) {
  const int n = 9;
  for (double cap : {0.0, (double)HUGE_VAL}) {
    NewtonFixture f(n, random_graph(n, 5), 1);
    f.w.work_cap = cap;
    const Mat X = f.X_for(matrix_with_spectrum(n, {-3, -2, -1.5, -0.7, 0.4, 0.9, 1.3, 2, 2.5}, 81));
    SolverOpts o;
    solver_opts_defaults(&o);
    SolveGuard g;
    solve_guard_start(&g, &o);
    SolveExit stop = kExitOptimal;
    std::vector<double> y(f.m, 0.0), ATy((size_t)n * n, 0.0);
    Mat S((size_t)n * n, 0.0), Xc = X;
    int neig = 0;
    NewtonCounts counts = {0, 0, 0};
    const double work_before = f.w.work_done;
    ASSERT_TRUE(newton_alm_step(&f.w, &kThetaOps, &f.t, f.k.cost, f.k.nb, 1.0, 1e-14, 0, 1, &g,
                                &stop, y.data(), ATy.data(), S.data(), Xc.data(), &neig, &counts));
    EXPECT_GT(f.w.work_done, work_before);
    if (cap == 0.0) {
      EXPECT_EQ(counts.steps, 1);
      EXPECT_TRUE(f.w.hard);
    } else {
      EXPECT_GT(counts.steps, 1);
    }
  }
}
