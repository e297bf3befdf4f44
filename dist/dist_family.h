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
// A family with a program table that opens a context (solve/program_family.h)
// runs from its hooks alone: where every row reads one entry of X (its
// row_entries hook), rows A(X)_p = coef_p X(i,j) (max-cut, the template);
// otherwise its rows are probed once through compute_ATy (A^T of each unit
// vector), which suits families with up to a few rows per vertex. Theta,
// theta-plus, BIQ and FAP, whose many rows read several entries, keep the
// descriptions here, with the one-process hooks' arithmetic.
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
  // A family of that kind whose rows read several entries (row_entries absent
  // or giving -1): its rows probed once after setup, M_p = A^T(e_p), so that
  // A(X)_p = <X, M_p>. Each rank keeps the terms of row p on its own upper
  // entries, term_start[p] .. term_start[p+1]-1 (m + 1 bounds): local offset,
  // A's coefficient (M_p(i,i), or 2 M_p(i,j) off the diagonal) and A^T's
  // (M_p(i,j)); a row is the sum of its terms over the ranks (dist_rows_apply).
  bool probed = false;
  std::vector<long> term_start, term_at;
  std::vector<double> term_coef, term_aty;
};

// v (m, out) = A(P + Q) for a probed family, P and Q local matrices (Q may
// be null). Collective: one reduction of m doubles.
void dist_rows_apply(const DistFamily* f, const double* P, const double* Q, double* v);
// A^T(y) (y: m, whole) on this rank's entries of a probed family: ATy (local,
// in/out) at the terms' entries; the others keep their 0.
void dist_rows_aty(const DistFamily* f, const double* y, double* ATy);

// Fills *f for p (checked data). Null when the distributed mode runs the
// family; otherwise the message why not. probe (tests): a family of the
// program's kind has its rows probed even where row_entries describes them.
const char* dist_family_init(DistFamily* f, const Problem& p, bool probe = false);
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
