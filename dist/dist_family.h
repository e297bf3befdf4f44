// A family as the distributed iteration sees it. The family's own hook table
// (ProblemOps) still serves everything that is not an n*n pass or a pass over
// the edges: the constants, A(C_s), b'y, the multipliers' unscaling, the print
// line and itr0. The rows of A come in two kinds. An edge row reads one entry
// of the matrix and A^T writes only there (theta's edges): the rank holding
// that entry computes the row and its multiplier alone. The other rows (the
// trace, the diagonal, BIQ's last column) read a short list of entries: every
// rank gathers their values (each held by one rank, so the sum over ranks is
// exact) and applies the rows to that list with the one-process hooks'
// arithmetic, so they have the same bits on every rank as in one process.
// A family whose every row reads one entry of X (its row_entries hook) runs
// from its hooks and its program table (solve/program_family.h) alone, rows
// A(X)_p = coef_p X(i,j): max-cut, and every new family of that kind; theta,
// theta-plus, BIQ and FAP, whose rows read several entries, are described here.
#ifndef OZMIREL_DIST_FAMILY_H
#define OZMIREL_DIST_FAMILY_H

#include <string>
#include <vector>

#include "../adm/adm.h"
#include "../problems/biq/biq.h"
#include "../problems/fap/fap.h"
#include "../problems/theta/theta.h"
#include "../solve/problem.h"
#include "../solve/program_family.h"
#include "dist_layout.h"

struct DistFamily {
  const ProblemOps* ops;  // the one-process table; its ctx below
  void* ctx;
  int n, m;
  // Rows 0..edge_rows-1: row k reads the entry (row[k], col[k]), upper triangle.
  int edge_rows;
  double (*edge_A)(double x);              // row k of A(X), x = X's entry
  double (*edge_ASZ)(double s, double z);  // row k of A(S + Z); z = 0 without Z
  double (*edge_AT)(double y);             // A^T(y)'s entry for y_k
  // The other rows, m - edge_rows of them, read the entries (row[p], col[p]),
  // p >= edge_rows, q = row.size() - edge_rows of them, where A^T also writes.
  std::vector<int> row, col;
  // r (m - edge_rows, out) = those rows of A(X) - b from gX (q): X at the entries.
  void (*residual)(const DistFamily* f, const double* gX, double* r);
  // v (m - edge_rows, out) = those rows of A(S + Z) from gS, gZ (q each; gZ
  // null without Z).
  void (*ystep)(const DistFamily* f, const double* gS, const double* gZ, double* v);
  // vals (q, out): A^T(y) at the entries from those rows' yg (m - edge_rows).
  void (*aty)(const DistFamily* f, const double* yg, double* vals);
  // Posed primal objective from s = sum of all entries of X (a constant cost)
  // or <C_s, X> (a matrix cost).
  double (*pobj)(const DistFamily* f, double s);

  // the contexts and what they point to
  ThetaCtx theta;
  BiqCtx biq;
  FapCtx fap;
  std::vector<int> fap_index;  // the listed positions (n*n within int, as in one process)
  // a family of one-entry rows: its program table and the context it opened;
  // row p: A(X)_p = coef[p] X(row[p], col[p]) - rhs[p], A^T(y) there at[p] y_p
  const ProgramFamily* program = nullptr;
  void* owned = nullptr;
  std::vector<double> coef, rhs, at;
  double pobj_scale = 1.0;  // pobj = pobj_scale * (sum of X, or <C_s, X>)
};

// Fills *f for p (checked data). Null when the distributed mode runs the
// family; otherwise the message why not.
const char* dist_family_init(DistFamily* f, const Problem& p);
// Releases what dist_family_init took (a one-entry family's context).
void dist_family_free(DistFamily* f);

// Runs the family's setup and A(C_s) (AC, m, out) as a one-process solve does,
// with the whole scaled cost for the moment it takes; Cs (out) receives its
// local entries for a matrix cost (k->cost.C then points there) and stays
// empty for a constant one.
// whole (out, may be null) keeps the whole scaled cost of a matrix cost.
void dist_family_setup(DistFamily* f, const DistLayout* L, AdmConstants* k, double* AC,
                       std::vector<double>* Cs, std::vector<double>* whole);

#endif
