// Certified bound: exact duals whose bound must not cross the optimum by
// rounding, deliberately infeasible multipliers whose bound must still hold,
// non-finite data, and a solve whose iterates the option leaves unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "adm/adm.h"
#include "adm/bound.h"
#include "kernel/ozmirel_util.h"
#include "problems/biq/biq.h"
#include "problems/fap/fap.h"
#include "problems/theta/theta.h"
#include "problems/thetaplus/thetaplus.h"
#include "test_host.h"
#include "test_util.h"

namespace {

// Edge list (column-major rows-by-2) of the complete graph, of the 5-cycle.
std::vector<double> complete_edges(int n) {
  std::vector<double> u, v;
  for (int j = 2; j <= n; ++j)
    for (int i = 1; i < j; ++i) {
      u.push_back(i);
      v.push_back(j);
    }
  u.insert(u.end(), v.begin(), v.end());
  return u;
}
const std::vector<double> kC5 = {1, 2, 3, 4, 1, 2, 3, 4, 5, 5};

// The bound of a theta-family solve on the scaled multipliers y (and Z).
double theta_bound(const ProblemOps* ops, int n, const std::vector<double>& E,
                   const std::vector<double>& y, const double* Z = nullptr) {
  const int m = (int)E.size() / 2 + 1;
  std::vector<int> idx(m);
  build_edge_index(n, m - 1, E.data(), idx.data());
  ThetaCtx t;
  theta_ctx_init(&t, n, m, idx.data());
  AdmConstants k;
  ops->setup(&t, &k);
  Mat M((size_t)n * n);
  return adm_certified_bound(ops, &t, n, &k, y.data(), Z, M.data(), nullptr);
}

// Exact duals: K_n has theta 1 with scaled multipliers c sqrt2 on every edge and
// c sqrt(n) on the trace row (slack 0); the edgeless graph has theta n with the
// trace multiplier c n sqrt(n) (slack c (J - n I) = |c| (n I - J), PSD). The
// stored multipliers are rounded, so without the allowance the bound could land
// a few ulps above -theta; it must not, and must stay within 1e-12.
TEST(CertifiedBound, ExactDualsStayOnTheSafeSide) {
  for (int n = 2; n <= 13; ++n) {
    const double c = -1.0 / (n + 1), sn = std::sqrt((double)n);
    const std::vector<double> E = complete_edges(n);
    std::vector<double> y(E.size() / 2 + 1, c * theta::kSqrt2);
    y.back() = c * sn;
    const double complete = theta_bound(&kThetaOps, n, E, y);
    EXPECT_LE(complete, -1.0) << n;
    EXPECT_GE(complete, -1.0 - 1e-12) << n;

    const std::vector<double> none;
    const double empty = theta_bound(&kThetaOps, n, none, {c * n * sn});
    EXPECT_LE(empty, -(double)n) << n;
    EXPECT_GE(empty, -n * (1 + 1e-12)) << n;
  }
}

// Any multipliers give a valid bound: far from optimal ones on C5 (theta sqrt5)
// for theta and theta-plus, with a random Z >= 0 for the latter.
TEST(CertifiedBound, InfeasibleMultipliersStillBoundTheta) {
  const int n = 5;
  for (int s = 0; s < 20; ++s) {
    std::vector<double> y(6);
    for (int k = 0; k < 6; ++k) y[k] = 3 * std::sin(7.0 * s + 2.0 * k);
    const double b = theta_bound(&kThetaOps, n, kC5, y);
    EXPECT_TRUE(std::isfinite(b));
    EXPECT_LE(b, -std::sqrt(5.0)) << s;
    Mat Z = random_matrix(n, 40 + s);
    for (double& z : Z) z = std::fabs(z);
    const double bp = theta_bound(&kThetaPlusOps, n, kC5, y, Z.data());
    EXPECT_TRUE(std::isfinite(bp));
    EXPECT_LE(bp, -std::sqrt(5.0)) << s;  // theta-plus(C5) = theta(C5)
  }
}

// BIQ: min x'Qx over {0,1}^4 by brute force bounds the relaxation from above,
// so every bound, from any y and Z >= 0, lies below it.
TEST(CertifiedBound, InfeasibleMultipliersStillBoundBiq) {
  const int k = 4, n = k + 1;
  Mat C = random_matrix(n, 11);
  for (int i = 0; i < n; ++i) C[i + n * (n - 1)] = C[(n - 1) + n * i] = 0.0;
  C[n * n - 1] = 0.0;
  double best = 1e300;
  for (int s = 0; s < (1 << k); ++s) {
    double v = 0.0;
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) v += ((s >> i) & 1) * ((s >> j) & 1) * C[i + n * j];
    best = std::fmin(best, v);
  }
  for (int s = 0; s < 20; ++s) {
    std::vector<double> Cs((size_t)n * n), y(n), M((size_t)n * n);
    BiqCtx b = {n, C.data(), Cs.data(), 1.0};
    AdmConstants kc;
    kBiqOps.setup(&b, &kc);
    for (int i = 0; i < n; ++i) y[i] = std::cos(3.0 * s + i);
    Mat Z = random_matrix(n, 60 + s);
    for (double& z : Z) z = 0.1 * std::fabs(z);
    const double bound = adm_certified_bound(&kBiqOps, &b, n, &kc, y.data(), Z.data(), M.data(),
                                             nullptr);
    EXPECT_TRUE(std::isfinite(bound));
    EXPECT_LE(bound, best) << s;
  }
}

// FAP on 5 vertices, k = 3: the objective of every class assignment that splits
// the equality pairs is feasible, so the bound lies below their minimum, also
// when the inequality multipliers are negative (the bound sets them to 0).
TEST(CertifiedBound, InfeasibleMultipliersStillBoundFap) {
  const int n = 5, k = 3, mE = 2, mI = 4, nE = mE + mI, m = n + nE;
  const int idx[nE] = {0 + 5 * 1, 2 + 5 * 4, 1 + 5 * 3, 0 + 5 * 4, 3 + 5 * 4, 2 + 5 * 3};
  const Mat C = random_matrix(n, 5);
  double best = 1e300;
  for (int a = 0; a < 243; ++a) {
    int cls[n];
    for (int i = 0, v = a; i < n; ++i, v /= 3) cls[i] = v % 3;
    bool ok = true;
    for (int t = 0; t < mE; ++t) ok = ok && cls[idx[t] % n] != cls[idx[t] / n];
    if (!ok) continue;
    double v = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        v += C[i + n * j] * (cls[i] == cls[j] ? 1.0 : -1.0 / (k - 1));
    best = std::fmin(best, v);
  }
  Mat Cs((size_t)n * n);
  FapCtx f = {n, mE, mI, k, C.data(), Cs.data(), 1.0, idx};
  AdmConstants kc;
  kFapOps.setup(&f, &kc);
  for (int s = 0; s < 20; ++s) {
    std::vector<double> y(m), M((size_t)n * n);
    for (int i = 0; i < m; ++i) y[i] = 2 * std::sin(5.0 * s + 1.3 * i);  // negatives included
    BoundTerms t;
    const double bound = adm_certified_bound(&kFapOps, &f, n, &kc, y.data(), nullptr, M.data(), &t);
    EXPECT_TRUE(std::isfinite(bound));
    EXPECT_LE(bound, best) << s;
    for (int u = mE; u < nE; ++u) EXPECT_GE(M[idx[u]], 0.0);
  }
}

// Non-finite multipliers give -Inf (a valid, empty bound); a NaN in Z is read as 0.
TEST(CertifiedBound, NonFiniteData) {
  std::vector<double> y = {0.1, 0.2, 0.3, 0.4, 0.5, std::nan("")};
  EXPECT_EQ(theta_bound(&kThetaOps, 5, kC5, y), -INFINITY);
  y.back() = INFINITY;
  EXPECT_EQ(theta_bound(&kThetaOps, 5, kC5, y), -INFINITY);
  y.back() = -1.0;
  Mat Z((size_t)25, 0.0);
  Z[7] = std::nan("");
  const double b = theta_bound(&kThetaPlusOps, 5, kC5, y, Z.data());
  EXPECT_TRUE(std::isfinite(b));
  EXPECT_LE(b, -std::sqrt(5.0));
}

// The smallest eigenvalue against the full reference decomposition.
TEST(CertifiedBound, LambdaMinMatchesReference) {
  for (int n : {1, 2, 7, 40}) {
    Mat A = random_matrix(n, 70 + n);
    std::vector<double> w;
    Mat V;
    reference_eig(n, A, &w, &V);
    EXPECT_NEAR(sym_lambda_min(n, A.data()), w[0], 1e-13 * n) << n;
  }
}

// The proved lower bound on lambda_min: below the exact value and close to it,
// on spectra known in closed form (J: 0; the path Laplacian-like tridiagonal
// (2, -1): 2 - 2 cos(pi/(n+1)); a shifted diagonal) and on random matrices,
// each proved by a Cholesky; Gershgorin's disc bound when there is no estimate.
TEST(CertifiedBound, ProvedLambdaMinLiesJustBelow) {
  struct Case {
    const char* why;
    int n;
    int kind;  // 0 J, 1 tridiagonal, 2 diag(1..n) - 3.5 I, 3 random
  };
  const Case cases[] = {{"J, rank one", 30, 0},   {"tridiagonal", 50, 1}, {"diagonal", 9, 2},
                        {"random 1", 1, 3},       {"random 7", 7, 3},     {"random 120", 120, 3}};
  for (const Case& c : cases) {
    const int n = c.n;
    Mat A((size_t)n * n, 0.0);
    double exact = 0.0;
    if (c.kind == 0) {
      A.assign((size_t)n * n, 1.0);
    } else if (c.kind == 1) {
      for (int i = 0; i < n; ++i) A[i + n * i] = 2.0;
      for (int i = 0; i + 1 < n; ++i) A[i + n * (i + 1)] = A[(i + 1) + n * i] = -1.0;
      exact = 2 - 2 * std::cos(M_PI / (n + 1));
    } else if (c.kind == 2) {
      for (int i = 0; i < n; ++i) A[i + n * i] = i + 1 - 3.5;
      exact = -2.5;
    } else {
      A = random_matrix(n, 90 + n);
      std::vector<double> w;
      Mat V;
      reference_eig(n, A, &w, &V);
      exact = w[0];
    }
    Mat copy = A, R((size_t)n * n);
    const double estimate = sym_lambda_min(n, copy.data());
    int how = -1;
    const double low = sym_lambda_min_lower(n, A.data(), estimate, R.data(), &how);
    EXPECT_GE(how, 1) << c.why;
    EXPECT_LT(low, exact) << c.why;
    EXPECT_GE(low, exact - 1e-11 * n) << c.why;
    const double disc = sym_lambda_min_lower(n, A.data(), std::nan(""), R.data(), &how);
    EXPECT_EQ(how, 0) << c.why;
    EXPECT_LT(disc, exact) << c.why;
  }
}

// Every family offers the hook, with T = 1 (theta, theta-plus) or n (BIQ, FAP).
TEST(CertifiedBound, HookTablesGiveTheTraceBound) {
  const int n = 5;
  const int idx[6] = {0 + 5 * 1, 1 + 5 * 2, 2 + 5 * 3, 3 + 5 * 4, 0 + 5 * 4, 1 + 5 * 4};
  ThetaCtx t;
  theta_ctx_init(&t, n, 6, idx);
  const Mat C = random_matrix(n, 1);
  Mat Cs((size_t)n * n);
  BiqCtx b = {n, C.data(), Cs.data(), 1.0};
  Mat Cfs((size_t)n * n);
  FapCtx f = {n, 1, 5, 3, C.data(), Cfs.data(), 1.0, idx};
  struct Case {
    const ProblemOps* ops;
    void* ctx;
    double trace;
  } cases[] = {{&kThetaOps, &t, 1.0}, {&kThetaPlusOps, &t, 1.0}, {&kBiqOps, &b, n}, {&kFapOps, &f, n}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.ops->bound_value != nullptr);
    Mat M((size_t)n * n, 0.0);
    double err = -1, trace = -1;
    EXPECT_EQ(c.ops->bound_value(c.ctx, M.data(), &err, &trace), 0.0);
    EXPECT_EQ(trace, c.trace);
    EXPECT_GE(err, 0.0);
  }
}

// The option adds a field and changes nothing else, bit for bit; the bound of
// a stopped solve (30 iterations) still lies below -theta(C5).
TEST(CertifiedBound, OptionLeavesTheIteratesUnchanged) {
  const int n = 5, m = 6;
  SolveInfo info[2];
  Mat X[2], S[2];
  std::vector<double> y[2];
  for (int b = 0; b < 2; ++b) {
    SolverOpts o;
    solver_opts_defaults(&o);
    o.mxitr = 30;
    o.max_mu_itr = 10;
    o.bound = b;
    X[b].assign(n * n, 0.0);
    for (int i = 0; i < n; ++i) X[b][i + n * i] = 0.2;
    S[b].assign(n * n, 0.0);
    y[b].assign(m, 0.0);
    theta_solve(n, m, kC5.data(), &o, X[b].data(), S[b].data(), y[b].data(), &info[b]);
  }
  EXPECT_EQ(info[0].has_bound, 0);
  EXPECT_EQ(info[1].has_bound, 1);
  EXPECT_EQ(0, std::memcmp(X[0].data(), X[1].data(), n * n * sizeof(double)));
  EXPECT_EQ(0, std::memcmp(S[0].data(), S[1].data(), n * n * sizeof(double)));
  EXPECT_EQ(0, std::memcmp(y[0].data(), y[1].data(), m * sizeof(double)));
  EXPECT_EQ(info[0].pobj, info[1].pobj);
  EXPECT_EQ(info[0].dobj, info[1].dobj);
  EXPECT_EQ(info[0].itr, info[1].itr);
  EXPECT_LE(info[1].bound, -std::sqrt(5.0));
  EXPECT_GT(info[1].bound, -5.0);  // better than the trivial theta <= n
}

}  // namespace
