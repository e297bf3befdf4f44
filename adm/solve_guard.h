// The checks that end a solve early, between one iteration's measures and the
// next iteration: a measure that is no longer a finite number, the host's
// interrupt (Ctrl-C) and the wall-clock limit `max_time`. None of them touches
// an iterate, so a solve that is not stopped runs exactly as without them.
#ifndef OZMIREL_SOLVE_GUARD_H
#define OZMIREL_SOLVE_GUARD_H

#include "solver_opts.h"

struct SolveGuard {
  double max_time;   // wall seconds; infinite: no limit
  double start;      // monotonic clock at the start of the solve, seconds
  double progress;   // seconds between two progress lines; 0: none
  double last_line;  // clock of the last progress line (or of the start)
};

// in: opts. out: *g, with the clock started when opts->max_time is finite or
// progress lines are asked for.
void solve_guard_start(SolveGuard* g, const SolverOpts* opts);

// True when all five measures are finite.
bool measures_finite(double pobj, double dobj, double gap, double pinf, double dinf);

// Polls the host's interrupt, then the clock. True when the solve must end;
// *exit is then kExitInterrupted or kExitTimeLimit.
bool solve_guard_stop(const SolveGuard* g, SolveExit* exit);

// Prints a labelled progress line when opts.progress seconds have passed since
// the last one: elapsed time, iteration, objectives, errmax and mu.
void solve_guard_progress(SolveGuard* g, long long itr, double pobj, double dobj, double errmax,
                          double mu);

#endif
