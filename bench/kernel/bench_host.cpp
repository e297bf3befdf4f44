/*
 * Implements the host functions over calloc, keeping each block's size in front of it so that live
 * and peak bytes can be counted without a table. Errors and failed allocations abort the process.
 */
#include "bench_host.h"

#include <cstdio>
#include <cstdlib>

#include "kernel/ozmirel_host.h"
#include "matlab/blas_threads.h"

namespace {
double g_live = 0.0, g_peak = 0.0;
const size_t kHeader = 16;  // the block's size, kept in front of it
}  // namespace

void (*bench_host_poll_hook)() = nullptr;
double bench_host_live_bytes() { return g_live; }
double bench_host_peak_bytes() { return g_peak; }

void* ozmirel_calloc(size_t count, size_t size) {
  // A zero count or size is raised to 1, so a request for 0 items of 8 bytes counts as 8.
  const size_t bytes = (count ? count : 1) * (size ? size : 1);
  char* p = (char*)std::calloc(bytes + kHeader, 1);
  if (!p) std::abort();
  *(double*)p = (double)bytes;
  g_live += bytes;
  if (g_live > g_peak) g_peak = g_live;
  return p + kHeader;
}
void ozmirel_free(void* q) {
  if (!q) return;
  char* p = (char*)q - kHeader;
  g_live -= *(double*)p;
  std::free(p);
}
void ozmirel_printf(const char*, ...) {}
void ozmirel_error(const char* message) {
  std::fprintf(stderr, "ozmirel_error: %s\n", message);
  std::abort();
}
bool ozmirel_interrupt_pending() {
  // The hook runs inside the poll, but the answer stays false, so a benchmark solve is not
  // interrupted here.
  if (bench_host_poll_hook) bench_host_poll_hook();
  return false;
}
int ozmirel_host_blas_threads() { return ozmirel_blas_thread_count(); }

void bench_theta_recommended(SolverOpts* o) {
  solver_opts_defaults(o);
  o->mxitr = 50000;
  o->max_mu_itr = 50;
  o->mu = 1;
  o->rmu = 0.5;
  o->mu_min = 1e-4;
  o->mu_max = 1e4;
  o->ftol = 1e-6;
  o->rho = 1;
  o->max_itr_stag_lev1 = o->max_itr_stag_lev2 = o->max_itr_stag_lev3 = 5000;
  o->proj = 2;
  o->bound_tol = 1e-6;
  o->accel = 1;
  o->accel_mem = 5;
}
