// The ADM iteration across the ranks of an MPI communicator, every n*n matrix
// in ScaLAPACK's 2-D block-cyclic layout.
#ifndef OZMIREL_DIST_SOLVE_H
#define OZMIREL_DIST_SOLVE_H

#include "../solve/problem.h"

// True when this build has the distributed mode.
bool dist_available();

// One solve of p across all ranks of MPI_COMM_WORLD (MPI already initialised;
// every rank passes the same p and opts). Fills out->info and out->y on every
// rank, and out->X (n*n) on rank 0 when want_X. The same options, print lines
// (rank 0 prints) and results as the one-process solve, to rounding.
void dist_solve(const Problem& p, SolverOpts* opts, bool want_X, SolveResult* out);

#endif
