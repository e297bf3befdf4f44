// Which route the next projection takes under the option proj.
//
// Routes 1, 3, 4 and 5 are fixed (3 falls back to the windowed route when its
// block does not belong to the side or cannot hold it). Route 2 chooses from the
// count the previous projection leaves for the side it hands in (kept_next), the
// order and the BLAS thread count:
//   - the block route below few_share, where its block holds the side (its cost
//     depends on how far W moved since the last projection, so its share comes
//     from whole solves);
//   - else the cheapest of the windowed, partial and MRRR routes (the last one
//     only when clearly cheaper, kMrrrMargin) by the table
//     below: each route's time over one dsyevd of the same matrix, measured on
//     the matrices theta solves of G(n;0.5) hand in, shifted to each kept share
//     (bench/results/proj.md, bench/kernel/proj_crossover.cpp), interpolated
//     linearly in the share and in log n, constant beyond the rows' ends.
// The windowed route's cost grows with the pairs it finds (dsyevx's inverse
// iteration in the clusters), the partial and MRRR routes keep the smaller side
// of V: their cost is read at the smaller share. The choice never reads a clock:
// the same inputs take the same routes on every run.
#include <cmath>

#include "proj_routes.h"

namespace {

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

// Kept shares of the table's columns.
const int kShares = 6;
const double kShare[kShares] = {0.01, 0.05, 0.10, 0.25, 0.40, 0.50};

// Time over one dsyevd by kept share, per route, for one order.
struct RouteCosts {
  int n;
  double window[kShares], partial[kShares], mrrr[kShares];
};

// One BLAS thread (bench/results/proj.md, "Route costs by kept share").
const RouteCosts kOneThread[] = {
    {500, {0.34, 0.41, 0.51, 0.79, 1.14, 1.39},
     {0.71, 0.71, 0.74, 0.77, 0.82, 0.85},
     {0.37, 0.46, 0.61, 0.88, 1.35, 1.68}},
    {1000, {0.35, 0.41, 0.50, 0.78, 1.17, 1.47},
     {0.67, 0.66, 0.67, 0.70, 0.77, 0.84},
     {0.36, 0.44, 0.54, 0.76, 1.04, 1.18}},
    {2000, {0.32, 0.45, 0.45, 0.66, 1.03, 1.08},
     {0.51, 0.61, 0.61, 0.69, 0.75, 0.83},
     {0.30, 0.46, 0.46, 0.62, 0.89, 1.01}},
    {3000, {0.47, 0.47, 0.54, 0.69, 1.11, 1.55},
     {0.65, 0.68, 0.68, 0.74, 0.75, 0.86},
     {0.41, 0.50, 0.58, 0.65, 0.81, 0.89}},
};
// Eight BLAS threads (used for every count above one).
const RouteCosts kThreads[] = {
    {500, {0.39, 0.49, 0.63, 0.95, 1.29, 1.52},
     {0.79, 0.80, 0.81, 0.84, 0.87, 0.89},
     {0.43, 0.55, 0.77, 1.11, 1.49, 1.86}},
    {1000, {0.35, 0.45, 0.58, 1.02, 1.74, 2.20},
     {0.73, 0.73, 0.76, 0.79, 0.81, 0.84},
     {0.36, 0.48, 0.67, 1.02, 1.46, 1.75}},
    {2000, {0.24, 0.36, 0.52, 0.99, 1.63, 1.88},
     {0.50, 0.51, 0.69, 0.73, 0.72, 0.81},
     {0.28, 0.32, 0.59, 0.91, 1.30, 1.61}},
    {3000, {0.30, 0.38, 0.52, 1.30, 2.57, 3.82},
     {0.55, 0.57, 0.67, 0.68, 0.65, 0.76},
     {0.31, 0.44, 0.59, 0.85, 1.08, 1.51}},
};
const int kRowsOneThread = sizeof(kOneThread) / sizeof(kOneThread[0]);
const int kRowsThreads = sizeof(kThreads) / sizeof(kThreads[0]);

// One row's cost at share s: linear between the columns, constant below the
// first; past the last (the windowed route only) extended along the last two.
double cost_at_share(const double* c, double s) {
  if (s <= kShare[0]) return c[0];
  for (int j = 1; j < kShares; ++j)
    if (s <= kShare[j]) {
      const double w = (s - kShare[j - 1]) / (kShare[j] - kShare[j - 1]);
      return c[j - 1] + w * (c[j] - c[j - 1]);
    }
  const int j = kShares - 1;
  return c[j] + (s - kShare[j]) * (c[j] - c[j - 1]) / (kShare[j] - kShare[j - 1]);
}

enum CostOf { kCostWindow, kCostPartial, kCostMrrr };

// The MRRR route is taken only where the table has it this much cheaper than
// the best other route: its cost follows the clusters of the spectrum more than
// the others' do (on the matrices of G(2000;0.05) with 1 to 3% kept it took 1.7
// times the windowed route's time where the table has it 5% cheaper), and in
// the table it never wins by more than 13%, so proj 2 does not take it today.
const double kMrrrMargin = 0.8;

const double* row_costs(const RouteCosts& r, int route) {
  return route == kCostWindow ? r.window : route == kCostPartial ? r.partial : r.mrrr;
}

// The table's cost of a route at order n and share s (log-linear in n).
double route_cost(const RouteCosts* rows, int count, int route, int n, double s) {
  if (n <= rows[0].n) return cost_at_share(row_costs(rows[0], route), s);
  for (int r = 1; r < count; ++r)
    if (n <= rows[r].n) {
      const double w =
          std::log((double)n / rows[r - 1].n) / std::log((double)rows[r].n / rows[r - 1].n);
      const double a = cost_at_share(row_costs(rows[r - 1], route), s);
      const double b = cost_at_share(row_costs(rows[r], route), s);
      return a + w * (b - a);
    }
  return cost_at_share(row_costs(rows[count - 1], route), s);
}

}  // namespace

double proj_route_cost(int route, int n, int threads, int kept) {
  const RouteCosts* rows = threads > 1 ? kThreads : kOneThread;
  const int count = threads > 1 ? kRowsThreads : kRowsOneThread;
  const double s = n > 0 ? (double)kept / n : 0.0;
  const double smaller = s < 0.5 ? s : 1.0 - s;
  if (route == kProjWindow) return route_cost(rows, count, kCostWindow, n, s);
  if (route == kProjPartial) return route_cost(rows, count, kCostPartial, n, smaller);
  if (route == kProjMrrr) return route_cost(rows, count, kCostMrrr, n, smaller);
  return 1.0;  // the full route: one dsyevd
}

int proj_choose_route(int n, const ProjWork* pw) {
  const int k = pw->kept_next;
  const bool few_ok = pw->bmax > 0 && pw->qsign == pw->posflag && pw->cooldown == 0 &&
                      proj_block_width(k) <= pw->bmax && pw->nb >= 1;
  const bool full_ok = pw->lwork_full > 0, partial_ok = pw->lwork_dc > 0;
  const bool mrrr_ok = pw->isuppz != nullptr;
  if (pw->route == kProjFull) return full_ok ? kProjFull : kProjWindow;
  if (pw->route == kProjFew) return few_ok ? kProjFew : kProjWindow;
  if (pw->route == kProjPartial) return partial_ok ? kProjPartial : kProjWindow;
  if (pw->route == kProjMrrr) return mrrr_ok ? kProjMrrr : kProjWindow;
  if (pw->route != kProjAuto) return kProjWindow;
  if (few_ok && k <= few_share_at(n) * n) return kProjFew;
  int best = kProjWindow;
  double best_cost = proj_route_cost(kProjWindow, n, pw->threads, k);
  if (partial_ok) {
    const double c = proj_route_cost(kProjPartial, n, pw->threads, k);
    if (c < best_cost) {
      best = kProjPartial;
      best_cost = c;
    }
  }
  if (mrrr_ok && proj_route_cost(kProjMrrr, n, pw->threads, k) < kMrrrMargin * best_cost)
    best = kProjMrrr;
  return best;
}
