/*
 * Ends a solve early on an interrupt or elapsed wall time, and prints timed progress lines.
 * solve_guard_start must run first, since the later calls read the limits and clock values it
 * stores in SolveGuard.
 */
#include "solve_guard.h"

#include <cmath>
#include <ctime>

#include "../kernel/ozmirel_host.h"

namespace {
double monotonic_seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}
}  // namespace

void solve_guard_start(SolveGuard* g, const SolverOpts* o) {
  g->max_time = o->max_time;
  g->progress = o->progress;
  // With no finite limit and no progress lines the clock is not read; start stays 0 and neither
  // later call uses it.
  g->start = (std::isfinite(g->max_time) || g->progress > 0) ? monotonic_seconds() : 0.0;
  g->last_line = g->start;
}

bool measures_finite(double pobj, double dobj, double gap, double pinf, double dinf) {
  return std::isfinite(pobj) && std::isfinite(dobj) && std::isfinite(gap) &&
         std::isfinite(pinf) && std::isfinite(dinf);
}

bool solve_guard_stop(const SolveGuard* g, SolveExit* exit) {
  if (ozmirel_interrupt_pending()) {
    *exit = kExitInterrupted;
    return true;
  }
  if (std::isfinite(g->max_time) && monotonic_seconds() - g->start >= g->max_time) {
    *exit = kExitTimeLimit;
    return true;
  }
  return false;
}

void solve_guard_progress(SolveGuard* g, long long itr, double pobj, double dobj, double errmax,
                          double mu) {
  if (!(g->progress > 0)) return;
  const double now = monotonic_seconds();
  if (now - g->last_line < g->progress) return;
  // Counted from the line being printed, so a late call delays the next line instead of causing a
  // burst.
  g->last_line = now;
  ozmirel_printf("progress: %8.1f s  iteration %lld  pobj %+.8e  dobj %+.8e  errmax %.2e  mu %.2e\n",
                 now - g->start, itr, pobj, dobj, errmax, mu);
}
