// Cuts from V: Goemans-Williamson hyperplanes sign(V g), each followed by
// single-vertex moves on the sparse graph until no move gains; then a tabu
// search from the best of them. O(n r + |E|)
// per hyperplane and per sweep; hyperplanes run in parallel, each on its own
// random stream, and the best is chosen in hyperplane order.
#include <cmath>
#include <algorithm>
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

// ---- tabu search on a +-1 vector: gains in an indexed max-heap ----------------
struct GainHeap {
  int size;
  int* item;     // heap of vertices
  int* pos;      // pos[i]: index of i in item, -1 when i is not in the heap
  double* gain;  // gain[i] = s_i h_i: what moving i adds to the cut
};

bool heap_above(const GainHeap* H, int a, int b) {
  // larger gain first; ties to the lower vertex, so the order is deterministic
  return H->gain[a] > H->gain[b] || (H->gain[a] == H->gain[b] && a < b);
}

void heap_up(GainHeap* H, int k) {
  const int i = H->item[k];
  while (k > 0) {
    const int parent = (k - 1) / 2;
    if (!heap_above(H, i, H->item[parent])) break;
    H->item[k] = H->item[parent];
    H->pos[H->item[k]] = k;
    k = parent;
  }
  H->item[k] = i;
  H->pos[i] = k;
}

void heap_down(GainHeap* H, int k) {
  const int i = H->item[k];
  for (;;) {
    int child = 2 * k + 1;
    if (child >= H->size) break;
    if (child + 1 < H->size && heap_above(H, H->item[child + 1], H->item[child])) ++child;
    if (!heap_above(H, H->item[child], i)) break;
    H->item[k] = H->item[child];
    H->pos[H->item[k]] = k;
    k = child;
  }
  H->item[k] = i;
  H->pos[i] = k;
}

void heap_push(GainHeap* H, int i) {
  H->item[H->size] = i;
  H->pos[i] = H->size;
  ++H->size;
  heap_up(H, H->size - 1);
}

void heap_remove(GainHeap* H, int i) {
  const int k = H->pos[i];
  H->pos[i] = -1;
  --H->size;
  if (k == H->size) return;
  H->item[k] = H->item[H->size];
  H->pos[H->item[k]] = k;
  heap_up(H, k);
  heap_down(H, H->pos[H->item[k]]);
}

void heap_changed(GainHeap* H, int i) {
  const int k = H->pos[i];
  if (k < 0) return;
  heap_up(H, k);
  heap_down(H, H->pos[i]);
}

// The weight of the cut s: sum over edges W_ij (1 - s_i s_j) / 2.
double cut_weight(const LowRankSparse* W, const double* s) {
  double cut = 0.0;
  for (int i = 0; i < W->n; ++i)
    for (int64_t p = W->row_start[i]; p < W->row_start[i + 1]; ++p)
      cut += W->val[p] * (1.0 - s[i] * s[W->col[p]]);
  return cut / 4.0;  // each edge from both ends
}
}  // namespace

double lowrank_tabu_cut(const LowRankSparse* W, double* s, long long moves, int tenure) {
  const int n = W->n;
  if (n < 2 || moves < 1) return cut_weight(W, s);
  GainHeap H;
  H.size = 0;
  H.item = (int*)ozmirel_calloc(n, sizeof(int));
  H.pos = (int*)ozmirel_calloc(n, sizeof(int));
  H.gain = (double*)ozmirel_calloc(n, sizeof(double));
  double* best = (double*)ozmirel_calloc(n, sizeof(double));
  std::memcpy(best, s, sizeof(double) * n);
  // a moved vertex stays out of the heap for `tenure` moves (a ring of them)
  tenure = std::min(tenure, n / 2);
  int* ring = (int*)ozmirel_calloc(tenure > 0 ? tenure : 1, sizeof(int));
  int ring_head = 0, ring_count = 0;
  for (int i = 0; i < n; ++i) {
    double h = 0.0;
    for (int64_t p = W->row_start[i]; p < W->row_start[i + 1]; ++p) h += W->val[p] * s[W->col[p]];
    H.gain[i] = s[i] * h;
    H.pos[i] = -1;
  }
  for (int i = 0; i < n; ++i) heap_push(&H, i);
  double cut = cut_weight(W, s), best_cut = cut;
  bool best_saved = true;
  // stop after `moves` moves, or after as many as a tenth of them (at least
  // 10 n) without a new best
  const long long patience = std::max(moves / 10, 10LL * n);
  long long since_best = 0;
  for (long long m = 0; m < moves && since_best < patience && H.size > 0; ++m) {
    const int i = H.item[0];
    const double g = H.gain[i];
    if (g < 0 && !best_saved) {  // leaving a best: keep it
      std::memcpy(best, s, sizeof(double) * n);
      best_saved = true;
    }
    s[i] = -s[i];
    cut += g;
    H.gain[i] = -g;
    for (int64_t p = W->row_start[i]; p < W->row_start[i + 1]; ++p) {
      const int j = W->col[p];
      // h_j changes by 2 W_ij s_i (s_i already moved), so gain_j by 2 W_ij s_i s_j
      H.gain[j] += 2.0 * W->val[p] * s[i] * s[j];
      heap_changed(&H, j);
    }
    heap_remove(&H, i);
    if (tenure > 0) {
      if (ring_count == tenure) {
        heap_push(&H, ring[ring_head]);
        ring_head = ring_head + 1 == tenure ? 0 : ring_head + 1;
        --ring_count;
      }
      int tail = ring_head + ring_count;
      if (tail >= tenure) tail -= tenure;
      ring[tail] = i;
      ++ring_count;
    } else {
      heap_push(&H, i);
    }
    if (cut > best_cut + 1e-9 * (std::fabs(best_cut) + 1.0)) {
      best_cut = cut;
      best_saved = false;
      since_best = 0;
    } else {
      ++since_best;
    }
  }
  if (best_saved) std::memcpy(s, best, sizeof(double) * n);
  const double value = cut_weight(W, s);
  ozmirel_free(H.item);
  ozmirel_free(H.pos);
  ozmirel_free(H.gain);
  ozmirel_free(best);
  ozmirel_free(ring);
  return value;
}

double lowrank_round_cut(const LowRankSparse* W, int r, const double* V, int hyperplanes,
                         uint64_t seed, long long tabu_moves, double* s, int threads) {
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
  double value = best_cut[winner];
  if (tabu_moves > 0) {
    // two searches from the best cut: a short tenure (suits dense graphs) and
    // a long one (sparse ones, where plateaus of equal gains are wide)
    const int tenures[2] = {std::min(10 + n / 100, 1000), std::min(10 + n / 10, 1000)};
    double* trial = (double*)ozmirel_calloc(n, sizeof(double));
    double best_value = -HUGE_VAL;
    for (int k = 0; k < 2; ++k) {
      std::memcpy(trial, best_side + (size_t)n * winner, sizeof(double) * n);
      const double v = lowrank_tabu_cut(W, trial, tabu_moves, tenures[k]);
      if (v > best_value) {
        best_value = v;
        std::memcpy(s, trial, sizeof(double) * n);
      }
    }
    ozmirel_free(trial);
    // a tabu vertex may still gain at the best point: single moves finish it
    value = local_search(W, s, hs, queues, flags);
    if (value < best_value) value = best_value;  // (never: a move only gains)
  }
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
