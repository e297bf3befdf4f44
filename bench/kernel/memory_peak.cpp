// Peak resident memory of one theta solve with the front door's recommended set.
//
//   ozmirel_memory_peak N [MXITR [OPTION=VALUE...]]
//
// Solves theta of a seeded G(N, P) (P = 0.5 unless p=P is given) with the options ozmirel.options('theta')
// gives (proj 2, accel 1 with memory 5, rho 1, bound_tol = ftol = 1e-6, ...),
// capped at MXITR iterations (default 30: every buffer is taken before the
// first), then prints one CSV row: n, BLAS threads, the options, iterations,
// the largest memory the core held at once (through the host seam, in MB and in
// n-by-n double matrices), the resident set before the solve (the instance and
// the outputs X, S, y built, the BLAS started), the peak during it (getrusage)
// and the difference in MB and in matrices (pages never touched, such as the
// bound's before its first check, are not resident). OPTION=VALUE pairs change
// proj, accel, accel_mem, rho, bound_tol, bound or newton (e.g. accel=0), to count
// what each option holds; the Newton phase's buffers are taken at the start
// where it may run (m at most a fifth of n(n+1)/2: p=0.05 with newton=1). The process has no Octave in it: the caller's X0 and graph are
// not counted. The core's memory is counted by the benchmarks' host binding.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adm/adm.h"
#include "kernel/ozmirel_lapack.h"
#include "problems/theta/theta.h"

#include "bench_host.h"
#include "matlab/blas_threads.h"


namespace {

double current_rss_mb() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096.0 / 1048576.0;
}

double peak_rss_mb() {
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int mxitr = argc > 2 ? std::atoi(argv[2]) : 30;
  SolverOpts o;
  bench_theta_recommended(&o);
  double p = 0.5;
  o.mxitr = mxitr;
  for (int a = 3; a < argc; ++a) {
    const char* eq = std::strchr(argv[a], '=');
    if (!eq) continue;
    const std::string key(argv[a], eq - argv[a]);
    const double v = std::atof(eq + 1);
    if (key == "proj") o.proj = (int)v;
    if (key == "accel") o.accel = (int)v;
    if (key == "accel_mem") o.accel_mem = (int)v;
    if (key == "rho") o.rho = v;
    if (key == "bound_tol") o.bound_tol = v;
    if (key == "bound") o.bound = (int)v;
    if (key == "newton") o.newton = (int)v;
    if (key == "p") p = v;
  }

  int m = 0;
  const std::vector<double> E = bench_gnp_edges(n, p, 1, &m);
  const size_t nn = (size_t)n * n;
  std::vector<double> X(nn, 0.0), S(nn, 1.0), y(m, 1.0);
  for (int i = 0; i < n; ++i) X[i + (size_t)n * i] = 1.0 / n;
  {
    // start the BLAS (threads, buffers) on a small product
    std::vector<double> a(64 * 64, 1.0), c(64 * 64, 0.0);
    const BlasInt k = 64;
    const double one = 1.0, zero = 0.0;
    blas::dsyrk("U", "N", &k, &k, &one, a.data(), &k, &zero, c.data(), &k);
  }
  const double base = current_rss_mb();
  SolveInfo info;
  theta_solve(n, m, E.data(), &o, X.data(), S.data(), y.data(), &info);
  const double peak = peak_rss_mb();
  const double mat = 8.0 * nn / 1048576.0;
  const double held = bench_host_peak_bytes() / 1048576.0;
  std::printf("%d,%d,%d,%d,%d,%g,%g,%d,%.1f,%.2f,%.1f,%.1f,%.1f,%.2f\n", n,
              ozmirel_blas_thread_count(), o.proj, o.accel, o.accel_mem, o.rho, o.bound_tol,
              info.itr, held, held / mat, base, peak, peak - base, (peak - base) / mat);
  return 0;
}
