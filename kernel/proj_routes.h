// What the projection's route files share; the solvers see only ozmirel_proj.h.
//
// Every route ends in the same two passes: the kept side of W is assembled by one
// dsyrk (proj_assemble) and the primal step is taken on the upper triangle
// (proj_primal_step). The routes differ in how they find the kept eigenpairs:
//   proj_window.cpp  dsyevx on the window (the standard route)
//   proj_full.cpp    dsyevd, all pairs, the smaller side of V kept
//   proj_partial.cpp dsytrd, dstedc, dormtr on the kept columns only
//   proj_mrrr.cpp    dsytrd, dstemr on the kept side by index, dormtr on those
//   proj_block.cpp   block subspace iteration warm-started from the last pairs
//   proj_policy.cpp  which route the next projection takes
// Nothing here allocates (proj_work.cpp does, before the iteration).
#ifndef OZMIREL_PROJ_ROUTES_H
#define OZMIREL_PROJ_ROUTES_H

#include "ozmirel_proj.h"

// C (out, n*n) := upper triangle of the rank-k product of the k columns (n each)
// that start at V; k = 0 clears all nn entries of C instead.
void proj_assemble(int n, int nn, int k, const double* V, double* C);

// The primal step on the upper triangle once the kept side is assembled. W (in)
// holds V (w_negated false) or -V (true). negative_side false: S (in) holds
// V+ and X := (1 - rho) X + ((S - V) rho) / mu. negative_side true: Sneg (in)
// holds P(-V), S (out) := Sneg + V and X := (1 - rho) X + (rho Sneg) / mu; Sneg
// may be S itself.
void proj_primal_step(int n, double mu, double rho, double* S, double* X, const double* Sneg,
                      const double* W, bool w_negated, bool negative_side);

// The step after the kept side of W (neig pairs) has been found and scaled by the
// window routes (W = V or -V as *posflag says): assembles, steps and turns
// *posflag over when more than n/2 pairs were kept. V: the scaled columns.
void proj_window_finish(int n, int nn, double mu, double* S, double* X, double rho,
                        double* Sneg, int* posflag, const double* W, int neig, const double* V);

// ---- routes on a ProjWork (W and Wwork hold V or -V as pw->posflag says) ------------
// Each sets S, X, pw->neig, pw->posflag as OzmirelPROJ does and pw->kept_next.
// S is theirs from the start (its old value is not read). Where pw->Sneg is null
// (routes 2 to 5) P(-V) is assembled in S itself.
inline double* proj_negative_target(ProjWork* pw, double* S) { return pw->Sneg ? pw->Sneg : S; }
void proj_window_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw);
void proj_full_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw);
void proj_partial_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw);
void proj_mrrr_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw);
// False when the block is unsure; Wwork then holds W again for the windowed route.
bool proj_block_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw);

// ---- the routes that keep the smaller side of V -------------------------------------
// From the counts of W's eigenvalues below -1e-16 (low) and above 1e-16 (high):
// the count of the smaller side of V (the one kept) and whether it is W's top
// (*top) or bottom columns.
int proj_side_of_counts(int low, int high, const ProjWork* pw, bool* top);
// The same from all of pw->evals (the full and partial routes).
int proj_full_side(int n, const ProjWork* pw, bool* top);
// From the eigenvectors in A (column c - c0 for pw->evals[c], c >= c0; only the
// kept columns, k of W's top or bottom ones as top says, and the block's are read
// and the kept ones scaled; A is not S): the block, the assembly and the step,
// pw->posflag to the side kept.
void proj_side_finish(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw,
                      double* A, int c0, int k, bool top);
// From the eigenvectors in A (column c - c0 for pw->evals[c], c >= c0; only the
// kept columns and the block's are read and the kept ones scaled; A is not S):
// the block, the assembly and the step, pw->posflag to the side kept.
void proj_full_finish(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw,
                      double* A, int c0);

// ---- the block the block route keeps between projections --------------------------
int proj_block_capacity(int n);   // columns of the block for order n
int proj_block_width(int kept);   // columns wanted for `kept` pairs: kept plus guards
// Column c of the block := v (n) times inv; its Ritz value is value.
void proj_block_set_column(int n, ProjWork* pw, int c, const double* v, double inv, double value);
// After a windowed projection that started with posflag pf_used and kept
// pw->neig scaled pairs in pw->evecs: they become the block if the side stays and fits.
void proj_block_from_window(int n, ProjWork* pw, int pf_used);

// ---- policy --------------------------------------------------------------------------
// The route the next projection takes (a ProjRoute other than kProjAuto) from
// pw->route, the expected kept count pw->kept_next, n and pw->threads. Reads only.
int proj_choose_route(int n, const ProjWork* pw);
// The table's cost, in dsyevds of order n, of the windowed (0), full (1, one),
// partial (4) or MRRR (5) route keeping `kept` pairs of the side handed in with
// the given BLAS thread count.
double proj_route_cost(int route, int n, int threads, int kept);

#endif
