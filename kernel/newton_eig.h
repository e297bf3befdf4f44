// The eigen routes of the Newton phase (adm/newton.h): W = Q diag(lam) Q'
// either in full (dsyevd) or, when one side of the spectrum is small, by the
// reduction W = V T V' with only that side's pairs (dsytrd, dsterf for every
// eigenvalue, dstemr for the side's vectors); then the generalized Jacobian
// of the projection onto the PSD cone is applied on that side alone. These
// sit beside the projection's routes (proj_*.cpp) but keep their own state:
// the Newton phase needs the side's vectors by rows, the resolvents' shifts
// and the reflectors after the decomposition. Nothing here allocates.
#ifndef OZMIREL_NEWTON_EIG_H
#define OZMIREL_NEWTON_EIG_H

#include "ozmirel_lapack.h"

// Reflectors a block of V takes (its triangular factor formed once per W).
const int kNewtonReflectorBlock = 32;

// The decomposition's state; every buffer is taken by the caller (sizes as
// newton_alloc_on takes them).
struct NewtonEig {
  int n;
  double* W;       // n*n: the matrix decomposed (upper); kept
  double* Q;       // n*n: W on entry; its eigenvectors, eigenvalues ascending
                   // in lam (full route), or V's reflectors (tridiagonal route)
  double* lam;     // n
  double* work;    // the decomposition's workspace; then the products' scratch
  BlasInt lwork, liwork;
  BlasInt* iwork;
  // the tridiagonal route: T's diagonal, off-diagonal and V's scalars (3n),
  // the side's vectors of W (Qs) and of T (Zs), n*s each at the start of work,
  // the resolvents' shifts (n); scratch: the part of work after them
  int route;          // 0 automatic, 1 always dsyevd, 2 tridiagonal wherever it fits
  bool tridiagonal;   // the route of the last decomposition
  int blas_threads;   // the host's BLAS threads (the route is automatic on one only)
  int side_prev;      // the smaller side's size at the last decomposition
  long evaluations, cg_total;  // decompositions and CG steps so far (the caller counts CG)
  double *tri, *sigma;
  double* vt;         // V's block reflectors' triangular factors, kNewtonReflectorBlock^2 a block
  double *Qs, *Zs, *scratch;
  double* Qt;         // the side's vectors by rows (s*n), after either route
  long scratch_len;
  int npos;           // positive eigenvalues of W
};

// The side of the spectrum the Jacobian is applied on: the positive
// eigenvalues (first index *s0 = n - npos) when they are the fewer, else the
// nonpositive ones (from 0); *s its size.
void newton_eig_side(const NewtonEig* w, int* s0, int* s, bool* positive);
// Column c (s0 <= c < s0 + s) of the side's eigenvectors of W.
const double* newton_eig_side_vector(const NewtonEig* w, int s0, int c);
// W's decomposition by the route in force (the tridiagonal one automatically
// when the side was small at the last one), then Qt; false when the
// eigen-solver fails. W itself is kept.
bool newton_eig_decompose(NewtonEig* w);
// T (n*s, in/out): H Qs in, G = Q (Omega o Q' H Qs) out. Omega on the
// side-by-side block 1 (halved: G Qs' + Qs G' counts it twice), across
// |lam_c| / |lam_c - lam_i|, 0 on the other side's own block. space: n*s
// (full route, after a full decomposition) or 2s^2 + 3n + 32s doubles
// (tridiagonal route, by the resolvents of T).
void newton_eig_weigh_full(NewtonEig* w, int s0, int s, double* T, double* space);
// The same for (J + eps I)^-1 = (I - K_Phi) / eps on the positive side
// (positive true; Phi = Omega / (Omega + eps), 0 on the other side's block) or
// (eps/(1+eps) I + K_Psi) / eps on the nonpositive one (Psi = eps / (Omega +
// eps) - eps / (1 + eps), 0 on the positive block): T = H Qs in, the side's
// part of K out, after a full decomposition; space n*s.
void newton_eig_weigh_inverse(NewtonEig* w, int s0, int s, bool positive, double eps, double* T,
                              double* space);
void newton_eig_weigh_tridiagonal(NewtonEig* w, int s0, int s, bool positive, double* T,
                                  double* space);

#endif
