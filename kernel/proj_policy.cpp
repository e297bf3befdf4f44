// Which route the next projection takes under the option proj.
//
// Routes 1, 3 and 4 are fixed (3 falls back to the windowed route when its block
// does not belong to the side or cannot hold it). Route 2 chooses from the count
// the previous projection leaves for the side it hands in (kept_next), the order
// and the BLAS thread count, by shares of n measured on the solves' own matrices
// (bench/results/proj.md):
//   - the block route below few_share, where its block holds the side;
//   - the windowed route up to partial_share;
//   - the partial route above: it costs 0.55 to 0.87 of one dsyevd at every
//     share, while dsyevx's inverse iteration grows with the pairs it finds
//     (past one dsyevd at about 0.3 of n on one thread, 0.2 to 0.25 on many).
// partial_share sits at or below the measured crossovers (0.22 to 0.28 of n on
// one thread, 0.1 to 0.2 on fifteen, falling with n; n = 200 to 3000): a
// machine whose crossover is lower pays the windowed route's 0.6 to 0.8 of a
// dsyevd at the threshold at worst, and one whose crossover is higher loses
// little, as both routes cost about that much there. The choice never reads a clock: the same inputs
// take the same routes on every run.
#include <cmath>

#include "proj_routes.h"

namespace {

// The windowed route up to this share of n kept, the partial route above.
const double kPartialShareOneThread = 0.20;
const double kPartialShareThreads = 0.15;

// The block route's share by order (log-linear between the rows, constant
// beyond the ends), from whole solves (bench/results/proj.md).
struct FewShare {
  int n;
  double share;
};
const FewShare kFewShare[] = {{200, 0.0}, {400, 0.10}};

double few_share_at(int n) {
  const int rows = 2;
  if (n <= kFewShare[0].n) return kFewShare[0].share;
  for (int r = 1; r < rows; ++r)
    if (n <= kFewShare[r].n) {
      const double w = std::log((double)n / kFewShare[r - 1].n) /
                       std::log((double)kFewShare[r].n / kFewShare[r - 1].n);
      return kFewShare[r - 1].share + w * (kFewShare[r].share - kFewShare[r - 1].share);
    }
  return kFewShare[rows - 1].share;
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
  if (pw->route == kProjMrrr) return pw->isuppz ? kProjMrrr : kProjWindow;
  if (pw->route != kProjAuto) return kProjWindow;
  if (few_ok && k <= few_share_at(n) * n) return kProjFew;
  const double partial_share = pw->threads > 1 ? kPartialShareThreads : kPartialShareOneThread;
  if (partial_ok && k > partial_share * n) return kProjPartial;
  return kProjWindow;
}
