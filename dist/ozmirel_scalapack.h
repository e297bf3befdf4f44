// The one place that declares BLACS, PBLAS and ScaLAPACK routines, beside
// kernel/ozmirel_lapack.h and in its terms: the symbol spelled by OZMIREL_F77,
// integers of type BlasInt, gfortran's hidden string lengths appended when the
// build says so (the C-written PBLAS ignores them). Debian's ScaLAPACK takes
// 32-bit integers; the build leaves the distributed mode out under
// OZMIREL_BLAS_INT64. Thin wrappers in namespace scalapack pass the lengths.
#ifndef OZMIREL_SCALAPACK_H
#define OZMIREL_SCALAPACK_H

#include "../kernel/ozmirel_lapack.h"

// An array descriptor of a block-cyclic matrix (DTYPE, CTXT, M, N, MB, NB,
// RSRC, CSRC, LLD).
typedef BlasInt ScalapackDesc[9];

extern "C" {
// ---- BLACS -----------------------------------------------------------------
void OZMIREL_F77(blacs_get)(const BlasInt* icontxt, const BlasInt* what, BlasInt* val);
// The context is both input and output: a system context goes in and the new grid's context
// replaces it, so a caller who still needs the first must keep a copy. One character argument
// means one hidden length at the end.
void OZMIREL_F77(blacs_gridinit)(BlasInt* icontxt, const char* order, const BlasInt* nprow,
                                 const BlasInt* npcol OZMIREL_STRLEN_ARG);
void OZMIREL_F77(blacs_gridinfo)(const BlasInt* icontxt, BlasInt* nprow, BlasInt* npcol,
                                 BlasInt* myrow, BlasInt* mycol);
void OZMIREL_F77(blacs_gridexit)(const BlasInt* icontxt);

// ---- tools -----------------------------------------------------------------
BlasInt OZMIREL_F77(numroc)(const BlasInt* n, const BlasInt* nb, const BlasInt* iproc,
                            const BlasInt* isrcproc, const BlasInt* nprocs);
// lld must be at least max(1, local row count), so even a rank that holds no rows passes 1. A bad
// argument is reported through info as a negative value, and the descriptor must not be used then.
void OZMIREL_F77(descinit)(BlasInt* desc, const BlasInt* m, const BlasInt* n, const BlasInt* mb,
                           const BlasInt* nb, const BlasInt* irsrc, const BlasInt* icsrc,
                           const BlasInt* ictxt, const BlasInt* lld, BlasInt* info);

// ---- PBLAS -----------------------------------------------------------------
void OZMIREL_F77(pdsyrk)(const char* uplo, const char* trans, const BlasInt* n, const BlasInt* k,
                         const double* alpha, const double* a, const BlasInt* ia,
                         const BlasInt* ja, const BlasInt* desca, const double* beta, double* c,
                         const BlasInt* ic, const BlasInt* jc,
                         const BlasInt* descc OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);

// ---- ScaLAPACK -------------------------------------------------------------
void OZMIREL_F77(pdsyevr)(const char* jobz, const char* range, const char* uplo, const BlasInt* n,
                          double* a, const BlasInt* ia, const BlasInt* ja, const BlasInt* desca,
                          const double* vl, const double* vu, const BlasInt* il,
                          const BlasInt* iu, BlasInt* m, BlasInt* nz, double* w, double* z,
                          const BlasInt* iz, const BlasInt* jz, const BlasInt* descz,
                          double* work, const BlasInt* lwork, BlasInt* iwork,
                          const BlasInt* liwork,
                          BlasInt* info OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
void OZMIREL_F77(pdgemr2d)(const BlasInt* m, const BlasInt* n, const double* a, const BlasInt* ia,
                           const BlasInt* ja, const BlasInt* desca, double* b, const BlasInt* ib,
                           const BlasInt* jb, const BlasInt* descb, const BlasInt* ictxt);
}

namespace scalapack {
// The leading :: matters in every wrapper: should OZMIREL_F77 leave a name unchanged, an
// unqualified call would find the wrapper itself and recurse for ever.
inline void blacs_get(const BlasInt* icontxt, const BlasInt* what, BlasInt* val) {
  ::OZMIREL_F77(blacs_get)(icontxt, what, val);
}
// Order picks how ranks fill the grid. On a 2 x 3 grid, rank 4 sits at (1,1) in row-major order
// and at (0,2) in column-major order. No comma precedes the length macro, because it may expand to
// nothing and must bring its own.
inline void blacs_gridinit(BlasInt* icontxt, const char* order, const BlasInt* nprow,
                           const BlasInt* npcol) {
  ::OZMIREL_F77(blacs_gridinit)(icontxt, order, nprow, npcol OZMIREL_STRLEN_1);
}
// A process left out of the grid gets -1 for its coordinates, so test myrow before using it in
// numroc or in any call on the grid.
inline void blacs_gridinfo(const BlasInt* icontxt, BlasInt* nprow, BlasInt* npcol, BlasInt* myrow,
                           BlasInt* mycol) {
  ::OZMIREL_F77(blacs_gridinfo)(icontxt, nprow, npcol, myrow, mycol);
}
// The context is dead after this, and so is every descriptor that carries it; release the grid
// only after the last distributed call.
inline void blacs_gridexit(const BlasInt* icontxt) { ::OZMIREL_F77(blacs_gridexit)(icontxt); }
// Counts the rows or columns one process holds along one dimension. With n = 10, nb = 3, two
// processes and source 0, the blocks are 3, 3, 3, 1: process 0 holds 3 + 3 = 6 and process 1 holds
// 3 + 1 = 4.
inline BlasInt numroc(const BlasInt* n, const BlasInt* nb, const BlasInt* iproc,
                      const BlasInt* isrcproc, const BlasInt* nprocs) {
  return ::OZMIREL_F77(numroc)(n, nb, iproc, isrcproc, nprocs);
}
inline void descinit(BlasInt* desc, const BlasInt* m, const BlasInt* n, const BlasInt* mb,
                     const BlasInt* nb, const BlasInt* irsrc, const BlasInt* icsrc,
                     const BlasInt* ictxt, const BlasInt* lld, BlasInt* info) {
  ::OZMIREL_F77(descinit)(desc, m, n, mb, nb, irsrc, icsrc, ictxt, lld, info);
}
// Only the uplo triangle of C is read and written, so a caller who needs the full symmetric matrix
// has to fill the other one. With trans N, A is n x k and the product is A*A'; with T, A is k x n
// and it is A'*A.
inline void pdsyrk(const char* uplo, const char* trans, const BlasInt* n, const BlasInt* k,
                   const double* alpha, const double* a, const BlasInt* ia, const BlasInt* ja,
                   const BlasInt* desca, const double* beta, double* c, const BlasInt* ic,
                   const BlasInt* jc, const BlasInt* descc) {
  ::OZMIREL_F77(pdsyrk)(uplo, trans, n, k, alpha, a, ia, ja, desca, beta, c, ic, jc,
                      descc OZMIREL_STRLEN_1 OZMIREL_STRLEN_1);
}
// The input matrix is overwritten, so copy it first if it is needed later. Passing lwork or liwork
// as -1 only asks for workspace sizes, returned in work[0] and iwork[0]. The eigenvalues in w are
// global and ascending on every rank, while z is distributed by descz. Three character arguments
// take three lengths.
inline void pdsyevr(const char* jobz, const char* range, const char* uplo, const BlasInt* n,
                    double* a, const BlasInt* ia, const BlasInt* ja, const BlasInt* desca,
                    const double* vl, const double* vu, const BlasInt* il, const BlasInt* iu,
                    BlasInt* m, BlasInt* nz, double* w, double* z, const BlasInt* iz,
                    const BlasInt* jz, const BlasInt* descz, double* work, const BlasInt* lwork,
                    BlasInt* iwork, const BlasInt* liwork, BlasInt* info) {
  ::OZMIREL_F77(pdsyevr)(jobz, range, uplo, n, a, ia, ja, desca, vl, vu, il, iu, m, nz, w, z, iz,
                       jz, descz, work, lwork, iwork, liwork, info OZMIREL_STRLEN_1
                       OZMIREL_STRLEN_1 OZMIREL_STRLEN_1);
}
// Copies between two block-cyclic layouts, which may live on different grids. ictxt must cover
// every process of both, and all of them must call; a process outside one grid passes -1 as that
// descriptor's context.
inline void pdgemr2d(const BlasInt* m, const BlasInt* n, const double* a, const BlasInt* ia,
                     const BlasInt* ja, const BlasInt* desca, double* b, const BlasInt* ib,
                     const BlasInt* jb, const BlasInt* descb, const BlasInt* ictxt) {
  ::OZMIREL_F77(pdgemr2d)(m, n, a, ia, ja, desca, b, ib, jb, descb, ictxt);
}
}  // namespace scalapack

#endif
