// The template family: copy this folder to problems/<name> and rename tmpl to
// <name> throughout (docs/adding_a_family.md). As it stands it is a complete
// small family, the elliptope over a given cost:
//   min <C, X>  s.t.  X(i,i) = 1 (i = 1..n),  X PSD,
// for a symmetric C (n*n). The rows of A are E_ii, so A A^T = I as posed.
// X = I is feasible and positive definite: the problem is strictly feasible
// (adm/adm.h says why a family needs that). The cost is scaled into a
// private copy C_s = C / ||C||_F (C itself when C = 0).
#ifndef OZMIREL_TMPL_H
#define OZMIREL_TMPL_H

#include <cstddef>

#include "../../adm/adm.h"

namespace tmpl {

// r (n): the diagonal of M (n*n): A(M).
void ComputeAX(int n, const double* M, double* r);
// M (n*n): M(i,i) = y_i: A^T(y). Writes nothing else, so M must have been
// zeroed before the first call.
void ComputeATy(int n, const double* y, double* M);

}  // namespace tmpl

// Context of one solve: what the hooks read, set up by tmpl_solve.
struct TmplCtx {
  int n;
  double* Cs;       // n*n: the cost, divided by sigma in the setup hook
  double sigma;     // ||C||_F (1 for C = 0)
  double cost_err;  // bound on |<C / sigma - C_s, X>| over feasible X, set in setup
};

extern const ProblemOps kTmplOps;

// The family's check of data the host has read (finite, sizes right): C
// (n*n) symmetric entry by entry. Returns null when sound, else a message
// naming the first fault, written into buf. The plug-in, the program and
// the tests call this one function, so every host gives one verdict.
const char* check_tmpl_cost(int n, const double* C, char* buf, size_t buflen);

// One solve on checked data: C (n*n) the cost; X (n*n, in/out) holds the
// starting matrix; S (n*n) and y (n) receive the results; info is filled.
// Work memory through the host (ozmirel_calloc), released before return.
void tmpl_solve(int n, const double* C, SolverOpts* opts, double* X, double* S, double* y,
                SolveInfo* info);

#endif
