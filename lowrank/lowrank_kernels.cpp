// Products over the rows of V: each row is written by one thread, and every
// sum over all rows is taken in blocks of a fixed size added in order, so the
// iterates do not depend on the thread count.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "lowrank.h"
#ifdef _OPENMP
#include <omp.h>
#endif
#include "ozmirel_host.h"

namespace {
// The kernels below work on n-by-r arrays stored by rows, row i starting at i * r, and each sizes
// its thread team to the work. This constant fixes how lowrank_dot groups its additions, so
// changing it can change the last bits of a result.
const long long kBlock = 4096;

int thread_count(int threads, long long work) { return lowrank_team(threads, work); }

// Relies on unsigned wraparound; each step is invertible, so distinct inputs give distinct
// outputs.
uint64_t splitmix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}
}  // namespace

// Gives each thread at least kLowRankWorkPerThread units of work: 5.5 such units with threads = 8
// give 5 threads, and less than 2 units run serially.
int lowrank_team(int threads, long long work) {
  const long long most = work / kLowRankWorkPerThread;
  if (threads < 1 || most < 2) return 1;
  return most < threads ? (int)most : threads;
}

// Falls back to all the cores when the load file cannot be opened or parsed. With 16 cores, 5
// running tasks and a one-minute load of 2.6, others goes from 4 to 2.6, rounds to 3, and 13 is
// returned.
int lowrank_free_cores(int cores) {
  if (cores < 1) return 1;
  FILE* f = std::fopen("/proc/loadavg", "r");
  if (!f) return cores;
  double load1 = 0.0, load5 = 0.0, load15 = 0.0;
  long running = 0, total = 0;
  const int got = std::fscanf(f, "%lf %lf %lf %ld/%ld", &load1, &load5, &load15, &running, &total);
  std::fclose(f);
  if (got != 5) return cores;
  // the caller's own thread is one of the runnable tasks
  double others = (double)(running - 1);
  // Taking the smaller reading means that cores are given up only when both the momentary count
  // and the one-minute average show load.
  if (load1 < others) others = load1;
  if (others < 0) others = 0;
  const long free_cores = cores - (long)(others + 0.5);
  return free_cores < 1 ? 1 : (free_cores > cores ? cores : (int)free_cores);
}

int lowrank_threads(int requested) {
  if (requested > 0) return requested;
#ifdef _OPENMP
  return lowrank_free_cores(omp_get_num_procs());
#else
  return 1;
#endif
}

// Depends on its arguments alone and keeps no state, so threads can draw in any order and still
// get the same numbers.
double lowrank_normal(uint64_t seed, uint64_t stream, uint64_t k) {
  uint64_t h = splitmix(splitmix(seed) ^ splitmix(stream * 0x632BE59BD9B4E019ULL + 1) ^
                        (k * 0xD1342543DE82EF95ULL));
  uint64_t h2 = splitmix(h);
  // Box-Muller on two uniforms in (0, 1]
  double u1 = ((h >> 11) + 1) * (1.0 / 9007199254740992.0);
  // Lies in [0, 1), without the + 1 that keeps u1 off zero; only u1 goes into the logarithm.
  double u2 = (h2 >> 11) * (1.0 / 9007199254740992.0);
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

// Y must not overlap X, because other threads still read rows of X while Y is written. Rows are
// handed out dynamically since their nonzero counts may differ.
void lowrank_spmm(const LowRankSparse* A, int r, const double* X, double* Y, int threads) {
  const int n = A->n;
#pragma omp parallel for schedule(dynamic, 512) num_threads(thread_count(threads, (long long)A->row_start[n] * r + (long long)n * r))
  for (int i = 0; i < n; ++i) {
    double* y = Y + (size_t)i * r;
    for (int c = 0; c < r; ++c) y[c] = 0.0;
    for (int64_t p = A->row_start[i]; p < A->row_start[i + 1]; ++p) {
      const double a = A->val[p];
      const double* x = X + (size_t)A->col[p] * r;
      for (int c = 0; c < r; ++c) y[c] += a * x[c];
    }
  }
}

void lowrank_rowdot(int n, int r, const double* X, const double* Y, double* out, int threads) {
#pragma omp parallel for schedule(static) num_threads(thread_count(threads, (long long)n * r))
  for (int i = 0; i < n; ++i) {
    const double* x = X + (size_t)i * r;
    const double* y = Y + (size_t)i * r;
    double s = 0.0;
    for (int c = 0; c < r; ++c) s += x[c] * y[c];
    out[i] = s;
  }
}

double lowrank_dot(long long len, const double* X, const double* Y, int threads) {
  const long long blocks = (len + kBlock - 1) / kBlock;
  // One block needs no partial sums; len = 0 also ends here and returns 0.
  if (blocks <= 1) {
    double s = 0.0;
    for (long long k = 0; k < len; ++k) s += X[k] * Y[k];
    return s;
  }
  // per-block partial sums in one parallel loop, added in block order
  double stack_part[256];
  // Up to 256 blocks (1048576 elements) need no heap allocation.
  double* part = blocks <= 256 ? stack_part : (double*)ozmirel_calloc(blocks, sizeof(double));
#pragma omp parallel for schedule(static) num_threads(thread_count(threads, len))
  for (long long b = 0; b < blocks; ++b) {
    const long long lo = b * kBlock;
    // The last block may be short: len = 10000 gives 3 blocks, the last covering 8192 to 9999.
    const long long hi = lo + kBlock < len ? lo + kBlock : len;
    double s = 0.0;
    for (long long k = lo; k < hi; ++k) s += X[k] * Y[k];
    part[b] = s;
  }
  double total = 0.0;
  for (long long b = 0; b < blocks; ++b) total += part[b];
  if (part != stack_part) ozmirel_free(part);
  return total;
}

// Works in place on Z and assumes unit rows in V; otherwise z does not end up orthogonal to v. For
// v = (1, 0), z = (3, 4): s = 3 and z becomes (0, 4).
void lowrank_project(int n, int r, const double* V, double* Z, int threads) {
#pragma omp parallel for schedule(static) num_threads(thread_count(threads, (long long)n * r))
  for (int i = 0; i < n; ++i) {
    const double* v = V + (size_t)i * r;
    double* z = Z + (size_t)i * r;
    double s = 0.0;
    for (int c = 0; c < r; ++c) s += v[c] * z[c];
    for (int c = 0; c < r; ++c) z[c] -= s * v[c];
  }
}

// For v = (1, 0), e = (0, 0.75), s = 1 the sum (1, 0.75) has length 1.25, giving (0.8, 0.6). Out
// must not be V, whose rows are still needed by the fallback below.
void lowrank_retract(int n, int r, const double* V, double s, const double* E, double* Out,
                     int threads) {
#pragma omp parallel for schedule(static) num_threads(thread_count(threads, (long long)n * r))
  for (int i = 0; i < n; ++i) {
    const double* v = V + (size_t)i * r;
    const double* e = E + (size_t)i * r;
    double* o = Out + (size_t)i * r;
    double nrm = 0.0;
    for (int c = 0; c < r; ++c) {
      o[c] = v[c] + s * e[c];
      nrm += o[c] * o[c];
    }
    // A zero or NaN squared length fails this test, and the row keeps its old direction.
    if (nrm > 0.0) {
      nrm = 1.0 / std::sqrt(nrm);
      for (int c = 0; c < r; ++c) o[c] *= nrm;
    } else {
      for (int c = 0; c < r; ++c) o[c] = v[c];
    }
  }
}
