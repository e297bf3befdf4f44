// The ADM iteration across the ranks of an MPI communicator, every n*n matrix
// in ScaLAPACK's 2-D block-cyclic layout.
#ifndef OZMIREL_DIST_SOLVE_H
#define OZMIREL_DIST_SOLVE_H

#include "../solve/problem.h"

// True when this build has the distributed mode.
bool dist_available();

// One solve of p across all ranks of MPI_COMM_WORLD (MPI already initialised;
// every rank passes the same p and opts). Under newton 1 a small problem
// whose Newton phase may run is solved on rank 0 by the one-process solve
// (dist_one_rank.h: the same result as one process; X, S and Z on rank 0);
// everything else by the distributed iteration (dist_solve_blocks). Fills
// out->info and out->y on every rank, and out->X (n*n) on rank 0 when
// want_X. The same options, print lines (rank 0 prints) and results as the
// one-process solve, to rounding. X starts at p.X0 (n*n) or, empty, at the
// front door's standard matrix (I/n from the family's x0 in family.txt).
// Families: theta, theta-plus, BIQ, FAP and every family whose program table
// opens a context (dist_family.h). The distributed iteration takes all
// options but the warm start and the Newton phase (newton 1: first-order
// steps); Anderson acceleration (accel 1) at rho = 1; the certified bound
// (bound, bound_tol) computed on rank 0 by the one-process code (n*n doubles
// there, n*n within int). proj is not read: every projection is pdsyevr's on
// the windowed route's window, exact to rounding like the one-process full
// route (proj 1). Anything else ends the call through ozmirel_error on every
// rank.
void dist_solve(const Problem& p, SolverOpts* opts, bool want_X, SolveResult* out);

// dist_solve with every matrix in nb x nb blocks (dist_solve: 64; clamped to
// 1..n), always by the distributed iteration. probe_rows (tests): a family
// of one-entry rows has its rows probed as one whose rows read several
// entries (dist_family.h).
void dist_solve_blocks(const Problem& p, SolverOpts* opts, int nb, bool want_X,
                       SolveResult* out, bool probe_rows = false);

#endif
