// A family as the distributed iteration sees it. The family's own hook table
// (ProblemOps) still serves everything that is not an n*n pass: the constants,
// A(C_s), b'y, the multipliers' unscaling, the print line and itr0. What its
// operators A and A^T read or write of a matrix is a short list of entries
// (edges, the diagonal, a column): every rank gathers their values (each held
// by one rank, so the sum over ranks is exact) and applies A to that list with
// the same arithmetic as the one-process hooks, so A(X) - b and A(S + Z) have
// the same bits on every rank as in a one-process solve with the same X, S, Z.
#ifndef OZMIREL_DIST_FAMILY_H
#define OZMIREL_DIST_FAMILY_H

#include <string>
#include <vector>

#include "../adm/adm.h"
#include "../problems/biq/biq.h"
#include "../problems/maxcut/maxcut.h"
#include "../problems/theta/theta.h"
#include "../solve/problem.h"
#include "dist_layout.h"

struct DistFamily {
  const ProblemOps* ops;  // the one-process table; its ctx below
  void* ctx;
  int n, m;
  // Global upper-triangle entries (row[p] <= col[p]) A reads and A^T writes, q = row.size().
  std::vector<int> row, col;
  // r (m, out) = A(X) - b from gX (q): X's values at the entries.
  void (*residual)(const DistFamily* f, const double* gX, double* r);
  // v (m, out) = A(S + Z) from gS, gZ (q each; gZ null without Z).
  void (*ystep)(const DistFamily* f, const double* gS, const double* gZ, double* v);
  // vals (q, out): A^T(y) at the entries.
  void (*aty)(const DistFamily* f, const double* y, double* vals);
  // Posed primal objective from s = sum of all entries of X (a constant cost)
  // or <C_s, X> (a matrix cost).
  double (*pobj)(const DistFamily* f, double s);

  // the contexts and what they point to
  ThetaCtx theta;
  BiqCtx biq;
  MaxcutCtx maxcut;
  const double* weights;  // max-cut: W, n*n, the problem's
  std::vector<int> edge_index;
};

// Fills *f for p (checked data). Null when the family is known; otherwise a
// message naming the families the distributed mode has.
const char* dist_family_init(DistFamily* f, const Problem& p);

// Runs the family's setup and A(C_s) (AC, m, out) as a one-process solve does,
// with the whole scaled cost for the moment it takes; Cs (out) receives its
// local entries for a matrix cost (k->cost.C then points there) and stays
// empty for a constant one.
void dist_family_setup(DistFamily* f, const DistLayout* L, AdmConstants* k, double* AC,
                       std::vector<double>* Cs);

#endif
