// Projection onto the positive semidefinite cone with the over-relaxed primal step.
//
// OzmirelPROJ decomposes W = V (posflag 1) or W = -V (posflag 0) on the
// eigenvalue window (vl, vu] with dsyevx, forms the kept part by one dsyrk of
// the pre-scaled eigenvectors, sets S = V+ and X := (1 - rho) X + rho (S - V) / mu
// on the upper triangle, and turns posflag over when more than half of the
// eigenvalues were kept. OzmirelPROJFEIG does the same from a full dsyevd.
// Nothing here allocates except projwork_alloc; nothing reports errors.
#ifndef OZMIREL_PROJ_H
#define OZMIREL_PROJ_H

#include "ozmirel_lapack.h"

// Buffers of one solve's projection; all n-by-n unless noted.
struct ProjWork {
  double* W;        // V or -V as posflag says; written by the problem's ComputeW
  double* Wwork;    // identical copy of W, destroyed by the eigen-solver
  double* evecs;    // eigenvectors, each times sqrt(its eigenvalue)
  double* evals;    // n: eigenvalues found, ascending
  int neig;         // eigenpairs kept by the last projection
  int lwork;        // 8n
  double* work;     // lwork doubles
  BlasInt* iwork;   // 5n
  BlasInt* ifail;   // n, never read
  double* Sneg;     // P(-V) when posflag is 0
  int posflag;      // 1 before the first iteration
};

// Takes every buffer from the host, zero-filled; posflag = 1. n >= 1, n*n within int.
void projwork_alloc(ProjWork* pw, int n);
void projwork_free(ProjWork* pw);

// Window-limited eigen-decomposition: evecs columns 0..neig-1 hold eigenvector k
// times sqrt(evals[k]) for the eigenvalues in (vl, vu]. Wwork (n*n) is destroyed;
// work >= 8n doubles, iwork 5n, ifail n.
void eigdsyevx(int n, double* Wwork, double vl, double vu, double abstol, double* evecs,
               double* evals, int* neig, int lwork, double* work, BlasInt* iwork,
               BlasInt* ifail);

// S (out, n*n), X (in/out), Sneg (scratch), posflag (in/out), W (in), Wwork (destroyed).
// nn = n*n entries are cleared when the assembled side is empty.
void OzmirelPROJ(int n, int nn, double mu, double* S, double* X, double rho, double* Sneg,
                 int* posflag, const double* W, double* Wwork, double vl, double vu,
                 double abstol, double* evecs, double* evals, int* neig, int lwork, double* work,
                 BlasInt* iwork, BlasInt* ifail);

// Full-decomposition route. W (in) holds V itself; A (n*n) a copy of V, destroyed;
// evals (n) all eigenvalues; posflag (out) the side assembled; work at least
// 2n^2 + 6n + 1 doubles, iwork 5n + 3.
void OzmirelPROJFEIG(int n, int nn, double mu, double* S, double* X, double rho, double* Sneg,
                     int* posflag, const double* W, double* A, double* evals, int* neig,
                     double* work, BlasInt* iwork);

#endif
