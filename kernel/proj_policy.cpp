// Which route the next projection takes under the option proj.
//
// Routes 1 and 3 are fixed (3 falls back to the windowed route when its block
// does not belong to the side or cannot hold it). Route 2 chooses from the count
// the previous projection leaves for the side it hands in (kept_next), the order
// and the BLAS thread count, with crossovers measured on the development machine
// (bench/results/proj.md): the share of n kept above which the full route beats
// the windowed one, and below which the block route does. The choice never reads
// a clock: the same inputs take the same routes on every run.
#include <cmath>

#include "proj_routes.h"

namespace {

struct Crossover {
  int n;
  double full_share, few_share;
};
// by order, for one BLAS thread and for many
const Crossover kCrossOne[] = {{100, 0.20, 0.0}, {200, 0.20, 0.0}, {400, 0.23, 0.10},
                               {800, 0.32, 0.10}, {1600, 0.50, 0.10}};
const Crossover kCrossMany[] = {{100, 0.20, 0.0}, {200, 0.20, 0.0}, {400, 0.20, 0.10},
                                {800, 0.20, 0.10}, {1600, 0.20, 0.10}};

// Shares at order n: log-linear between the rows, constant beyond the ends.
Crossover crossover_at(int n, int threads) {
  const Crossover* t = threads > 1 ? kCrossMany : kCrossOne;
  const int rows = 5;
  if (n <= t[0].n) return t[0];
  for (int r = 1; r < rows; ++r)
    if (n <= t[r].n) {
      const double w = std::log((double)n / t[r - 1].n) / std::log((double)t[r].n / t[r - 1].n);
      Crossover c = {n, t[r - 1].full_share + w * (t[r].full_share - t[r - 1].full_share),
                     t[r - 1].few_share + w * (t[r].few_share - t[r - 1].few_share)};
      return c;
    }
  return t[rows - 1];
}

}  // namespace

int proj_choose_route(int n, const ProjWork* pw) {
  const int k = pw->kept_next;
  const bool few_ok = pw->bmax > 0 && pw->qsign == pw->posflag && pw->cooldown == 0 &&
                      proj_block_width(k) <= pw->bmax && pw->nb >= 1;
  const bool full_ok = pw->lwork_full > 0, partial_ok = pw->lwork_dc > 0;
  if (pw->route == kProjFull) return full_ok ? kProjFull : kProjWindow;
  if (pw->route == kProjFew) return few_ok ? kProjFew : kProjWindow;
  if (pw->route == kProjPartial) return partial_ok ? kProjPartial : kProjWindow;
  if (pw->route != kProjAuto) return kProjWindow;
  const Crossover c = crossover_at(n, pw->threads);
  if (few_ok && k <= c.few_share * n) return kProjFew;
  if (partial_ok && k > c.full_share * n) return kProjPartial;
  return kProjWindow;
}
