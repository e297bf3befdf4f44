/*
 * Each product sizes its thread count from the work, then splits the rows or edges into contiguous
 * ranges that run at the same time. A range writes only the output entries of its own rows or
 * edges, so no locks are needed. The edge line sums are the one shared result, and they go through
 * a slot per part that is added up after the join. The column sums run on the calling thread
 * alone.
 */
#include "theta_ops.h"

#include <thread>
#include <vector>

namespace {

// Runs body(begin, end, part) on parts of [0, count) in nthreads threads.
template <class Body>
void parallel_parts(int nthreads, long count, Body body) {
  if (nthreads <= 1 || count < 2) {
    body(0L, count, 0);
    return;
  }
  std::vector<std::thread> pool;
  pool.reserve(nthreads - 1);
  // Rounded up, so the parts cover everything and the last ones may be short or missing: 5 items
  // on 4 threads give a chunk of 2, ranges [0,2), [2,4), [4,5), and no fourth part.
  const long chunk = (count + nthreads - 1) / nthreads;
  for (int t = 1; t < nthreads; ++t) {
    const long b = t * chunk, e = b + chunk < count ? b + chunk : count;
    if (b >= e) break;
    // Captured by value because b, e and t end with this loop pass while the thread still runs.
    pool.emplace_back([=] { body(b, e, t); });
  }
  body(0L, chunk < count ? chunk : count, 0);
  // The bodies refer to locals of the calling function, so every thread must finish before this
  // returns.
  for (auto& th : pool) th.join();
}

inline double dot(const double* a, const double* b, int r) {
  double s = 0.0;
  for (int k = 0; k < r; ++k) s += a[k] * b[k];
  return s;
}

}  // namespace

int theta_threads_for(int threads, long work) {
  int t = threads;
  if (t <= 0) {
    t = (int)std::thread::hardware_concurrency();
    if (t <= 0) t = 1;
  }
  const long per_thread = 200000;  // below this a thread costs more than it saves
  // Work of 500000 allows at most 2 threads; below 200000 the quotient is 0 and the return lifts
  // it to 1.
  if (work / per_thread < t) t = (int)(work / per_thread);
  return t < 1 ? 1 : t;
}

// out must not overlap V: a row is cleared and filled while other rows may still read V.
void theta_adj_product(const ThetaGraph* g, int threads, const double* w, const double* V, int r,
                       double* out) {
  const int nt = theta_threads_for(threads, (2 * g->nedges + g->n) * (long)r);
  parallel_parts(nt, g->n, [&](long b, long e, int) {
    for (long i = b; i < e; ++i) {
      double* o = out + i * r;
      for (int k = 0; k < r; ++k) o[k] = 0.0;
      for (long p = g->ptr[i]; p < g->ptr[i + 1]; ++p) {
        const double we = w[g->eid[p]];
        const double* vj = V + (long)g->col[p] * r;
        for (int k = 0; k < r; ++k) o[k] += we * vj[k];
      }
    }
  });
}

void theta_adj_product2(const ThetaGraph* g, int threads, const double* w1, const double* X1,
                        const double* w2, const double* X2, int r, double* out) {
  const int nt = theta_threads_for(threads, 2 * (2 * g->nedges + g->n) * (long)r);
  parallel_parts(nt, g->n, [&](long b, long e, int) {
    for (long i = b; i < e; ++i) {
      double* o = out + i * r;
      for (int k = 0; k < r; ++k) o[k] = 0.0;
      for (long p = g->ptr[i]; p < g->ptr[i + 1]; ++p) {
        const long id = g->eid[p];
        const double a = w1[id], c = w2[id];
        const double* x1 = X1 + (long)g->col[p] * r;
        const double* x2 = X2 + (long)g->col[p] * r;
        for (int k = 0; k < r; ++k) o[k] += a * x1[k] + c * x2[k];
      }
    }
  });
}

void theta_edge_dots(const ThetaGraph* g, int threads, const double* V, int r, double* c) {
  const int nt = theta_threads_for(threads, g->nedges * (long)r);
  parallel_parts(nt, g->nedges, [&](long b, long e, int) {
    for (long k = b; k < e; ++k) c[k] = dot(V + (long)g->eu[k] * r, V + (long)g->ev[k] * r, r);
  });
}

// Along V + t D an edge product is a + t b + t^2 d, so its squares sum to s3 + 2 t s4 + t^2 s5 + 2
// t^3 s6 + t^4 s7. With a, b, d = 1, 2, 3 and t = 1 that is 1 + 4 + 10 + 12 + 9 = 36 = 6^2.
void theta_edge_line(const ThetaGraph* g, int threads, const double* V, const double* D, int r,
                     const double* y, double* a, double* b, double* d, double* sums) {
  const int nt = theta_threads_for(threads, 4 * g->nedges * (long)r);
  // Zeroed because parts that never start leave their slots untouched, yet the final sum reads all
  // nt of them.
  std::vector<double> part((size_t)nt * 8, 0.0);
  parallel_parts(nt, g->nedges, [&](long lo, long hi, int t) {
    double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (long k = lo; k < hi; ++k) {
      const double* vu = V + (long)g->eu[k] * r;
      const double* vv = V + (long)g->ev[k] * r;
      const double* du = D + (long)g->eu[k] * r;
      const double* dv = D + (long)g->ev[k] * r;
      const double ak = dot(vu, vv, r), bk = dot(vu, dv, r) + dot(du, vv, r), dk = dot(du, dv, r);
      a[k] = ak;
      b[k] = bk;
      d[k] = dk;
      s[0] += y[k] * ak;
      s[1] += y[k] * bk;
      s[2] += y[k] * dk;
      s[3] += ak * ak;
      s[4] += ak * bk;
      s[5] += bk * bk + 2 * ak * dk;
      s[6] += bk * dk;
      s[7] += dk * dk;
    }
    for (int j = 0; j < 8; ++j) part[(size_t)t * 8 + j] = s[j];
  });
  for (int j = 0; j < 8; ++j) {
    sums[j] = 0.0;
    // Added in part order, so timing cannot change the rounding, though another thread count can.
    for (int t = 0; t < nt; ++t) sums[j] += part[(size_t)t * 8 + j];
  }
}

// With W = V each entry is twice the edge's dot product.
void theta_edge_cross(const ThetaGraph* g, int threads, const double* V, const double* W, int r,
                      double* out) {
  const int nt = theta_threads_for(threads, 2 * g->nedges * (long)r);
  parallel_parts(nt, g->nedges, [&](long b, long e, int) {
    for (long k = b; k < e; ++k) {
      const long u = (long)g->eu[k] * r, v = (long)g->ev[k] * r;
      out[k] = dot(W + u, V + v, r) + dot(W + v, V + u, r);
    }
  });
}

void theta_col_sums(int n, const double* V, int r, double* s) {
  for (int k = 0; k < r; ++k) s[k] = 0.0;
  for (long i = 0; i < n; ++i)
    for (int k = 0; k < r; ++k) s[k] += V[i * r + k];
}
