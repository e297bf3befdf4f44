// Theta-plus number of a graph: the theta program with X also entrywise
// nonnegative. Solved as min <-J, X> on the orthonormal rows of the theta unit
// (edge rows (e_u e_v' + e_v e_u')/sqrt2, trace row I/sqrt(n)); the multiplier
// of X >= 0 is the second dual matrix Z. Shares the index table, ComputeAX,
// ComputeATy, ComputeAC, the context and the constants with the theta unit.
#ifndef OZMIREL_THETAPLUS_H
#define OZMIREL_THETAPLUS_H

#include "../../adm/adm.h"
#include "../theta/theta.h"

namespace thetaplus {

// r (m): A(S + Z), that is sqrt2 (S + Z)[idx_k] for the m-1 edges, then
// trace(S + Z)/sqrt(n). S, Z: n*n, upper triangle read.
void ComputeASZ(int n, int m, const double* S, const double* Z, const int* idx, double* r);

}  // namespace thetaplus

extern const ProblemOps kThetaPlusOps;

// With opts->record > 9: the settings line(s) the plug-in prints before its
// iteration lines.
void thetaplus_print_settings(const SolverOpts* opts);

// One theta-plus solve on checked data: E the (m-1)-by-2 edge list (may be null
// when m = 1); X (n*n, in/out) holds the starting matrix; S, Z (n*n) and y (m)
// receive the results. Work memory through the host, released before return.
void thetaplus_solve(int n, int m, const double* E, SolverOpts* opts, double* X, double* S,
                     double* y, double* Z, SolveInfo* info);

#endif
