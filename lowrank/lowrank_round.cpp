// Cuts from V: Goemans-Williamson hyperplanes sign(V g), each followed by
// single-vertex moves on the sparse graph until no move gains. O(n r + |E|)
// per hyperplane and per sweep; hyperplanes run in parallel, each on its own
// random stream, and the best is chosen in hyperplane order.
#include <cmath>
#include <cstring>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "lowrank.h"
#include "ozmirel_host.h"

namespace {
// Improves s by single moves; h_i = sum_j W_ij s_j is kept current. Moving i
// changes the cut by s_i h_i. Returns the cut weight.
double local_search(const LowRankSparse* W, double* s, double* h, int* queue, char* queued) {
  const int n = W->n;
  for (int i = 0; i < n; ++i) {
    double hi = 0.0;
    for (int64_t p = W->row_start[i]; p < W->row_start[i + 1]; ++p) hi += W->val[p] * s[W->col[p]];
    h[i] = hi;
  }
  // a circular queue of candidates: a vertex re-enters when a neighbour moves
  int head = 0, count = 0;
  for (int i = 0; i < n; ++i) {
    queue[i] = i;
    queued[i] = 1;
  }
  count = n;
  while (count > 0) {
    const int i = queue[head];
    head = head + 1 == n ? 0 : head + 1;
    --count;
    queued[i] = 0;
    // gain s_i h_i > 0, with a tolerance so that rounding cannot make it cycle
    double mag = 0.0;
    for (int64_t p = W->row_start[i]; p < W->row_start[i + 1]; ++p) mag += std::fabs(W->val[p]);
    if (s[i] * h[i] <= 1e-12 * mag) continue;
    s[i] = -s[i];
    for (int64_t p = W->row_start[i]; p < W->row_start[i + 1]; ++p) {
      const int j = W->col[p];
      h[j] += 2.0 * W->val[p] * s[i];
      if (!queued[j]) {
        int tail = head + count;
        if (tail >= n) tail -= n;
        queue[tail] = j;
        queued[j] = 1;
        ++count;
      }
    }
  }
  double cut = 0.0;
  for (int i = 0; i < n; ++i) {
    double hi = 0.0;
    for (int64_t p = W->row_start[i]; p < W->row_start[i + 1]; ++p) hi += W->val[p] * s[W->col[p]];
    double wi = 0.0;
    for (int64_t p = W->row_start[i]; p < W->row_start[i + 1]; ++p) wi += W->val[p];
    cut += wi - s[i] * hi;
  }
  return cut / 4.0;  // each edge counted from both ends, (1 - s_i s_j)/2
}
}  // namespace

double lowrank_round_cut(const LowRankSparse* W, int r, const double* V, int hyperplanes,
                         uint64_t seed, double* s, int threads) {
  const int n = W->n;
  if (hyperplanes < 1) hyperplanes = 1;
  if (n == 0) return 0.0;
  const int workers = threads > 0 ? (threads < hyperplanes ? threads : hyperplanes) : 1;
  double* cuts = (double*)ozmirel_calloc(hyperplanes, sizeof(double));
  double* sides = (double*)ozmirel_calloc((size_t)n * workers, sizeof(double));
  double* best_side = (double*)ozmirel_calloc((size_t)n * workers, sizeof(double));
  double* best_cut = (double*)ozmirel_calloc(workers, sizeof(double));
  int* best_k = (int*)ozmirel_calloc(workers, sizeof(int));
  double* hs = (double*)ozmirel_calloc((size_t)n * workers, sizeof(double));
  int* queues = (int*)ozmirel_calloc((size_t)n * workers, sizeof(int));
  char* flags = (char*)ozmirel_calloc((size_t)n * workers, 1);
  double* gs = (double*)ozmirel_calloc((size_t)r * workers, sizeof(double));
  for (int t = 0; t < workers; ++t) best_k[t] = -1;

#pragma omp parallel for schedule(static, 1) num_threads(workers)
  for (int k = 0; k < hyperplanes; ++k) {
    int t = 0;
#ifdef _OPENMP
    t = omp_get_thread_num();
#endif
    double* x = sides + (size_t)n * t;
    double* g = gs + (size_t)r * t;
    for (int c = 0; c < r; ++c) g[c] = lowrank_normal(seed, 0xC07ULL + k, c);
    for (int i = 0; i < n; ++i) {
      double d = 0.0;
      for (int c = 0; c < r; ++c) d += V[(size_t)i * r + c] * g[c];
      x[i] = d >= 0 ? 1.0 : -1.0;
    }
    cuts[k] = local_search(W, x, hs + (size_t)n * t, queues + (size_t)n * t, flags + (size_t)n * t);
    // keep this worker's best (the lowest k among ties, as hyperplanes come in order)
    if (best_k[t] < 0 || cuts[k] > best_cut[t]) {
      best_cut[t] = cuts[k];
      best_k[t] = k;
      std::memcpy(best_side + (size_t)n * t, x, sizeof(double) * n);
    }
  }
  int winner = 0;
  for (int t = 1; t < workers; ++t)
    if (best_k[t] >= 0 &&
        (best_cut[t] > best_cut[winner] || (best_cut[t] == best_cut[winner] && best_k[t] < best_k[winner])))
      winner = t;
  std::memcpy(s, best_side + (size_t)n * winner, sizeof(double) * n);
  const double value = best_cut[winner];
  ozmirel_free(cuts);
  ozmirel_free(sides);
  ozmirel_free(best_side);
  ozmirel_free(best_cut);
  ozmirel_free(best_k);
  ozmirel_free(hs);
  ozmirel_free(queues);
  ozmirel_free(flags);
  ozmirel_free(gs);
  return value;
}
