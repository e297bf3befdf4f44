// Anderson acceleration on linear fixed-point maps with a known solution, and
// its safeguard.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adm/anderson.h"
#include "test_host.h"

namespace {

typedef std::vector<double> Vec;

// G(x) = M x + c with M = Q diag(lambda) Q^T, Q a product of Householder
// reflections, and c chosen so that xstar is the fixed point.
struct LinearMap {
  int len;
  std::vector<Vec> Mrows;
  Vec c, xstar;
  Vec apply(const Vec& x) const {
    Vec g(len);
    for (int i = 0; i < len; ++i) {
      double s = c[i];
      for (int j = 0; j < len; ++j) s += Mrows[i][j] * x[j];
      g[i] = s;
    }
    return g;
  }
};

LinearMap make_map(int len, const Vec& lambda) {
  LinearMap m;
  m.len = len;
  std::vector<Vec> Q(len, Vec(len, 0.0));
  for (int i = 0; i < len; ++i) Q[i][i] = 1.0;
  for (int h = 0; h < 3; ++h) {  // Q := Q (I - 2 u u^T / u^T u)
    Vec u(len);
    double uu = 0.0;
    for (int i = 0; i < len; ++i) {
      u[i] = std::sin(1.7 * (i + 1) * (h + 1)) + 0.3;
      uu += u[i] * u[i];
    }
    for (int r = 0; r < len; ++r) {
      double qu = 0.0;
      for (int i = 0; i < len; ++i) qu += Q[r][i] * u[i];
      for (int i = 0; i < len; ++i) Q[r][i] -= 2 * qu * u[i] / uu;
    }
  }
  m.Mrows.assign(len, Vec(len, 0.0));
  for (int i = 0; i < len; ++i)
    for (int j = 0; j < len; ++j)
      for (int k = 0; k < len; ++k) m.Mrows[i][j] += Q[i][k] * lambda[k] * Q[j][k];
  m.xstar.resize(len);
  for (int i = 0; i < len; ++i) m.xstar[i] = std::cos(0.9 * i) - 0.2;
  m.c.assign(len, 0.0);  // first M xstar alone, then c = xstar - M xstar
  const Vec Mx = m.apply(m.xstar);
  for (int i = 0; i < len; ++i) m.c[i] = m.xstar[i] - Mx[i];
  return m;
}

double distance(const Vec& a, const Vec& b) {
  double s = 0.0;
  for (size_t i = 0; i < a.size(); ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(s);
}

// Steps until |x - xstar| <= tol, plain (a null) or accelerated; limit if never.
int steps_to(const LinearMap& m, AndersonWork* a, double tol, int limit) {
  Vec x(m.len, 0.0);
  for (int k = 1; k <= limit; ++k) {
    x = m.apply(x);
    if (a) anderson_update(a, x.data());
    if (distance(x, m.xstar) <= tol) return k;
  }
  return limit;
}

TEST(Anderson, LinearMapConvergesInFewStepsWherePlainCrawls) {
  // Four distinct eigenvalues, the slowest 0.995: the plain iteration loses a
  // decade in about 460 steps; memory 5 spans the whole Krylov space, so only
  // the single-precision differences keep the method from ending in 5 steps.
  const int len = 40;
  Vec lambda(len);
  const double values[] = {0.995, 0.9, 0.5, -0.6};
  for (int i = 0; i < len; ++i) lambda[i] = values[i % 4];
  const LinearMap m = make_map(len, lambda);
  const double tol = 1e-9;
  const int plain = steps_to(m, nullptr, tol, 20000);
  AndersonWork a;
  anderson_alloc_vector(&a, len, 5);
  const int accel = steps_to(m, &a, tol, 20000);
  EXPECT_GT(plain, 4000);
  EXPECT_LE(accel, 100);
  EXPECT_EQ(a.rejected, 0);
  anderson_free(&a);
}

TEST(Anderson, SpreadSpectrumWithShortMemoryStillGainsSeveralFold) {
  // 60 distinct eigenvalues in [0, 0.99]: the memory (5) cannot span them, the
  // method must still beat the plain rate several times over, with restarts if need be.
  const int len = 60;
  Vec lambda(len);
  for (int i = 0; i < len; ++i) lambda[i] = 0.99 * i / (len - 1);
  const LinearMap m = make_map(len, lambda);
  const int plain = steps_to(m, nullptr, 1e-8, 20000);
  AndersonWork a;
  anderson_alloc_vector(&a, len, 5);
  const int accel = steps_to(m, &a, 1e-8, 20000);
  EXPECT_GT(plain, 1500);
  EXPECT_LT(accel, plain / 4);
  anderson_free(&a);
}

TEST(Anderson, SafeguardRejectsAnExtrapolationThatRaisesTheResidual) {
  const int len = 20;
  Vec lambda(len);
  for (int i = 0; i < len; ++i) lambda[i] = (i % 2) ? 0.95 : 0.3;
  const LinearMap m = make_map(len, lambda);
  AndersonWork a;
  anderson_alloc_vector(&a, len, 4);
  Vec x(len, 0.0);
  AndersonStep step = kAndersonPlain;
  for (int k = 0; k < 4; ++k) {
    x = m.apply(x);
    step = anderson_update(&a, x.data());
  }
  ASSERT_EQ(step, kAndersonExtrapolated);
  const Vec plain_image(a.g_prev, a.g_prev + len);
  // A map evaluation that lands far away: the residual grows, the step is
  // refused, and the next input is the plain image saved before it.
  Vec bad = m.apply(x);
  for (int i = 0; i < len; ++i) bad[i] += 100.0;
  EXPECT_EQ(anderson_update(&a, bad.data()), kAndersonRejected);
  EXPECT_EQ(a.rejected, 1);
  EXPECT_EQ(a.cols, 0);
  for (int i = 0; i < len; ++i) EXPECT_EQ(bad[i], plain_image[i]);
  // From there the accelerated iteration carries on to the fixed point.
  x = bad;
  for (int k = 0; k < 30; ++k) {
    x = m.apply(x);
    anderson_update(&a, x.data());
  }
  EXPECT_LT(distance(x, m.xstar), 1e-8);
  anderson_free(&a);
}

TEST(Anderson, RestartForgetsTheMemory) {
  const int len = 16;
  Vec lambda(len);
  for (int i = 0; i < len; ++i) lambda[i] = 0.9 - 0.05 * i;
  const LinearMap m = make_map(len, lambda);
  AndersonWork a;
  anderson_alloc_vector(&a, len, 3);
  Vec x(len, 0.0);
  for (int k = 0; k < 6; ++k) {
    x = m.apply(x);
    anderson_update(&a, x.data());
  }
  ASSERT_GT(a.cols, 0);
  anderson_restart(&a);
  // The next two images pass unchanged: one to remember, one to compare with.
  for (int k = 0; k < 2; ++k) {
    Vec y = m.apply(x);
    const Vec before = y;
    EXPECT_EQ(anderson_update(&a, y.data()), kAndersonPlain);
    EXPECT_EQ(y, before);
    x = y;
  }
  anderson_free(&a);
}

TEST(Anderson, TranslationGivesNoiseDifferencesAndNoJump) {
  // G(x) = x + c moves the state by the same vector every step, as the first
  // steps of the ADM iteration from a feasible start do: the differences of
  // the residuals are rounding noise, and a least-squares fit to them has
  // huge coefficients. The method must keep taking the plain step.
  const int len = 30;
  Vec x(len), c(len);
  for (int i = 0; i < len; ++i) {
    x[i] = 100.0 + std::sin(0.7 * i);
    c[i] = 1e-3 * std::cos(1.3 * i);
  }
  AndersonWork a;
  anderson_alloc_vector(&a, len, 5);
  for (int k = 0; k < 40; ++k) {
    Vec g(len);
    for (int i = 0; i < len; ++i) g[i] = x[i] + c[i];
    const Vec image = g;
    EXPECT_NE(anderson_update(&a, g.data()), kAndersonExtrapolated) << "step " << k;
    EXPECT_EQ(g, image) << "step " << k;
    x = g;
  }
  EXPECT_EQ(a.accepted, 0);
  anderson_free(&a);
}

TEST(Anderson, JumpBeyondTheStateIsRefused) {
  // A map that grows its input tenfold in one component: the least-squares
  // step aims at a point far beyond the state, which is not taken.
  const int len = 8;
  AndersonWork a;
  anderson_alloc_vector(&a, len, 3);
  Vec x(len, 1.0);
  int extrapolated = 0;
  for (int k = 0; k < 12; ++k) {
    Vec g = x;
    g[0] = 0.999 * x[0] + 1.0;  // fixed point 1000, far from the start
    for (int i = 1; i < len; ++i) g[i] = 0.5 * x[i];
    double gn = 0.0;
    for (int i = 0; i < len; ++i) gn += g[i] * g[i];
    const Vec image = g;
    if (anderson_update(&a, g.data()) == kAndersonExtrapolated) ++extrapolated;
    double step = 0.0;
    for (int i = 0; i < len; ++i) step += (g[i] - image[i]) * (g[i] - image[i]);
    EXPECT_LE(std::sqrt(step), std::sqrt(gn) * (1 + 1e-12)) << "step " << k;
    x = g;
  }
  anderson_free(&a);
}

TEST(Anderson, TurnsItselfOffWhenRejectionsDominate) {
  // Every extrapolation is followed by an image far away: all are refused,
  // and after a bounded number the method hands back plain images only.
  const int len = 10;
  const LinearMap m = make_map(len, Vec(len, 0.9));
  AndersonWork a;
  anderson_alloc_vector(&a, len, 3);
  Vec x(len, 0.0);
  int k = 0;
  for (; k < 500 && !a.off; ++k) {
    Vec g = m.apply(x);
    if (a.extrapolated)
      for (int i = 0; i < len; ++i) g[i] += 1e3 * (i + 1);
    anderson_update(&a, g.data());
    x = g;
  }
  ASSERT_TRUE(a.off);
  EXPECT_LT(k, 200);
  EXPECT_GT(a.rejected, 20);
  for (int j = 0; j < 5; ++j) {
    Vec g = m.apply(x);
    const Vec image = g;
    EXPECT_EQ(anderson_update(&a, g.data()), kAndersonPlain);
    EXPECT_EQ(g, image);
    x = g;
  }
  anderson_free(&a);
}

}  // namespace
