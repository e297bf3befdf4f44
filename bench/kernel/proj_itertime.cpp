// Iteration times of a theta solve against one dsyevd of the same order.
//
//   ozmirel_proj_itertime N PROJ CAP [BOUND_TOL [SEED [P]]]
//
// Solves theta of a seeded G(N, P) (P default 0.5) with the front door's recommended set
// (accel 1 with memory 5, rho 1, bound_tol = ftol = 1e-6; BOUND_TOL 0 leaves
// the bound checks out) and the option proj PROJ, capped at CAP iterations.
// The host binding calls back at each interrupt poll (once per iteration), so
// every iteration is timed on its own.
// One dsyevd (all eigenpairs) of a random symmetric matrix of order N is timed
// three times before and three times after. Times are process CPU seconds (with
// several BLAS threads they add up the threads), or wall seconds when the
// environment variable OZMIREL_ITERTIME_WALL is set. One CSV row: n, BLAS threads,
// proj, iterations, dsyevd median s, iteration mean / median / largest s, the
// largest and the mean over one dsyevd, and P. The iteration times go to stderr.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "adm/adm.h"
#include "kernel/ozmirel_lapack.h"
#include "problems/theta/theta.h"

#include "bench_host.h"
#include "matlab/blas_threads.h"

namespace {
// Process CPU time: on one BLAS thread of a loaded machine the steadier measure;
// wall time with OZMIREL_ITERTIME_WALL set (several BLAS threads).
double now() {
  static const bool wall = std::getenv("OZMIREL_ITERTIME_WALL") != nullptr;
  timespec ts;
  clock_gettime(wall ? CLOCK_MONOTONIC : CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + 1e-9 * ts.tv_nsec;
}
std::vector<double> g_polls;
void note_poll() { g_polls.push_back(now()); }
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}
}  // namespace


int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int n = std::atoi(argv[1]), proj = std::atoi(argv[2]), cap = std::atoi(argv[3]);
  const double bound_tol = argc > 4 ? std::atof(argv[4]) : 1e-6;
  const unsigned seed = argc > 5 ? (unsigned)std::atoi(argv[5]) : 1;
  const double density = argc > 6 ? std::atof(argv[6]) : 0.5;
  int m = 0;
  const std::vector<double> E = bench_gnp_edges(n, density, seed, &m);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const size_t nn = (size_t)n * n;

  // one dsyevd of order n
  std::vector<double> R(nn);
  for (size_t k = 0; k < nn; ++k) R[k] = u(gen) - 0.5;
  const BlasInt N = n, LW = 2 * (BlasInt)nn + 6 * n + 1, LIW = 5 * n + 3;
  std::vector<double> A(nn), w(n), work(LW);
  std::vector<BlasInt> iwork(LIW);
  std::vector<double> td;
  auto time_dsyevd = [&]() {
    for (int r = 0; r < 3; ++r) {
      A = R;
      BlasInt info = 0;
      const double t0 = now();
      lapack::dsyevd("V", "U", &N, A.data(), &N, w.data(), work.data(), &LW, iwork.data(), &LIW,
                     &info);
      td.push_back(now() - t0);
    }
  };
  time_dsyevd();

  SolverOpts o;
  bench_theta_recommended(&o);
  o.mxitr = cap;
  o.proj = proj;
  o.bound_tol = bound_tol;
  std::vector<double> X(nn, 0.0), S(nn, 0.0), y(m, 0.0);
  for (int i = 0; i < n; ++i) X[i + (size_t)n * i] = 1.0 / n;
  SolveInfo info;
  g_polls.clear();
  bench_host_poll_hook = note_poll;
  theta_solve(n, m, E.data(), &o, X.data(), S.data(), y.data(), &info);
  std::vector<double> it;
  for (size_t k = 1; k < g_polls.size(); ++k) {
    it.push_back(g_polls[k] - g_polls[k - 1]);
    std::fprintf(stderr, "%zu %.4f\n", k + 1, it.back());
  }
  time_dsyevd();
  const double d = median(td);
  double mean = 0.0, mx = 0.0;
  for (double t : it) {
    mean += t;
    mx = std::max(mx, t);
  }
  mean /= it.empty() ? 1 : it.size();
  const int threads = ozmirel_blas_thread_count();
  std::printf("%d,%d,%d,%d,%.4f,%.4f,%.4f,%.4f,%.3f,%.3f,%g\n", n, threads, proj, info.itr, d,
              mean, median(it), mx, mx / d, mean / d, density);
  return 0;
}
