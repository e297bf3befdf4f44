// Graphs of the distributed test and benchmark as Problem records: edge lists
// and fixed-seed random graphs G(n, p), the same on every rank and run.
#ifndef OZMIREL_TESTS_DIST_GRAPHS_H
#define OZMIREL_TESTS_DIST_GRAPHS_H

#include <utility>
#include <vector>

#include "solve/problem.h"

// Fixed-seed generator: the same instances on every rank and run.
struct Lcg {
  unsigned long long s;
  double uniform() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double)(s >> 11) * (1.0 / 9007199254740992.0);
  }
};

inline Problem graph(int n, const std::vector<std::pair<int, int>>& edges) {
  Problem p;
  p.family = "theta";
  p.n = n;
  p.nedges = (long)edges.size();
  p.E.resize(2 * edges.size());
  for (size_t k = 0; k < edges.size(); ++k) {
    p.E[k] = edges[k].first;
    p.E[edges.size() + k] = edges[k].second;
  }
  return p;
}

inline Problem random_graph(int n, double density, unsigned long long seed) {
  Lcg g{seed};
  std::vector<std::pair<int, int>> e;
  for (int v = 2; v <= n; ++v)
    for (int u = 1; u < v; ++u)
      if (g.uniform() < density) e.push_back({u, v});
  return graph(n, e);
}

#endif
