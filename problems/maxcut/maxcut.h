// SDP relaxation of max-cut on a weighted graph W (n*n, symmetric, zero diagonal):
//   min <C, X>  s.t.  X(i,i) = 1,  X PSD,   C = -L/4,  L = Diag(W 1) - W,
// so -<C, x x'> is the weight of the cut of a sign vector x and -pobj an upper
// bound on the maximum cut. The rows of A are E_ii: A A^T = I. The cost is
// formed and scaled into a private copy C_s = C / ||C||_F (C itself when C = 0).
#ifndef OZMIREL_MAXCUT_H
#define OZMIREL_MAXCUT_H

#include <cstddef>

#include "../../adm/adm.h"

namespace maxcut {

// C (n*n, all entries) = -L/4 from W (n*n, read whole, diagonal ignored).
void FormCost(int n, const double* W, double* C);
// r (n): the diagonal of M (n*n).
void ComputeAX(int n, const double* M, double* r);
// M (n*n): M(i,i) = y_i. Writes nothing else, so M must have been zeroed before the first call.
void ComputeATy(int n, const double* y, double* M);

}  // namespace maxcut

// Context of one max-cut solve.
struct MaxcutCtx {
  int n;
  double* Cs;    // n*n: -L/4 from W, then divided by sigma in the setup hook
  double sigma;     // Frobenius norm of -L/4 (1 for W = 0)
  double cost_err;  // bound on |<C / sigma - C_s, X>| over feasible X, set in setup
};

extern const ProblemOps kMaxcutOps;

// Checks the weights W (n*n, finite): a zero diagonal and W symmetric entry by
// entry. Returns null when sound, else a message naming the first fault,
// written into buf.
const char* check_maxcut_weights(int n, const double* W, char* buf, size_t buflen);

// One max-cut solve on checked data: W (n*n) the weights; X (n*n, in/out) holds
// the starting matrix; S (n*n) and y (n) receive the results. Work memory
// (C_s included) through the host, released before return.
void maxcut_solve(int n, const double* W, SolverOpts* opts, double* X, double* S, double* y,
                  SolveInfo* info);

#endif
