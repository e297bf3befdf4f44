// Small problems under the distributed mode. The distributed iteration has
// no Newton phase; where the one-process solve would run it and the order is
// small, one process finishes in fewer iterations of about the same cost
// (bench/results/dist.md), so rank 0 runs the one-process solve and the
// other ranks wait without spinning. Option newton 0 keeps the distributed
// iteration at every order.
#ifndef OZMIREL_DIST_ONE_RANK_H
#define OZMIREL_DIST_ONE_RANK_H

#include "../solve/problem.h"

// True when p (checked) with options o is solved on rank 0: newton 1, the
// phase may run from its first judgement (adm_newton_may_run) and n is small.
bool dist_one_rank_better(const Problem& p, const SolverOpts* o);

// The one-process solve (run_solve) on rank 0; the others wait. Collective.
// Fills out->info, out->y and o->mu on every rank, X, S (and Z) on rank 0.
void dist_one_rank_solve(const Problem& p, SolverOpts* o, SolveResult* out);

#endif
