// PSD projection with the primal step: partial (dsyevx) and full (dsyevd) routes.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/ozmirel_proj.h"
#include "kernel/ozmirel_util.h"
#include "test_host.h"
#include "test_util.h"

namespace {

const double kLow = 1e-12, kHigh = 1e15, kTol = 1e-8;
const double kGarbage = -777.0;
// dsyevx computes each eigenvalue to kTol absolute: results agree to about that.
const double kAgree = kTol;

// One projection on its own buffers. Lower triangles of S, Sneg and X start as
// kGarbage so that a stray write shows.
struct Projection {
  int n;
  ProjWork pw;
  Mat S, X;
  explicit Projection(int n_, unsigned seed = 5) : n(n_) {
    projwork_alloc(&pw, n);
    S.assign((size_t)n * n, kGarbage);
    X = random_matrix(n, seed);
    for (int j = 0; j < n; ++j)
      for (int i = j + 1; i < n; ++i) {
        X[i + (size_t)n * j] = kGarbage;
        pw.Sneg[i + (size_t)n * j] = kGarbage;
      }
  }
  ~Projection() { projwork_free(&pw); }
  // W receives sign * V as posflag demands; returns the flag after the call.
  int run(const Mat& V, int posflag, double mu = 2.0, double rho = 1.6) {
    const double s = posflag ? 1.0 : -1.0;
    for (size_t k = 0; k < V.size(); ++k) pw.W[k] = pw.Wwork[k] = s * V[k];
    pw.posflag = posflag;
    OzmirelPROJ(n, n * n, mu, S.data(), X.data(), rho, pw.Sneg, &pw.posflag, pw.W, pw.Wwork,
                kLow, kHigh, kTol, pw.evecs, pw.evals, &pw.neig, pw.lwork, pw.work, pw.iwork,
                pw.ifail);
    return pw.posflag;
  }
  bool lower_untouched(const Mat& M) const {
    for (int j = 0; j < n; ++j)
      for (int i = j + 1; i < n; ++i)
        if (M[i + (size_t)n * j] != kGarbage) return false;
    return true;
  }
};

Mat scaled_identity(int n, double a) {
  Mat I((size_t)n * n, 0.0);
  for (int i = 0; i < n; ++i) I[i + (size_t)n * i] = a;
  return I;
}

Mat diagonal(const std::vector<double>& d) {
  const int n = (int)d.size();
  Mat D((size_t)n * n, 0.0);
  for (int i = 0; i < n; ++i) D[i + (size_t)n * i] = d[i];
  return D;
}

TEST(Projection, TwiceIdentityKeepsAllAndTurnsTheFlag) {
  for (int n : {1, 4, 9}) {
    Projection p(n);
    const Mat X0 = p.X;
    EXPECT_EQ(p.run(scaled_identity(n, 2.0), 1, 2.0, 1.6), 0) << n;
    EXPECT_EQ(p.pw.neig, n);
    const Mat want = scaled_identity(n, 2.0);
    EXPECT_LT(max_upper_diff(n, p.S.data(), want.data()), 1e-13);
    Mat Xwant = X0;
    for (double& x : Xwant) x *= (1 - 1.6);
    EXPECT_LT(max_upper_diff(n, p.X.data(), Xwant.data()), 1e-13);
    EXPECT_TRUE(p.lower_untouched(p.S));
    EXPECT_TRUE(p.lower_untouched(p.X));
  }
}

// V = -I: nothing in the window clears all of S; the same V handed in negated
// with posflag 0 gives the same S and X through Sneg.
TEST(Projection, MinusIdentityEmptySideClearsWholeBuffer) {
  const int n = 5;
  const double mu = 2.0, rho = 1.6;
  Projection a(n), b(n);
  const Mat X0 = a.X;
  EXPECT_EQ(a.run(scaled_identity(n, -1.0), 1, mu, rho), 1);
  EXPECT_EQ(a.pw.neig, 0);
  for (double s : a.S) EXPECT_EQ(s, 0.0);  // lower triangle included
  Mat Xwant = X0;
  for (size_t k = 0; k < Xwant.size(); ++k) Xwant[k] *= (1 - rho);
  for (int i = 0; i < n; ++i) Xwant[i + (size_t)n * i] += rho / mu;
  EXPECT_LT(max_upper_diff(n, a.X.data(), Xwant.data()), 1e-14);

  EXPECT_EQ(b.run(scaled_identity(n, -1.0), 0, mu, rho), 1);
  EXPECT_EQ(b.pw.neig, n);
  const Mat I = scaled_identity(n, 1.0);
  EXPECT_LT(max_upper_diff(n, b.pw.Sneg, I.data()), 1e-14);
  EXPECT_LT(max_upper_diff(n, b.S.data(), a.S.data()), 1e-14);
  EXPECT_LT(max_upper_diff(n, b.X.data(), a.X.data()), 1e-14);
  EXPECT_TRUE(b.lower_untouched(b.S));
}

// The flag turns over only when strictly more than half were kept.
TEST(Projection, FlagTurnsOverPastHalfTheOrder) {
  struct Case {
    int n, positive;
    int want_flag;
  };
  const Case cases[] = {
      {10, 5, 1},  // exactly n/2 keeps the flag
      {10, 6, 0},
      {7, 4, 0},
      {7, 3, 1},
      {1, 1, 0},
  };
  for (const Case& c : cases) {
    std::vector<double> w(c.n);
    for (int k = 0; k < c.n; ++k) w[k] = k < c.positive ? 1.0 + k : -1.0 - k;
    Projection p(c.n);
    EXPECT_EQ(p.run(matrix_with_spectrum(c.n, w, 77), 1), c.want_flag) << c.n << "/" << c.positive;
    EXPECT_EQ(p.pw.neig, c.positive);
    // from posflag 0 the count is that of the negated matrix's window
    Projection q(c.n);
    const int negatives = c.n - c.positive;
    EXPECT_EQ(q.run(matrix_with_spectrum(c.n, w, 77), 0), negatives > 0.5 * c.n ? 1 : 0);
    EXPECT_EQ(q.pw.neig, negatives);
  }
}

// Window (1e-12, 1e15]: an eigenvalue of exactly 1e-12 or above 1e15 is left out.
TEST(Projection, WindowEndsAreExclusiveBelowAndCapAbove) {
  Projection p(4);
  p.run(diagonal({1e-12, 3.0, 2e15, -4.0}), 1);
  EXPECT_EQ(p.pw.neig, 1);
  const Mat want = diagonal({0.0, 3.0, 0.0, 0.0});
  EXPECT_LT(max_upper_diff(4, p.S.data(), want.data()), 1e-12);
}

// On a random V: S = P(V) by the reference decomposition, both sign routes agree,
// and P(V) - P(-V) = V with <P(V), P(-V)> = 0.
TEST(Projection, RandomMatrixIdentities) {
  for (int n : {3, 12, 40}) {
    const Mat V = random_matrix(n, 100 + n);
    Projection pos(n), neg(n);
    pos.run(V, 1);
    neg.run(V, 0);
    const Mat want = reference_window_part(n, V, kLow, kHigh);
    EXPECT_LT(max_upper_diff(n, pos.S.data(), want.data()), kAgree) << n;
    EXPECT_LT(max_upper_diff(n, neg.S.data(), pos.S.data()), kAgree) << n;
    EXPECT_LT(max_upper_diff(n, neg.X.data(), pos.X.data()), kAgree) << n;
    // Sneg holds P(-V)
    Mat minusV = V;
    for (double& v : minusV) v = -v;
    const Mat Pneg = reference_window_part(n, minusV, kLow, kHigh);
    EXPECT_LT(max_upper_diff(n, neg.pw.Sneg, Pneg.data()), kAgree);
    Mat diff((size_t)n * n);
    for (size_t k = 0; k < diff.size(); ++k) diff[k] = want[k] - Pneg[k];
    EXPECT_LT(max_upper_diff(n, diff.data(), V.data()), kAgree);
    EXPECT_NEAR(ddotSYM(n, want.data(), Pneg.data()), 0.0, 1e-10);
    // S is PSD: its smallest eigenvalue is not below rounding
    Mat Sfull = pos.S;
    std::vector<double> w;
    Mat Q;
    reference_eig(n, Sfull, &w, &Q);
    EXPECT_GT(w[0], -1e-10);
    EXPECT_TRUE(pos.lower_untouched(pos.X));
    EXPECT_TRUE(neg.lower_untouched(neg.X));
  }
}

// Projecting a PSD matrix again changes nothing.
TEST(Projection, IdempotentOnItsResult) {
  const int n = 15;
  Projection p(n), q(n);
  p.run(random_matrix(n, 8), 1);
  Mat S1 = p.S;
  q.run(S1, 1);
  EXPECT_LT(max_upper_diff(n, q.S.data(), S1.data()), kAgree);
}

// Full-decomposition route.
struct FullProjection {
  int n;
  Mat S, X, Sneg, W, A, evals, work;
  std::vector<BlasInt> iwork;
  int posflag = -5, neig = -5;
  explicit FullProjection(int n_)
      : n(n_), S((size_t)n * n, kGarbage), X(random_matrix(n, 5)), Sneg((size_t)n * n, 0.0),
        W(), A(), evals(n), work(2 * (size_t)n * n + 6 * n + 1), iwork(5 * n + 3) {}
  void run(const Mat& V, double mu = 2.0, double rho = 1.6) {
    W = V;
    A = V;
    OzmirelPROJFEIG(n, n * n, mu, S.data(), X.data(), rho, Sneg.data(), &posflag, W.data(),
                    A.data(), evals.data(), &neig, work.data(), iwork.data());
  }
};

TEST(FullProjection, AgreesWithPartialRoute) {
  for (int n : {2, 11, 30}) {
    const Mat V = random_matrix(n, 300 + n);
    Projection p(n);
    FullProjection f(n);
    p.run(V, 1);
    f.run(V);
    EXPECT_LT(max_upper_diff(n, f.S.data(), p.S.data()), kAgree) << n;
    EXPECT_LT(max_upper_diff(n, f.X.data(), p.X.data()), kAgree) << n;
  }
}

TEST(FullProjection, PicksTheSmallerSideTiesGoPositive) {
  FullProjection a(4);
  a.run(diagonal({-1, -2, -3, 4}));  // one positive: assemble S directly
  EXPECT_EQ(a.posflag, 1);
  EXPECT_EQ(a.neig, 1);
  FullProjection b(4);
  b.run(diagonal({1, 2, 3, -4}));  // one negative: through Sneg
  EXPECT_EQ(b.posflag, 0);
  EXPECT_EQ(b.neig, 1);
  const Mat want = diagonal({1, 2, 3, 0});
  EXPECT_LT(max_upper_diff(4, b.S.data(), want.data()), 1e-14);
  FullProjection c(4);
  c.run(diagonal({1, 2, -3, -4}));
  EXPECT_EQ(c.posflag, 1);
  EXPECT_EQ(c.neig, 2);
}

TEST(FullProjection, ZeroMatrixClearsS) {
  FullProjection f(3);
  f.run(Mat(9, 0.0));
  EXPECT_EQ(f.posflag, 1);
  EXPECT_EQ(f.neig, 0);
  for (double s : f.S) EXPECT_EQ(s, 0.0);
}

}  // namespace
