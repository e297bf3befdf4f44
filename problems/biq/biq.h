// Nonnegative SDP relaxation of a binary quadratic problem:
//   min <C, X>  s.t.  X(i,i) - X(i,n-1) = 0 (i < n-1), X(n-1,n-1) = 1,
//                     X PSD, X >= 0 entrywise,
// so a feasible X is [Y, x; x', 1] with diag(Y) = x. The rows of A are scaled to
// be orthonormal: row i < n-1 is c B_i with B_i = E_ii - (E_i,n-1 + E_n-1,i)/2 and
// c = sqrt(2/3); the last row is E_n-1,n-1. The cost is scaled into a private
// copy C_s = C / ||C||_F (C itself when C = 0); the caller's C is never written.
#ifndef OZMIREL_BIQ_H
#define OZMIREL_BIQ_H

#include "../../adm/adm.h"

namespace biq {

// Nearest double to sqrt(2/3), the norm-1 factor of the rows B_i.
const double kC = 0.816496580927726;

// r (n): c (M(i,i) - M(i,n-1)) for i < n-1, then M(n-1,n-1). M: n*n, upper read.
void ComputeAX(int n, const double* M, double* r);
// r (n): A(S + Z), S and Z n*n, upper triangle read.
void ComputeASZ(int n, const double* S, const double* Z, double* r);
// M (n*n): M(i,i) = c y_i, M(i,n-1) = -c y_i / 2 for i < n-1, M(n-1,n-1) = y_(n-1).
// Writes nothing else, so M must have been zeroed before the first call.
void ComputeATy(int n, const double* y, double* M);

}  // namespace biq

// Context of one BIQ solve.
struct BiqCtx {
  int n;
  const double* C;  // the caller's cost matrix, n*n, only read
  double* Cs;       // n*n, C / sigma, filled by the setup hook
  double sigma;     // Frobenius norm of C (1 for C = 0)
};

extern const ProblemOps kBiqOps;

// With opts->record > 9: the settings line(s) the plug-in prints before its
// iteration lines.
void biq_print_settings(const SolverOpts* opts);

// One BIQ solve on checked data: C (n*n) the cost matrix; X (n*n, in/out) holds
// the starting matrix; S, Z (n*n) and y (n) receive the results. Work memory
// (C_s included) through the host, released before return.
void biq_solve(int n, const double* C, SolverOpts* opts, double* X, double* S, double* y,
               double* Z, SolveInfo* info);

#endif
