// The state and the steps of the distributed ADM iteration (dist_solve.cpp
// runs them): every n*n matrix in the block-cyclic layout of dist_layout.h,
// the rows of A as dist_family.h describes them. The steps do the
// one-process steps' arithmetic (adm/adm.cpp) on this rank's entries; the
// loop that runs them is the core's own (adm/adm_loop.h).
#ifndef OZMIREL_DIST_RUN_H
#define OZMIREL_DIST_RUN_H

#include <vector>

#include "../adm/adm_loop.h"
#include "../adm/anderson.h"
#include "dist_family.h"
#include "dist_layout.h"

// What the steps of one solve share.
struct DistRun {
  DistLayout L;
  DistFamily f;
  AdmConstants k;
  int n, m;
  long nl;                      // lld * nloc: entries of one local matrix
  std::vector<double> Cs;       // local C_s (matrix cost), else empty
  std::vector<double> X, S, Z;  // local; Z empty without a nonnegativity step
  std::vector<double> ATy, W, Wwork, evecs, Sneg;
  std::vector<double> y;         // m: the other rows' and this rank's edge rows' current
  // edge rows of this rank: row index, local offset, A(C_s) and A(X) - b there
  std::vector<int> edge;
  std::vector<long> edge_at;
  std::vector<double> edge_AC, edge_r;
  // the other rows (mg = m - edge_rows): A(C_s), A(X) - b
  int mg;
  std::vector<double> AC, r;
  std::vector<long> at;          // q: local offset of each entry they read, -1 elsewhere
  std::vector<double> g;         // 2q: gathered values
  std::vector<double> vals;      // q: A^T(y) at the entries
  std::vector<double> evals;     // n
  std::vector<double> work;
  std::vector<BlasInt> iwork;
  int posflag, neig;
  // Anderson acceleration: its state is this rank's upper entries of V,
  // packed, then under Z a = A(Z) on this rank's edge rows (and on rank 0 the
  // other rows); the shift the next dual step adds to A(S + Z), edge rows
  // and other rows
  bool accel;
  AndersonWork aw;
  long nV;  // entries of V in the state
  std::vector<double> state, edge_shift, shift;
};

// g (q, and q more for B when B is given) := the entries of A and B that the
// operators read, summed over the ranks (each entry held by one rank: exact).
void gather_entries(DistRun* a, const double* A, const double* B);
// Dual step: y and A^T(y) on the local entries. Collective.
void update_y(DistRun* a, double mu);
// Nonnegativity step: Z on the local upper entries (none without Z).
void update_Z(DistRun* a, double mu);
// Projection step: W, the eigenpairs of its kept side by pdsyevr, S by pdsyrk
// and the primal step; under accel the extrapolation first. Returns the
// posflag used. Collective.
int update_S_X(DistRun* a, const SolverOpts* o, double mu, long long itr);
// pobj, dobj, the gap, pinf (fills r = A(X) - b) and dinf (1 unless dual).
// Collective.
Measures measure(DistRun* a, bool dual);
// The dual residual the mu rule sees: under accel without the last
// extrapolation's jump (anderson_plain_dual_residual's), else e.dinf. Collective.
double mu_rule_dinf(DistRun* a, const Measures& e);
// |X|_F^2 and |S|_F^2 summed over the ranks (arg: the DistRun), for mu_fit.
// Collective.
void frobenius_norms(void* arg, double* xx, double* ss);

#endif
