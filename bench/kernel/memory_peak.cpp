// Peak resident memory of one theta solve with the front door's recommended set.
//
//   ozmirel_memory_peak N [MXITR [OPTION=VALUE...]]
//
// Solves theta of a seeded G(N, 0.5) with the options ozmirel.options('theta')
// gives (proj 2, accel 1 with memory 5, rho 1, bound_tol = ftol = 1e-6, ...),
// capped at MXITR iterations (default 30: every buffer is taken before the
// first), then prints one CSV row: n, BLAS threads, the options, iterations,
// the largest memory the core held at once (through the host seam, in MB and in
// n-by-n double matrices), the resident set before the solve (the instance and
// the outputs X, S, y built, the BLAS started), the peak during it (getrusage)
// and the difference in MB and in matrices (pages never touched, such as the
// bound's before its first check, are not resident). OPTION=VALUE pairs change proj, accel, accel_mem, rho
// or bound_tol (e.g. accel=0), to count what each option holds. The process has
// no Octave in it: the caller's X0 and graph are not counted.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "adm/adm.h"
#include "kernel/ozmirel_host.h"
#include "kernel/ozmirel_lapack.h"
#include "problems/theta/theta.h"

#if __has_include("matlab/blas_threads.h")
#include "matlab/blas_threads.h"
int ozmirel_host_blas_threads() { return ozmirel_blas_thread_count(); }
#define OZMIREL_MEMORY_THREADS ozmirel_blas_thread_count()
#else
#define OZMIREL_MEMORY_THREADS 0
#endif

// The core's memory, counted: each block carries its size in front of it.
namespace {
double g_live = 0, g_peak = 0;
}
void* ozmirel_calloc(size_t count, size_t size) {
  const size_t bytes = (count ? count : 1) * (size ? size : 1);
  double* p = (double*)std::calloc(bytes + 16, 1);
  if (!p) std::abort();
  p[0] = (double)bytes;
  g_live += bytes;
  if (g_live > g_peak) g_peak = g_live;
  return p + 2;
}
void ozmirel_free(void* q) {
  if (!q) return;
  double* p = (double*)q - 2;
  g_live -= p[0];
  std::free(p);
}
void ozmirel_printf(const char*, ...) {}
void ozmirel_error(const char* message) {
  std::fprintf(stderr, "ozmirel_error: %s\n", message);
  std::abort();
}
bool ozmirel_interrupt_pending() { return false; }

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
  solver_opts_defaults(&o);
  o.mxitr = mxitr;
  o.max_mu_itr = 50;
  o.mu = 1;
  o.rmu = 0.5;
  o.mu_min = 1e-4;
  o.mu_max = 1e4;
  o.ftol = 1e-6;
  o.rho = 1;
  o.max_itr_stag_lev1 = o.max_itr_stag_lev2 = o.max_itr_stag_lev3 = 5000;
  o.proj = 2;
  o.bound_tol = 1e-6;
  o.accel = 1;
  o.accel_mem = 5;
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
  }

  // G(n, 0.5), seeded
  std::mt19937 gen(1);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> I, J;
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < j; ++i)
      if (u(gen) < 0.5) {
        I.push_back(i + 1);
        J.push_back(j + 1);
      }
  const int m = (int)I.size() + 1;
  std::vector<double> E(I);
  E.insert(E.end(), J.begin(), J.end());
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
  std::printf("%d,%d,%d,%d,%d,%g,%g,%d,%.1f,%.2f,%.1f,%.1f,%.1f,%.2f\n", n,
              OZMIREL_MEMORY_THREADS, o.proj, o.accel, o.accel_mem, o.rho, o.bound_tol, info.itr,
              g_peak / 1048576.0, g_peak / 1048576.0 / mat, base, peak, peak - base,
              (peak - base) / mat);
  return 0;
}
