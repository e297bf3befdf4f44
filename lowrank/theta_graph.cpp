// The graph in compressed rows, the greedy start and the stable-set rounding
// of the theta low-rank engine.
#include <algorithm>

#include "../kernel/ozmirel_host.h"
#include "theta_engine.h"
#include "theta_ops.h"
#include "theta_lowrank.h"

// Builds the rows by counting, prefix sums and a fill pass. An edge is stored in the rows of both
// its ends under the same eid, so one multiplier y[e] serves both triangles. eu and ev are kept by
// pointer, not copied, so they must outlive g.
void theta_graph_build(ThetaGraph* g, int n, long nedges, const int* eu, const int* ev) {
  g->n = n;
  g->nedges = nedges;
  g->eu = eu;
  g->ev = ev;
  g->ptr = (long*)ozmirel_calloc((size_t)n + 1, sizeof(long));
  g->col = (int*)ozmirel_calloc((size_t)(2 * nedges) + 1, sizeof(int));
  g->eid = (long*)ozmirel_calloc((size_t)(2 * nedges) + 1, sizeof(long));
  for (long e = 0; e < nedges; ++e) {
    // Counts go one slot late so that the prefix sum leaves ptr[i] at the start of row i: with n =
    // 3 and edges 0-1, 0-2, the counts 0,2,1,1 become 0,2,3,4.
    ++g->ptr[eu[e] + 1];
    ++g->ptr[ev[e] + 1];
  }
  for (int i = 0; i < n; ++i) g->ptr[i + 1] += g->ptr[i];
  long* fill = (long*)ozmirel_calloc((size_t)n, sizeof(long));
  for (int i = 0; i < n; ++i) fill[i] = g->ptr[i];
  for (long e = 0; e < nedges; ++e) {
    g->col[fill[eu[e]]] = ev[e];
    g->eid[fill[eu[e]]++] = e;
    g->col[fill[ev[e]]] = eu[e];
    g->eid[fill[ev[e]]++] = e;
  }
  ozmirel_free(fill);
  // each row in increasing order of neighbour (insertion sort: rows are short)
  for (int i = 0; i < n; ++i) {
    for (long p = g->ptr[i] + 1; p < g->ptr[i + 1]; ++p) {
      const int c = g->col[p];
      const long id = g->eid[p];
      long q = p;
      // eid moves along with col to keep each entry's multiplier; the binary search in
      // theta_graph_adjacent relies on this order.
      while (q > g->ptr[i] && g->col[q - 1] > c) {
        g->col[q] = g->col[q - 1];
        g->eid[q] = g->eid[q - 1];
        --q;
      }
      g->col[q] = c;
      g->eid[q] = id;
    }
  }
}

// eu and ev stay with the caller.
void theta_graph_free(ThetaGraph* g) {
  ozmirel_free(g->eid);
  ozmirel_free(g->col);
  ozmirel_free(g->ptr);
}

bool theta_graph_adjacent(const ThetaGraph* g, int u, int v) {
  long lo = g->ptr[u], hi = g->ptr[u + 1];
  while (lo < hi) {
    const long mid = (lo + hi) / 2;
    if (g->col[mid] < v) lo = mid + 1;
    else hi = mid;
  }
  // lo can end one past the row, so the range test must come before col is read.
  return lo < g->ptr[u + 1] && g->col[lo] == v;
}

// Greedy stable set by increasing degree (the starting point of a solve).
int theta_greedy_stable(const ThetaGraph* g, int* set) {
  const int n = g->n;
  int* order = (int*)ozmirel_calloc((size_t)n, sizeof(int));
  char* blocked = (char*)ozmirel_calloc((size_t)n, 1);
  for (int i = 0; i < n; ++i) order[i] = i;
  // Ties keep index order, which makes the result reproducible.
  std::stable_sort(order, order + n, [g](int a, int b) {
    return g->ptr[a + 1] - g->ptr[a] < g->ptr[b + 1] - g->ptr[b];
  });
  int count = 0;
  for (int k = 0; k < n; ++k) {
    const int v = order[k];
    if (blocked[v]) continue;
    set[count++] = v;
    blocked[v] = 1;
    for (long p = g->ptr[v]; p < g->ptr[v + 1]; ++p) blocked[g->col[p]] = 1;
  }
  ozmirel_free(blocked);
  ozmirel_free(order);
  return count;
}

// Ranks vertices by w = V (V' e), the row sums of V V', builds a maximal stable set greedily in
// that order, then enlarges it by swaps.
int theta_lowrank_round(const ThetaGraph* g, const double* V, int r, int* stable) {
  const int n = g->n;
  double* s = (double*)ozmirel_calloc((size_t)r + 1, sizeof(double));
  double* w = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  int* order = (int*)ozmirel_calloc((size_t)n, sizeof(int));
  int* tight = (int*)ozmirel_calloc((size_t)n, sizeof(int));  // neighbours in the set
  char* in = (char*)ozmirel_calloc((size_t)n, 1);
  theta_col_sums(n, V, r, s);
  for (long i = 0; i < n; ++i) w[i] = theta_engine::dotv(r, V + i * r, s);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order, order + n, [w](int a, int b) { return w[a] > w[b]; });
  // tight is kept for members and non-members alike; a vertex may enter only while its count is 0.
  auto add = [&](int v) {
    in[v] = 1;
    for (long p = g->ptr[v]; p < g->ptr[v + 1]; ++p) ++tight[g->col[p]];
  };
  auto drop = [&](int v) {
    in[v] = 0;
    for (long p = g->ptr[v]; p < g->ptr[v + 1]; ++p) --tight[g->col[p]];
  };
  for (int k = 0; k < n; ++k)
    if (!in[order[k]] && tight[order[k]] == 0) add(order[k]);
  // (1,2)-swaps: x out, two non-adjacent neighbours of x whose only set neighbour is x in
  int* cand = (int*)ozmirel_calloc((size_t)n + 1, sizeof(int));
  bool improved = true;
  // Each swap grows the set by at least one, so the passes would end anyway; the cap bounds the
  // time.
  for (int pass = 0; improved && pass < 100; ++pass) {
    improved = false;
    for (int x = 0; x < n; ++x) {
      if (!in[x]) continue;
      int nc = 0;
      for (long p = g->ptr[x]; p < g->ptr[x + 1]; ++p)
        if (tight[g->col[p]] == 1) cand[nc++] = g->col[p];
      bool done = false;
      for (int a = 0; a < nc && !done; ++a)
        for (int b = a + 1; b < nc && !done; ++b)
          if (!theta_graph_adjacent(g, cand[a], cand[b])) {
            // x leaves first, taking both candidates from tight 1 to 0. Adding them then raises
            // tight[x] to 2, so x cannot return.
            drop(x);
            add(cand[a]);
            add(cand[b]);
            // and whatever became free around x
            for (long p = g->ptr[x]; p < g->ptr[x + 1]; ++p)
              if (!in[g->col[p]] && tight[g->col[p]] == 0) add(g->col[p]);
            // Ends both candidate loops, since cand was collected for the set before the swap.
            done = true;
            improved = true;
          }
    }
  }
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (in[i]) stable[count++] = i;
  ozmirel_free(cand);
  ozmirel_free(in);
  ozmirel_free(tight);
  ozmirel_free(order);
  ozmirel_free(w);
  ozmirel_free(s);
  return count;
}
