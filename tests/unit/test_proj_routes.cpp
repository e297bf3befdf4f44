// Projection routes of the option proj: each gives the S and X of the windowed
// route, on matrices of known spectrum, for either sign of W.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "adm/adm.h"
#include "kernel/ozmirel_proj.h"
#include "kernel/proj_routes.h"
#include "problems/theta/theta.h"
#include "test_host.h"
#include "test_util.h"

namespace {

const double kLow = 1e-12, kHigh = 1e15, kTol = 1e-8;

// The windowed route (the standard one) on V handed in with the given sign.
struct Exact {
  Mat S, X;
  int posflag, neig;
};
Exact exact(int n, const Mat& V, const Mat& X0, int posflag, double mu, double rho) {
  ProjWork pw;
  projwork_alloc(&pw, n);
  Exact e{Mat((size_t)n * n, 0.0), X0, posflag, 0};
  const double s = posflag ? 1.0 : -1.0;
  for (size_t k = 0; k < V.size(); ++k) pw.W[k] = pw.Wwork[k] = s * V[k];
  OzmirelPROJ(n, n * n, mu, e.S.data(), e.X.data(), rho, pw.Sneg, &e.posflag, pw.W, pw.Wwork,
              kLow, kHigh, kTol, pw.evecs, pw.evals, &e.neig, pw.lwork, pw.work, pw.iwork,
              pw.ifail);
  projwork_free(&pw);
  return e;
}

// One solve's worth of route buffers; project() hands V in with the sign posflag asks.
struct Routed {
  int n;
  ProjWork pw;
  Mat S, X;
  Routed(int n_, int route, const Mat& X0) : n(n_), S((size_t)n_ * n_, 0.0), X(X0) {
    projwork_alloc_route(&pw, n, route, 1);
  }
  ~Routed() { projwork_free(&pw); }
  void project(const Mat& V, double mu, double rho) {
    const double s = pw.posflag ? 1.0 : -1.0;
    for (size_t k = 0; k < V.size(); ++k) pw.W[k] = pw.Wwork[k] = s * V[k];
    OzmirelPROJRoute(n, n * n, mu, S.data(), X.data(), rho, &pw);
  }
};

// Spectrum with `kept` eigenvalues in [0.2, 2] and the rest in [-2, -0.2].
std::vector<double> split_spectrum(int n, int kept, double shift = 0.0) {
  std::vector<double> w(n);
  for (int k = 0; k < n; ++k)
    w[k] = k < kept ? 0.2 + 1.8 * (k + 1.0) / kept + shift : -0.2 - 1.8 * (k - kept + 1.0) / (n - kept);
  return w;
}

// Route 0 through the solvers' one call is OzmirelPROJ on the ProjWork's own
// buffers, bit for bit, for either sign of W and across a turn-over.
TEST(Routes, WindowRouteOfTheOneCallIsOzmirelPROJ) {
  const int n = 30;
  const double mu = 0.8, rho = 1.6;
  for (int kept : {4, 20}) {
    const Mat V = matrix_with_spectrum(n, split_spectrum(n, kept), 11);
    Routed r(n, kProjWindow, random_matrix(n, 6));
    Mat X = r.X;
    for (int step = 0; step < 3; ++step) {
      const Exact e = exact(n, V, X, r.pw.posflag, mu, rho);
      r.project(V, mu, rho);
      X = e.X;
      EXPECT_EQ(r.pw.posflag, e.posflag);
      EXPECT_EQ(r.pw.neig, e.neig);
      EXPECT_EQ(std::memcmp(r.S.data(), e.S.data(), e.S.size() * sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(r.X.data(), e.X.data(), e.X.size() * sizeof(double)), 0);
    }
  }
}

// Full, partial and MRRR routes on W = V and W = -V: the windowed result (to the
// abstol of dsyevx); the full route on W = V exactly OzmirelPROJFEIG's arithmetic.
TEST(Routes, FullSpectrumRoutesMatchWindowForEitherSign) {
  const double mu = 0.7, rho = 1.6;
  for (int route : {kProjFull, kProjPartial, kProjMrrr}) {
    for (int n : {1, 7, 40}) {
      for (int kept : {1, n / 2, n - 2}) {
        if (kept < 0 || kept > n) continue;
        const Mat V = matrix_with_spectrum(n, split_spectrum(n, kept), 40 + n);
        const Mat X0 = random_matrix(n, 3);
        for (int sign : {1, 0}) {
          const Exact e = exact(n, V, X0, sign, mu, rho);
          Routed r(n, route, X0);
          r.pw.posflag = sign;
          r.project(V, mu, rho);
          EXPECT_EQ(r.pw.used, route);
          EXPECT_LT(max_upper_diff(n, r.S.data(), e.S.data()), kTol) << n << " " << kept;
          EXPECT_LT(max_upper_diff(n, r.X.data(), e.X.data()), kTol) << n << " " << kept;
          // the smaller side of V is the one assembled
          EXPECT_EQ(r.pw.neig, kept < n - kept ? kept : n - kept);
          EXPECT_EQ(r.pw.posflag, kept > n - kept ? 0 : 1);
          if (sign == 1 && route == kProjFull) {
            Mat S2((size_t)n * n, 0.0), X2 = X0, Sneg((size_t)n * n, 0.0), A = V, w(n),
                work(2 * (size_t)n * n + 6 * n + 1);
            std::vector<BlasInt> iwork(5 * n + 3);
            int pf = 1, neig = 0;
            OzmirelPROJFEIG(n, n * n, mu, S2.data(), X2.data(), rho, Sneg.data(), &pf, V.data(),
                            A.data(), w.data(), &neig, work.data(), iwork.data());
            EXPECT_EQ(max_upper_diff(n, r.S.data(), S2.data()), 0.0);
            EXPECT_EQ(max_upper_diff(n, r.X.data(), X2.data()), 0.0);
          }
        }
      }
    }
  }
}

// Spectra in clusters, as the solves hand in (the eigenvalues a converging
// iteration leaves in tight groups, exact repeats among them), with values close
// to 0 on both sides: every route gives the full route's S and X, for either
// sign of W and for either side the smaller.
TEST(Routes, EveryRouteMatchesTheFullRouteOnClusteredSpectra) {
  const double mu = 0.6, rho = 1.6;
  for (int n : {60, 200}) {
    for (int kept : {n / 10, n / 3, (2 * n) / 3}) {
      std::vector<double> w(n);
      for (int k = 0; k < n; ++k) {
        if (k < kept) {  // positive: a repeated value, a tight cluster, small ones
          const int part = 3 * k / kept;
          w[k] = part == 0 ? 1.0 : part == 1 ? 0.25 + 1e-13 * k : 1e-9 * (1 + k % 4);
        } else {  // negative: a tight cluster and a repeated small one
          w[k] = (k - kept) % 2 ? -0.5 - 1e-12 * k : -1e-8;
        }
      }
      const Mat V = matrix_with_spectrum(n, w, 70 + n + kept);
      const Mat X0 = random_matrix(n, 12);
      for (int sign : {1, 0}) {
        Routed full(n, kProjFull, X0);
        full.pw.posflag = sign;
        full.project(V, mu, rho);
        for (int route : {kProjWindow, kProjAuto, kProjFew, kProjPartial, kProjMrrr}) {
          Routed r(n, route, X0);
          r.pw.posflag = sign;
          r.project(V, mu, rho);
          if (route == kProjPartial || route == kProjMrrr) EXPECT_EQ(r.pw.used, route);
          EXPECT_LT(max_upper_diff(n, r.S.data(), full.S.data()), 1e-8)
              << route << " " << n << " " << kept << " " << sign;
          EXPECT_LT(max_upper_diff(n, r.X.data(), full.X.data()), 1e-8)
              << route << " " << n << " " << kept << " " << sign;
        }
      }
    }
  }
}

// Block route: after a windowed start, matrices that drift a little are projected
// by the block route, with the windowed route's S and X. With posflag 0 the
// small side is V's negative one.
TEST(Routes, BlockRouteFollowsADriftingMatrix) {
  const int n = 120;
  const double mu = 1.3, rho = 1.6;
  for (int sign : {1, 0}) {
    for (int kept : {3, 12}) {
      Routed r(n, kProjFew, random_matrix(n, 9));
      r.pw.posflag = sign;
      int few = 0;
      for (int step = 0; step < 6; ++step) {
        Mat V = matrix_with_spectrum(n, split_spectrum(n, kept, 1e-3 * step), 21);
        for (int j = 0; j < n; ++j)  // a symmetric drift in the eigenvectors too
          for (int i = 0; i <= j; ++i)
            V[i + (size_t)n * j] = V[j + (size_t)n * i] =
                V[i + (size_t)n * j] + 1e-4 * step * std::sin(0.37 * (i + j));
        if (sign == 0)
          for (double& v : V) v = -v;
        const Exact e = exact(n, V, r.X, r.pw.posflag, mu, rho);
        r.project(V, mu, rho);
        if (r.pw.used == kProjFew) ++few;
        EXPECT_EQ(r.pw.neig, e.neig) << step;
        EXPECT_EQ(r.pw.posflag, e.posflag) << step;
        EXPECT_LT(max_upper_diff(n, r.S.data(), e.S.data()), 1e-8) << sign << " " << kept << " " << step;
        EXPECT_LT(max_upper_diff(n, r.X.data(), e.X.data()), 1e-8) << sign << " " << kept << " " << step;
      }
      EXPECT_GE(few, 4) << "the block route served the drifting steps";
      EXPECT_EQ(r.pw.nfallback, 0);
    }
  }
}

// An eigenvalue that jumps from the bottom of the spectrum into the window, in a
// direction the block does not hold, is not missed: the certificate sends the
// projection to the windowed route (or the block finds it).
TEST(Routes, BlockRouteNeverMissesAnEigenvalueFromOutsideTheBlock) {
  const int n = 100, kept = 4;
  const double mu = 1.0, rho = 1.6;
  std::vector<double> w = split_spectrum(n, kept);
  const Mat V1 = matrix_with_spectrum(n, w, 5);
  // same eigenvectors, the lowest eigenvalue (-2) moved to +0.05
  std::vector<double> w2 = w;
  w2[n - 1] = 0.05;
  const Mat V2 = matrix_with_spectrum(n, w2, 5);
  const Mat X0 = random_matrix(n, 2);
  Routed r(n, kProjFew, X0);
  r.project(V1, mu, rho);
  r.project(V1, mu, rho);
  ASSERT_EQ(r.pw.used, kProjFew);
  const Mat Xbefore = r.X;
  const Exact e = exact(n, V2, Xbefore, 1, mu, rho);
  r.project(V2, mu, rho);
  EXPECT_EQ(e.neig, kept + 1);
  EXPECT_EQ(r.pw.neig, kept + 1);
  EXPECT_LT(max_upper_diff(n, r.S.data(), e.S.data()), 1e-8);
  EXPECT_LT(max_upper_diff(n, r.X.data(), e.X.data()), 1e-8);
}

// Automatic route: the same S and X whichever route each step takes.
TEST(Routes, AutomaticRouteMatchesWindow) {
  const double mu = 0.9, rho = 1.6;
  for (int n : {30, 300}) {
    for (int kept : {n / 50 + 1, n / 2}) {
      Routed r(n, kProjAuto, random_matrix(n, 4));
      for (int step = 0; step < 3; ++step) {
        const Mat V = matrix_with_spectrum(n, split_spectrum(n, kept, 1e-3 * step), 8);
        const Exact e = exact(n, V, r.X, r.pw.posflag, mu, rho);
        r.project(V, mu, rho);
        EXPECT_LT(max_upper_diff(n, r.S.data(), e.S.data()), 1e-8) << n << " " << kept;
        EXPECT_LT(max_upper_diff(n, r.X.data(), e.X.data()), 1e-8) << n << " " << kept;
      }
    }
  }
}

// The automatic route's choice by kept share: the block where it holds the side
// and the share is small, the windowed route for a few pairs without the block,
// the partial route for nearly half; fixed routes stay fixed, and a route whose
// workspace could not be sized is never taken.
TEST(Routes, AutomaticPolicyPicksByKeptShare) {
  struct Case {
    int route, threads, kept;
    bool block_holds, partial_sized;
    int want;
  };
  const Case cases[] = {
      {kProjAuto, 1, 50, true, true, kProjFew},
      {kProjAuto, 8, 50, true, true, kProjFew},
      {kProjAuto, 1, 10, false, true, kProjWindow},
      {kProjAuto, 8, 10, false, true, kProjWindow},
      {kProjAuto, 1, 450, false, true, kProjPartial},
      {kProjAuto, 8, 450, false, true, kProjPartial},
      {kProjAuto, 1, 550, false, true, kProjPartial},
      {kProjAuto, 1, 10, true, false, kProjFew},
      {kProjPartial, 1, 10, true, true, kProjPartial},
      {kProjPartial, 1, 10, true, false, kProjWindow},
      {kProjFew, 1, 150, true, true, kProjFew},
      {kProjFew, 1, 150, false, true, kProjWindow},
      {kProjMrrr, 1, 10, true, true, kProjMrrr},
  };
  const int n = 1000;
  BlasInt supports[1];
  for (const Case& c : cases) {
    ProjWork pw = ProjWork();
    pw.route = c.route;
    pw.threads = c.threads;
    pw.kept_next = c.kept;
    pw.posflag = 1;
    pw.bmax = proj_block_capacity(n);
    pw.qsign = c.block_holds ? 1 : -1;
    pw.nb = 8;
    pw.lwork_dc = c.partial_sized ? 1 : 0;
    pw.isuppz = c.route == kProjAuto ? nullptr : supports;
    EXPECT_EQ(proj_choose_route(n, &pw), c.want)
        << c.route << " " << c.threads << " " << c.kept << " " << c.block_holds;
  }
}

// Outside the block's reach the automatic route takes a route no dearer than the
// windowed and partial routes by the measured costs (the MRRR route only where
// it is clearly cheaper), and at no share of any order does that cost more than
// one dsyevd (the full route's cost).
TEST(Routes, AutomaticPolicyNeverPaysMoreThanOneDsyevd) {
  BlasInt supports[1];
  for (int threads : {1, 8})
    for (int n : {100, 500, 1000, 1500, 2000, 3000, 8000})
      for (int kept = 0; kept <= n; kept += n / 50) {
        ProjWork pw = ProjWork();
        pw.route = kProjAuto;
        pw.threads = threads;
        pw.kept_next = kept;
        pw.posflag = 1;
        pw.qsign = -1;
        pw.lwork_dc = 1;
        pw.isuppz = supports;
        const int r = proj_choose_route(n, &pw);
        const double cost = proj_route_cost(r, n, threads, kept);
        EXPECT_LE(cost, 1.0) << threads << " " << n << " " << kept << " route " << r;
        for (int other : {kProjWindow, kProjPartial})
          EXPECT_LE(cost, proj_route_cost(other, n, threads, kept)) << n << " " << kept;
      }
}

// Every route reaches theta of C5 (sqrt 5), allocating nothing inside the iteration.
TEST(Routes, EveryRouteSolvesTheFiveCycleWithoutAllocatingInside) {
  for (int route : {0, 1, 2, 3, 4, 5}) {
    long counts[2];
    const int limits[2] = {1, 200};
    for (int t = 0; t < 2; ++t) {
      const int n = 5, m = 6;
      double E[10] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 5};
      Mat X(25, 0.0), S(25, 0.0);
      for (int i = 0; i < n; ++i) X[i + 5 * i] = 1.0 / n;
      std::vector<double> y(m, 0.0);
      SolverOpts o;
      solver_opts_defaults(&o);
      o.proj = route;
      o.mxitr = limits[t];
      o.max_mu_itr = 10;
      o.ftol = t == 0 ? 0.0 : 1e-7;
      SolveInfo info;
      test_host_reset();
      theta_solve(n, m, E, &o, X.data(), S.data(), y.data(), &info);
      counts[t] = test_host_counts().callocs;
      EXPECT_EQ(test_host_counts().frees, counts[t]);
      if (t == 1) EXPECT_NEAR(-info.pobj, std::sqrt(5.0), 1e-5) << route;
    }
    EXPECT_EQ(counts[0], counts[1]) << route;
  }
}

}  // namespace
