// Cost of each projection route by kept share, on the matrices solves hand in.
//
//   ozmirel_proj_crossover REPS SHARES FILE...
//
// FILE: a snapshot of the matrix handed to the projection (ozmirel_profile split
// writes them: int n, int iteration, n*n doubles). For each share s in SHARES
// (comma-separated, e.g. 0.01,0.1,0.45; 0 = the snapshot as it is) the matrix is
// shifted by a multiple of I so that round(s n) eigenvalues lie in the window
// (the clusters of the spectrum stay as the solve made them), then projected by
// every route, interleaved, REPS times: the windowed route (dsyevx, queried
// workspace), the full route (dsyevd), the partial route (dsytrd + dstedc +
// dormtr on the kept columns), MRRR on the window (dsytrd + dstemr + dormtr on
// the pairs found), dsyevr on the window, both with the same scaling and
// assembly, and the block
// route warm-started from the windowed route's vectors of the same matrix (a
// lower bound: in a solve the matrix drifts between two projections), the MRRR
// route (proj 5: dsytrd, Sturm counts, dstemr on the kept side by index,
// dormtr on it) and dsyevr on the index range of the pairs in the window;
// OZMIREL_CROSSOVER_SKIP=mrrr,dsyevr leaves the named ones out (the value-range
// ones: a name matches as a whole, between commas). One CSV
// row per route and share: file, n, BLAS threads, share, kept, route, median
// seconds, median / dsyevd, largest |S - S_window| on the upper triangle.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/ozmirel_lapack.h"
#include "kernel/ozmirel_proj.h"
#include "kernel/proj_routes.h"
#include "matlab/blas_threads.h"
#include "bench_host.h"

namespace {

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + 1e-9 * ts.tv_nsec;
}

double median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

enum Way { kWindow, kFull, kPartial, kMrrr, kDsyevr, kBlock, kMrrrIndex, kDsyevrIndex, kWays };
const char* const kWayNames[kWays] = {"window", "full",  "partial",    "mrrr",
                                      "dsyevr", "block", "mrrr_index", "dsyevr_index"};

// The found pairs (evecs, evals) scaled as eigdsyevx scales them, then the
// windowed route's assembly and step.
void scale_and_finish(int n, ProjWork* pw, double* S, double* X, int found) {
  const BlasInt N = n, one = 1;
  for (int k = 0; k < found; ++k) {
    const double s = std::sqrt(pw->evals[k]);
    blas::dscal(&N, &s, pw->evecs + (long)k * n, &one);
  }
  proj_window_finish(n, n * n, 1.0, S, X, 1.6, proj_negative_target(pw, S), &pw->posflag, pw->W,
                     found, pw->evecs);
  pw->neig = found;
}

// MRRR on the window: dsytrd, dstemr (value range) and dormtr on the pairs found,
// then the shared scaling, assembly and step.
void mrrr_route(int n, ProjWork* pw, double* S, double* X, std::vector<double>& work,
                std::vector<BlasInt>& iwork, std::vector<BlasInt>& isuppz) {
  const BlasInt N = n, il = 1, iu = n, LW = (BlasInt)work.size(), LIW = (BlasInt)iwork.size();
  std::vector<double> d(n), e(n), tau(n);
  BlasInt found = 0, info = 0;
  BlasLogical tryrac = 0;
  const double vl = kProjWindowLow, vu = kProjWindowHigh;
  lapack::dsytrd("U", &N, pw->Wwork, &N, d.data(), e.data(), tau.data(), work.data(), &LW, &info);
  lapack::dstemr("V", "V", &N, d.data(), e.data(), &vl, &vu, &il, &iu, &found, pw->evals,
                 pw->evecs, &N, &N, isuppz.data(), &tryrac, work.data(), &LW, iwork.data(), &LIW,
                 &info);
  if (info != 0) std::fprintf(stderr, "dstemr: info %d\n", (int)info);
  if (found > 0)
    lapack::dormtr("L", "U", "N", &N, &found, pw->Wwork, &N, tau.data(), pw->evecs, &N,
                   work.data(), &LW, &info);
  scale_and_finish(n, pw, S, X, (int)found);
}

// dsyevr on the window, then the shared scaling, assembly and step.
void dsyevr_route(int n, ProjWork* pw, double* S, double* X, std::vector<double>& work,
                  std::vector<BlasInt>& iwork, std::vector<BlasInt>& isuppz) {
  const BlasInt N = n, il = 1, iu = n, LW = (BlasInt)work.size(), LIW = (BlasInt)iwork.size();
  BlasInt found = 0, info = 0;
  const double vl = kProjWindowLow, vu = kProjWindowHigh, tol = kProjEigTol;
  lapack::dsyevr("V", "V", "U", &N, pw->Wwork, &N, &vl, &vu, &il, &iu, &tol, &found, pw->evals,
                 pw->evecs, &N, isuppz.data(), work.data(), &LW, iwork.data(), &LIW, &info);
  scale_and_finish(n, pw, S, X, (int)found);
}

// dsyevr on the index range of the `kept` largest eigenvalues, then the shared
// scaling, assembly and step.
void dsyevr_index_route(int n, int kept, ProjWork* pw, double* S, double* X,
                        std::vector<double>& work, std::vector<BlasInt>& iwork,
                        std::vector<BlasInt>& isuppz) {
  const BlasInt N = n, il = n - kept + 1, iu = n, LW = (BlasInt)work.size(),
                LIW = (BlasInt)iwork.size();
  BlasInt found = 0, info = 0;
  const double vl = 0.0, vu = 0.0, tol = kProjEigTol;
  if (kept > 0)
    lapack::dsyevr("V", "I", "U", &N, pw->Wwork, &N, &vl, &vu, &il, &iu, &tol, &found, pw->evals,
                   pw->evecs, &N, isuppz.data(), work.data(), &LW, iwork.data(), &LIW, &info);
  scale_and_finish(n, pw, S, X, (int)found);
}

}  // namespace


int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s REPS SHARES FILE...\n", argv[0]);
    return 2;
  }
  const int reps = std::atoi(argv[1]);
  std::vector<double> shares;
  for (char* t = std::strtok(argv[2], ","); t; t = std::strtok(nullptr, ","))
    shares.push_back(std::atof(t));
  const int threads = ozmirel_blas_thread_count();
  // OZMIREL_CROSSOVER_SKIP: route names left out (the windowed and full ones always run)
  const char* skip = std::getenv("OZMIREL_CROSSOVER_SKIP");
  bool run[kWays];
  const std::string skip_list = std::string(",") + (skip ? skip : "") + ",";
  for (int w = 0; w < kWays; ++w)
    run[w] = w == kWindow || w == kFull ||
             skip_list.find("," + std::string(kWayNames[w]) + ",") == std::string::npos;
  std::printf("file,n,threads,share,kept,route,seconds,ratio_dsyevd,s_diff\n");
  for (int a = 3; a < argc; ++a) {
    int n = 0;
    std::vector<double> W0;
    if (!bench_read_snapshot(argv[a], &n, &W0)) continue;
    const size_t nn = (size_t)n * n;
    const char* base = std::strrchr(argv[a], '/');
    base = base ? base + 1 : argv[a];

    // the spectrum, once
    std::vector<double> lam(n), A = W0, work(1);
    {
      const BlasInt N = n;
      BlasInt info = 0, LW = -1, LIW = -1, iw = 0;
      lapack::dsyevd("N", "U", &N, A.data(), &N, lam.data(), work.data(), &LW, &iw, &LIW, &info);
      LW = (BlasInt)work[0];
      work.resize(LW);
      std::vector<BlasInt> iwv(iw > 1 ? iw : 1);
      LIW = (BlasInt)iwv.size();
      lapack::dsyevd("N", "U", &N, A.data(), &N, lam.data(), work.data(), &LW, iwv.data(), &LIW,
                     &info);
    }

    ProjWork pw;
    projwork_alloc_route(&pw, n, kProjAuto, threads);
    ProjWork pwf;  // the full route's own: dsyevd's workspace is route 1's
    projwork_alloc_route(&pwf, n, kProjFull, threads);
    std::vector<double> rwork(26 * (size_t)n + 64 * (size_t)n);
    std::vector<BlasInt> riwork(10 * (size_t)n), isuppz(2 * (size_t)n);
    std::vector<double> S(nn), X(nn), Sref(nn), M(nn);

    for (double share : shares) {
      double sigma = 0.0;
      int want = -1;
      if (share > 0) {
        want = (int)std::lround(share * n);
        if (want < 1) want = 1;
        if (want > n - 1) want = n - 1;
        sigma = 0.5 * (lam[n - want - 1] + lam[n - want]);
      }
      M = W0;
      for (int i = 0; i < n; ++i) M[i + (size_t)n * i] -= sigma;
      int in_window = 0;  // the largest ones, the side the index routes ask for
      for (int i = 0; i < n; ++i) in_window += lam[i] - sigma > kProjWindowLow;
      std::vector<std::vector<double>> t(kWays);
      int kept = 0;
      double diff[kWays] = {0};
      for (int r = 0; r < reps; ++r)
        for (int w = 0; w < kWays; ++w) {
          if (!run[w]) continue;
          std::memcpy(pw.W, M.data(), nn * sizeof(double));
          std::memcpy(pw.Wwork, M.data(), nn * sizeof(double));
          if (w == kFull) {
            std::memcpy(pwf.W, M.data(), nn * sizeof(double));
            std::memcpy(pwf.Wwork, M.data(), nn * sizeof(double));
            pwf.posflag = 1;
          }
          std::fill(X.begin(), X.end(), 0.0);
          pw.posflag = 1;
          if (w == kBlock) {
            // warm start from the windowed route on the same matrix (not timed)
            pw.cooldown = 0;
            proj_window_route(n, n * n, 1.0, S.data(), X.data(), 1.6, &pw);
            std::memcpy(pw.Wwork, M.data(), nn * sizeof(double));
            std::fill(X.begin(), X.end(), 0.0);
            pw.posflag = 1;
            if (pw.qsign != 1) {
              t[w].push_back(NAN);
              continue;
            }
          }
          const double t0 = now();
          switch (w) {
            case kWindow:
              OzmirelPROJ(n, n * n, 1.0, S.data(), X.data(), 1.6, S.data(), &pw.posflag, pw.W,
                          pw.Wwork, kProjWindowLow, kProjWindowHigh, kProjEigTol, pw.evecs,
                          pw.evals, &pw.neig, pw.lwork, pw.work, pw.iwork, pw.ifail);
              break;
            case kFull:
              proj_full_route(n, n * n, 1.0, S.data(), X.data(), 1.6, &pwf);
              break;
            case kPartial:
              proj_partial_route(n, n * n, 1.0, S.data(), X.data(), 1.6, &pw);
              break;
            case kMrrr:
              mrrr_route(n, &pw, S.data(), X.data(), rwork, riwork, isuppz);
              break;
            case kDsyevr:
              dsyevr_route(n, &pw, S.data(), X.data(), rwork, riwork, isuppz);
              break;
            case kMrrrIndex:
              proj_mrrr_route(n, n * n, 1.0, S.data(), X.data(), 1.6, &pw);
              break;
            case kDsyevrIndex:
              dsyevr_index_route(n, in_window, &pw, S.data(), X.data(), rwork, riwork, isuppz);
              break;
            case kBlock:
              if (!proj_block_route(n, n * n, 1.0, S.data(), X.data(), 1.6, &pw))
                std::fprintf(stderr, "%s: block route fell back\n", base);
              break;
          }
          t[w].push_back(now() - t0);
          if (w == kWindow) {
            kept = pw.neig;
            Sref = S;
          } else if (r == 0) {
            double d = 0.0;
            for (int j = 0; j < n; ++j)
              for (int i = 0; i <= j; ++i) {
                const size_t k = i + (size_t)n * j;
                d = std::max(d, std::fabs(S[k] - Sref[k]));
              }
            diff[w] = d;
          }
        }
      const double full = median(t[kFull]);
      for (int w = 0; w < kWays; ++w) {
        if (!run[w]) continue;
        const double m = median(t[w]);
        std::printf("%s,%d,%d,%.3f,%d,%s,%.4f,%.3f,%.1e\n", base, n, threads,
                    share > 0 ? share : (double)kept / n, kept, kWayNames[w], m, m / full,
                    diff[w]);
      }
      std::fflush(stdout);
    }
    projwork_free(&pw);
    projwork_free(&pwf);
  }
  return 0;
}
