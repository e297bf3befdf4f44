// Products over the rows of V: each row is written by one thread, and every
// sum over all rows is taken in blocks of a fixed size added in order, so the
// iterates do not depend on the thread count.
#include <cmath>
#include <cstdint>

#include "lowrank.h"

namespace {
const long long kBlock = 4096;

// One thread below a size where a team costs more than it saves.
int thread_count(int threads, long long work) { return work < 100000 || threads < 1 ? 1 : threads; }

uint64_t splitmix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}
}  // namespace

double lowrank_normal(uint64_t seed, uint64_t stream, uint64_t k) {
  uint64_t h = splitmix(splitmix(seed) ^ splitmix(stream * 0x632BE59BD9B4E019ULL + 1) ^
                        (k * 0xD1342543DE82EF95ULL));
  uint64_t h2 = splitmix(h);
  // Box-Muller on two uniforms in (0, 1]
  double u1 = ((h >> 11) + 1) * (1.0 / 9007199254740992.0);
  double u2 = (h2 >> 11) * (1.0 / 9007199254740992.0);
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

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
  if (blocks <= 1) {
    double s = 0.0;
    for (long long k = 0; k < len; ++k) s += X[k] * Y[k];
    return s;
  }
  double total = 0.0;
  // per-block partial sums, added in block order
  const long long chunk = 64;
  for (long long b0 = 0; b0 < blocks; b0 += chunk) {
    double part[64];
    const long long nb = blocks - b0 < chunk ? blocks - b0 : chunk;
#pragma omp parallel for schedule(static) num_threads(thread_count(threads, nb * kBlock))
    for (long long b = 0; b < nb; ++b) {
      const long long lo = (b0 + b) * kBlock;
      const long long hi = lo + kBlock < len ? lo + kBlock : len;
      double s = 0.0;
      for (long long k = lo; k < hi; ++k) s += X[k] * Y[k];
      part[b] = s;
    }
    for (long long b = 0; b < nb; ++b) total += part[b];
  }
  return total;
}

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
    if (nrm > 0.0) {
      nrm = 1.0 / std::sqrt(nrm);
      for (int c = 0; c < r; ++c) o[c] *= nrm;
    } else {
      for (int c = 0; c < r; ++c) o[c] = v[c];
    }
  }
}
