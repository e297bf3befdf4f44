// Semismooth Newton phase of the iteration (option newton): one augmented
// Lagrangian step with the dual variable minimised by Newton-CG instead of one
// alternating pass.
//
// With X (and mu) fixed, W(y) = A^T(y) - C_s + mu X and
//   phi(y) = -b'y + ||Pi_+(W(y))||_F^2 / (2 mu),
// whose gradient is A(X_new) - b with X_new = Pi_+(W) / mu and whose
// generalized Hessian is A J A^T / mu, J the generalized Jacobian of Pi_+ at W:
// J(H) = Q (Omega o Q'HQ) Q' over the eigenvectors Q of W, Omega 1 on pairs of
// positive eigenvalues, 0 on pairs of nonpositive ones, lam_i / (lam_i - lam_j)
// for lam_i > 0 >= lam_j. Each Newton step solves (A J A^T + eps I) d = -mu grad
// by conjugate gradients (A A^T = I; preconditioned by the diagonal where the
// family gives its rows' entries), then an Armijo search on phi; after the
// inner solve S = Pi_+(-W) and X = X_new, the plain multiplier step (rho 1).
// J is applied in low-rank form on the smaller side of the spectrum (on the
// nonpositive side through J = I - J'), and only on the entries A reads.
// When that side is small W is only reduced to tridiagonal form, W = V T V',
// and only the side's pairs are computed (dsterf gives every eigenvalue):
// the weights across the sides are the resolvent of T shifted by the side's
// eigenvalue, |lam_c| / |lam_c - lam_i| = |lam_c| (sigma_c - T)^-1 on the
// other side's space, one tridiagonal solve per column, sigma_c moved from
// lam_c by 1e-8 |lam_c| (at least 1e-12 |T|) away from the other side.
//
// Families without a correction of y. Where the family has a multiplier Z of
// X >= 0, the caller sets w->Z before a step: W = A^T(y) + Z - C_s + mu X,
// the cost shifted by Z (one block of a two-block alternation, see adm.cpp).
// Every buffer is taken by newton_alloc; nothing here allocates afterwards.
#ifndef OZMIREL_NEWTON_H
#define OZMIREL_NEWTON_H

#include "adm.h"
#include "solve_guard.h"
#include "../kernel/newton_eig.h"

// The Newton step's state: the decomposition's (kernel/newton_eig.h) and the
// CG's. NewtonWork extends NewtonEig so the eigen routes take it as it is.
struct NewtonWork : NewtonEig {
  int m;
  long nnz;        // upper-triangle entries A^T can make nonzero
  int *pi, *pj;    // their rows and columns, i <= j
  bool dense_pattern;  // so many that the Jacobian's products run over the whole matrix
  double* b;       // m: right side of A(X) = b
  const double* Z; // n*n: a multiplier of X >= 0 held fixed in W (upper), or null
  double* ATd;     // n*n: A^T of a vector, or a matrix on the pattern (upper)
  double *yt, *grad, *d, *res, *p, *Ap;  // m each
  // Jacobi preconditioner of the CG: the rows' single entries (from the
  // family's row_entries hook; null without it) and diag(A J A^T) + eps
  long* row_pos;
  double* row_coef;
  int nmulti;      // rows reading several entries (their diagonal by a product each)
  double *diag, *z;  // m each
  double phi;      // phi at the last evaluated y
  bool hard;       // the last inner solve stalled: a line search halved more than
                   // kSteepHalvings times, or it took over half its steps
  double eig_seconds, cg_seconds;  // wall time of the last step's parts, for the log
  double work_done;  // the phase's work so far in dsyevd(n)-equivalents of one thread
                     // (newton_cg_cost; a decomposition 1, on the tridiagonal route 0.5)
  double work_cap;   // the most one inner solve may add to work_done (HUGE_VAL: no limit)
  bool own_ATd, own_W, own_Q, own_work;  // taken here (else lent, not freed)
};

// Totals of one solve, for the info fields.
struct NewtonCounts {
  int outer;  // augmented Lagrangian steps made by Newton
  int steps;  // Newton steps
  int cg;     // conjugate gradient steps
};

// Buffers a caller lends to the phase (each may be null: the phase takes its
// own): ATd, W, Q of n*n doubles, work of work_doubles (used when at least
// dsyevd's 1 + 6n + 2n^2). Each must hold nothing the caller reads again
// from the start of a newton_alm_step call to its return.
struct NewtonLoan {
  double *ATd, *W, *Q, *work;
  long work_doubles;
};

// Buffers for order n and m rows, lent ones where loan (may be null) has
// them; finds the pattern of A^T and b = -r(0) through the hooks (after the
// family's setup).
void newton_alloc_on(NewtonWork* w, const ProblemOps* ops, void* ctx, int n, int m,
                     const NewtonLoan* loan);
void newton_alloc(NewtonWork* w, const ProblemOps* ops, void* ctx, int n, int m);
void newton_free(NewtonWork* w);

// One augmented Lagrangian step at fixed X and mu: minimises phi from y until
// ||grad|| / nb <= gtol and at most half its start (or the step budget is
// spent, or the line search fails), then writes y (m), ATy (n*n, pattern
// entries), S and X (n*n, upper).
// C: the scaled cost. Returns false and leaves y, ATy, S, X untouched when the
// eigen-solver fails, phi is not finite at the start or W has no positive
// eigenvalue there (the dual function is linear around it). *neig (out): positive
// eigenvalues of the final W. record > 0 prints one "newton:" line. Before
// each Newton step the guard (not null) is polled (the interrupt, max_time): when it
// says stop, the step ends at the last accepted y and *stop (in/out, else
// untouched) gets the guard's exit.
bool newton_alm_step(NewtonWork* w, const ProblemOps* ops, void* ctx, ScaledCost C, double nb,
                     double mu, double gtol, int record, long long itr, const SolveGuard* guard,
                     SolveExit* stop, double* y, double* ATy, double* S, double* X, int* neig,
                     NewtonCounts* counts);

// The cost of one CG step (a product with A J A^T) in dsyevd(n)-equivalents
// at one BLAS thread, at the last evaluation's side: measured on the clique
// complements (n 125 to 450), 0.75 s / n by BLAS-3 products over the whole
// matrix, s / n (0.375 + 3.8 nnz / n^2) by sums on the pattern.
double newton_cg_cost(const NewtonWork* w);

// Unit tests: out (n*n, upper) = J(H) for W's decomposition in w (after an
// evaluation on the full route), H (n*n, upper) any symmetric matrix, by the
// dense formula.
void newton_jacobian_dense(const NewtonWork* w, const double* H, double* out);
// v (m, out) = A J A^T d (d, m) at the last evaluation's W (newton_products.cpp).
void newton_hessian_apply(NewtonWork* w, const ProblemOps* ops, void* ctx, const double* d,
                          double* v);
// z (m, out) = A (J + eps I)^-1 A^T r (r, m), the CG's preconditioner on dense
// patterns, after a full decomposition.
void newton_inverse_apply(NewtonWork* w, const ProblemOps* ops, void* ctx, double eps,
                          const double* r, double* z);
// w->diag (out) = the CG's Jacobi preconditioner at the last evaluation's W:
// diag(A J A^T) + eps, exact for rows reading a diagonal entry or several
// entries and where the weights across the spectrum's sides are equal, else
// close to it. Needs the family's row_entries (w->row_pos not null).
void newton_jacobi_diagonal(NewtonWork* w, const ProblemOps* ops, void* ctx, double eps);
// Evaluates phi, its gradient (w->grad) and the decomposition at y (m) for fixed X, Z and mu; false when
// the eigen-solver fails.
bool newton_evaluate(NewtonWork* w, const ProblemOps* ops, void* ctx, ScaledCost C, double mu,
                     const double* X, const double* y);

#endif
