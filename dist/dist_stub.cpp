// A build without MPI and ScaLAPACK: no distributed mode.
#include "dist_solve.h"

#include "../kernel/ozmirel_host.h"

bool dist_available() { return false; }

void dist_solve(const Problem&, SolverOpts*, bool, SolveResult*) {
  ozmirel_error("this build of ozmirel_solve has no distributed mode (MPI and ScaLAPACK)");
}

void dist_solve_blocks(const Problem& p, SolverOpts* opts, int, bool want_X, SolveResult* out,
                       bool) {
  dist_solve(p, opts, want_X, out);
}
