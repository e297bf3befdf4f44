// The one place that declares BLAS, LAPACK and ARPACK routines.
//
// Raw Fortran prototypes come first (symbol spelled by OZMIREL_F77, integers of
// type BlasInt, gfortran's hidden string lengths appended when the build says
// so); thin wrappers in namespaces blas, lapack and arpack follow, so that call
// sites pass exactly the reference arguments and never the lengths.
#ifndef OZMIREL_LAPACK_H
#define OZMIREL_LAPACK_H

#include <cstddef>
#include <cstdint>

#include "ozmirel_config.h"

#if OZMIREL_BLAS_INT64
// Binds the C++ callers to the Fortran linear algebra libraries. Three build switches settle the
// integer width, the symbol spelling and the passing of string lengths, and the macros they choose
// shape both the extern "C" prototypes and the wrappers. A call enters a wrapper, which hands its
// pointers on unchanged and adds a length for each character argument. Nothing here checks
// dimensions or status: failures come back through info, which the caller must read. BlasInt must
// match the integer width of the linked library, because integers travel by address and a mismatch
// still compiles and links.
typedef int64_t BlasInt;
#else
// At this width products of sizes overflow long before the sizes do: n * n passes INT32_MAX from n
// = 46341, and dsyevd's workspace of 1 + 6n + 2n^2 doubles from n = 32767. Offsets and lengths
// need a wider type until they are known to fit.
typedef int32_t BlasInt;
#endif
// Fortran LOGICAL has the width of the default INTEGER.
typedef BlasInt BlasLogical;

#if OZMIREL_F77_SUFFIX_IS_UNDERSCORE
// Token pasting: OZMIREL_F77(dgemm) becomes dgemm_, in the prototypes and in the wrappers alike,
// so the two cannot disagree on the symbol.
#define OZMIREL_F77(name) name##_
#else
// The Fortran symbol and its wrapper then differ by namespace alone. Without hidden lengths their
// signatures coincide too, so an unqualified call under a using-directive for blas or lapack would
// be ambiguous.
#define OZMIREL_F77(name) name
#endif

#if OZMIREL_FORTRAN_STRLEN
// The comma belongs to the macro, so a prototype writes it straight after its last argument and
// the list stays valid when the macro is empty. It appears once per character argument, after all
// the ordinary ones, and is passed by value unlike them.
#define OZMIREL_STRLEN_ARG , size_t
// The length for a one-letter option such as "N" or "U". The terminating null of the C literal is
// not counted.
#define OZMIREL_STRLEN_1 , 1
// The length for ARPACK's two-letter which, for example "LA"; a length of 1 would declare only its
// first letter.
#define OZMIREL_STRLEN_2 , 2
#else
#define OZMIREL_STRLEN_ARG
#define OZMIREL_STRLEN_1
#define OZMIREL_STRLEN_2
#endif

// True when v fits BlasInt; *out receives it. Sizes reach Fortran only through here.
inline bool ozmirel_to_blas_int(long long v, BlasInt* out) {
#if OZMIREL_BLAS_INT64
  *out = (BlasInt)v;
  // A long long fits the 64-bit integer, so this branch has nothing to refuse.
  return true;
#else
  // Tested before the cast, so a refused value leaves *out untouched: 2147483647 passes,
  // 2147483648 returns false. Negative values within the range pass as well; a size must be
  // checked for sign elsewhere.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = (BlasInt)v;
  return true;
#endif
}

extern "C" {
// ---- BLAS ------------------------------------------------------------------
void OZMIREL_F77(dscal)(const BlasInt* n, const double* da, double* dx, const BlasInt* incx);
// A stride of 1 walks a column of a column-major matrix, a stride equal to the leading dimension
// walks a row. The two vectors must not overlap.
void OZMIREL_F77(dcopy)(const BlasInt* n, const double* dx, const BlasInt* incx, double* dy,
                        const BlasInt* incy);
// One of the few routines here with a result by value; the Fortran function returns a double, so
// the C return type must stay double.
double OZMIREL_F77(dnrm2)(const BlasInt* n, const double* x, const BlasInt* incx);
// Touches only the triangle of c that uplo names; a caller that needs the full symmetric matrix
// has to mirror it. With trans "N" a is n*k, with "T" it is k*n.
void OZMIREL_F77(dsyrk)(const char* uplo, const char* trans, const BlasInt* n, const BlasInt* k,
                        const double* alpha, const double* a, const BlasInt* lda,
                        const double* beta, double* c,
                        const BlasInt* ldc OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
// m and n describe a as stored, not the transposed matrix: with trans "T" x has m entries and y
// has n.
void OZMIREL_F77(dgemv)(const char* trans, const BlasInt* m, const BlasInt* n, const double* alpha,
                        const double* a, const BlasInt* lda, const double* x,
                        const BlasInt* incx, const double* beta, double* y,
                        const BlasInt* incy OZMIREL_STRLEN_ARG);
// m and n are the sizes of the result and k the inner dimension, all after transposition. When
// *beta is 0 c is not read, which lets newton_eig_weigh_full write into scratch with old contents.
// c must not overlap a or b, hence the separate U there.
void OZMIREL_F77(dgemm)(const char* transa, const char* transb, const BlasInt* m,
                        const BlasInt* n, const BlasInt* k, const double* alpha, const double* a,
                        const BlasInt* lda, const double* b, const BlasInt* ldb,
                        const double* beta, double* c,
                        const BlasInt* ldc OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
// side says where the symmetric a stands: "L" makes it m*m, "R" n*n. Only the uplo triangle of a
// is read, while b and c are full m*n matrices.
void OZMIREL_F77(dsymm)(const char* side, const char* uplo, const BlasInt* m, const BlasInt* n,
                        const double* alpha, const double* a, const BlasInt* lda,
                        const double* b, const BlasInt* ldb, const double* beta, double* c,
                        const BlasInt* ldc OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);

// Adds alpha (A B' + B A') for trans "N", again in one triangle of c. This is the shape of the sum
// G Qs' + Qs G', with the halving on the side's own block making up for the two terms.
void OZMIREL_F77(dsyr2k)(const char* uplo, const char* trans, const BlasInt* n, const BlasInt* k,
                         const double* alpha, const double* a, const BlasInt* lda,
                         const double* b, const BlasInt* ldb, const double* beta, double* c,
                         const BlasInt* ldc OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);

// ---- LAPACK ----------------------------------------------------------------
void OZMIREL_F77(dsyevx)(const char* jobz, const char* range, const char* uplo, const BlasInt* n,
                         double* a, const BlasInt* lda, const double* vl, const double* vu,
                         const BlasInt* il, const BlasInt* iu, const double* abstol, BlasInt* m,
                         double* w, double* z, const BlasInt* ldz, double* work,
                         const BlasInt* lwork, BlasInt* iwork, BlasInt* ifail,
                         BlasInt* info OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
// With jobz "V" the eigenvectors overwrite a, so the input survives only if the caller keeps a
// copy, as NewtonEig does in W. The eigenvalues come back ascending, which lets newton_eig_side
// take the positive ones as the last npos columns.
void OZMIREL_F77(dsyevd)(const char* jobz, const char* uplo, const BlasInt* n, double* a,
                         const BlasInt* lda, double* w, double* work, const BlasInt* lwork,
                         BlasInt* iwork, const BlasInt* liwork,
                         BlasInt* info OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
// Unlike dsyevd it writes the vectors to a separate z and can take a part of the spectrum, but a
// is destroyed all the same. isuppz needs two integers for each vector found.
void OZMIREL_F77(dsyevr)(const char* jobz, const char* range, const char* uplo, const BlasInt* n,
                         double* a, const BlasInt* lda, const double* vl, const double* vu,
                         const BlasInt* il, const BlasInt* iu, const double* abstol, BlasInt* m,
                         double* w, double* z, const BlasInt* ldz, BlasInt* isuppz, double* work,
                         const BlasInt* lwork, BlasInt* iwork, const BlasInt* liwork,
                         BlasInt* info OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);

// The reflectors replace the uplo triangle of a, and the later steps need them together with tau.
// d takes n values, e and tau n - 1 each, so decompose_tridiagonal sets off[n - 1] itself.
void OZMIREL_F77(dsytrd)(const char* uplo, const BlasInt* n, double* a, const BlasInt* lda,
                         double* d, double* e, double* tau, double* work, const BlasInt* lwork,
                         BlasInt* info OZMIREL_STRLEN_ARG);
// d and e are overwritten, and e needs n entries although only n - 1 are off-diagonals. il and iu
// count from 1: the 0-based side s0 = 7, s = 3 is asked for as 8 to 10. m returns the number
// found, which the caller compares with s. tryrac is written too, so it cannot be a constant.
void OZMIREL_F77(dstemr)(const char* jobz, const char* range, const BlasInt* n, double* d,
                         double* e, const double* vl, const double* vu, const BlasInt* il,
                         const BlasInt* iu, BlasInt* m, double* w, double* z, const BlasInt* ldz,
                         const BlasInt* nzc, BlasInt* isuppz, BlasLogical* tryrac, double* work,
                         const BlasInt* lwork, BlasInt* iwork, const BlasInt* liwork,
                         BlasInt* info OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
// Eigenvalues only, ascending in d, with e destroyed; decompose_tridiagonal therefore passes
// copies and keeps the originals for dstemr and the resolvents.
void OZMIREL_F77(dsterf)(const BlasInt* n, double* d, double* e, BlasInt* info);
// Elimination overwrites dl, d and du, and b becomes the solution, so the three diagonals must be
// refilled for each new shift. A positive info means an exactly zero pivot and no solution in b.
void OZMIREL_F77(dgtsv)(const BlasInt* n, const BlasInt* nrhs, double* dl, double* d, double* du,
                        double* b, const BlasInt* ldb, BlasInt* info);
// Forms the k*k triangular factor that dlarfb needs; direct and storev must be the same in both
// calls, here "B" and "C". v is not const, so it has to be writable storage.
void OZMIREL_F77(dlarft)(const char* direct, const char* storev, const BlasInt* n,
                         const BlasInt* k, double* v, const BlasInt* ldv, const double* tau,
                         double* t, const BlasInt* ldt OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
// Four character arguments, hence four lengths. With side "L" ldwork is at least n and work holds
// ldwork * k doubles: for s columns and blocks of 32 that is the 32s in newton_eig.cpp's scratch
// sizes.
void OZMIREL_F77(dlarfb)(const char* side, const char* trans, const char* direct,
                         const char* storev, const BlasInt* m, const BlasInt* n, const BlasInt* k,
                         const double* v, const BlasInt* ldv, const double* t, const BlasInt* ldt,
                         double* c, const BlasInt* ldc, double* work, const BlasInt* ldwork
                         OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG
                         OZMIREL_STRLEN_ARG);
// compz decides what z means on entry: "I" starts from the identity and gives the tridiagonal
// matrix's vectors, "V" expects the orthogonal matrix of the reduction there and gives the
// original matrix's vectors.
void OZMIREL_F77(dstedc)(const char* compz, const BlasInt* n, double* d, double* e, double* z,
                         const BlasInt* ldz, double* work, const BlasInt* lwork, BlasInt* iwork,
                         const BlasInt* liwork, BlasInt* info OZMIREL_STRLEN_ARG);
// Applies the orthogonal factor of dsytrd without forming it. uplo must be the one given to
// dsytrd, since it tells where the reflectors lie in a.
void OZMIREL_F77(dormtr)(const char* side, const char* uplo, const char* trans, const BlasInt* m,
                         const BlasInt* n, const double* a, const BlasInt* lda, const double* tau,
                         double* c, const BlasInt* ldc, double* work, const BlasInt* lwork,
                         BlasInt* info OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);

// The factor replaces the uplo triangle and the other one is left alone. A positive info i says
// that the leading minor of order i is not positive definite, so the factor is incomplete.
void OZMIREL_F77(dpotrf)(const char* uplo, const BlasInt* n, double* a, const BlasInt* lda,
                         BlasInt* info OZMIREL_STRLEN_ARG);
// R ends in the upper triangle of a and the reflectors below it, so R must be copied out before
// dorgqr overwrites a.
void OZMIREL_F77(dgeqrf)(const BlasInt* m, const BlasInt* n, double* a, const BlasInt* lda,
                         double* tau, double* work, const BlasInt* lwork, BlasInt* info);
// Turns the output of dgeqrf into explicit orthonormal columns in place, with the same tau; it
// requires m >= n >= k.
void OZMIREL_F77(dorgqr)(const BlasInt* m, const BlasInt* n, const BlasInt* k, double* a,
                         const BlasInt* lda, const double* tau, double* work,
                         const BlasInt* lwork, BlasInt* info);
// Factors and solves in one call: a is replaced by its Cholesky factor and b by the solution. If
// info is positive no solution has been computed.
void OZMIREL_F77(dposv)(const char* uplo, const BlasInt* n, const BlasInt* nrhs, double* a,
                        const BlasInt* lda, double* b, const BlasInt* ldb,
                        BlasInt* info OZMIREL_STRLEN_ARG);

// ---- ARPACK ----------------------------------------------------------------
void OZMIREL_F77(dsaupd)(BlasInt* ido, const char* bmat, const BlasInt* n, const char* which,
                         const BlasInt* nev, const double* tol, double* resid, const BlasInt* ncv,
                         double* v, const BlasInt* ldv, BlasInt* iparam, BlasInt* ipntr,
                         double* workd, double* workl, const BlasInt* lworkl,
                         BlasInt* info OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
// Called once dsaupd has converged, with the arguments from bmat to info exactly as dsaupd left
// them, because the basis and the projected problem live in v and workl.
void OZMIREL_F77(dseupd)(const BlasLogical* rvec, const char* howmny, BlasLogical* select,
                         double* d, double* z, const BlasInt* ldz, const double* sigma,
                         const char* bmat, const BlasInt* n, const char* which,
                         const BlasInt* nev, const double* tol, double* resid, const BlasInt* ncv,
                         double* v, const BlasInt* ldv, BlasInt* iparam, BlasInt* ipntr,
                         double* workd, double* workl, const BlasInt* lworkl,
                         BlasInt* info OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
}

// Wrappers: reference argument lists; the hidden lengths are added here. Every
// call is qualified with :: so that, with an empty suffix, blas::dsyrk reaches
// the Fortran dsyrk and not itself.
namespace blas {
inline void dscal(const BlasInt* n, const double* da, double* dx, const BlasInt* incx) {
  ::OZMIREL_F77(dscal)(n, da, dx, incx);
}
inline void dcopy(const BlasInt* n, const double* dx, const BlasInt* incx, double* dy,
                  const BlasInt* incy) {
  ::OZMIREL_F77(dcopy)(n, dx, incx, dy, incy);
}
inline double dnrm2(const BlasInt* n, const double* x, const BlasInt* incx) {
  // The value passes straight through; there is no info, so a NaN in x shows only in the result.
  return ::OZMIREL_F77(dnrm2)(n, x, incx);
}
inline void dsyrk(const char* uplo, const char* trans, const BlasInt* n, const BlasInt* k,
                  const double* alpha, const double* a, const BlasInt* lda, const double* beta,
                  double* c, const BlasInt* ldc) {
  ::OZMIREL_F77(dsyrk)(uplo, trans, n, k, alpha, a, lda, beta, c, ldc OZMIREL_STRLEN_1
                     OZMIREL_STRLEN_1);
}
inline void dgemv(const char* trans, const BlasInt* m, const BlasInt* n, const double* alpha,
                  const double* a, const BlasInt* lda, const double* x, const BlasInt* incx,
                  const double* beta, double* y, const BlasInt* incy) {
  ::OZMIREL_F77(dgemv)(trans, m, n, alpha, a, lda, x, incx, beta, y, incy OZMIREL_STRLEN_1);
}
// Both flags come first but their lengths go last, in the same order.
inline void dgemm(const char* transa, const char* transb, const BlasInt* m, const BlasInt* n,
                  const BlasInt* k, const double* alpha, const double* a, const BlasInt* lda,
                  const double* b, const BlasInt* ldb, const double* beta, double* c,
                  const BlasInt* ldc) {
  ::OZMIREL_F77(dgemm)(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c,
                     ldc OZMIREL_STRLEN_1 OZMIREL_STRLEN_1);
}
inline void dsymm(const char* side, const char* uplo, const BlasInt* m, const BlasInt* n,
                  const double* alpha, const double* a, const BlasInt* lda, const double* b,
                  const BlasInt* ldb, const double* beta, double* c, const BlasInt* ldc) {
  ::OZMIREL_F77(dsymm)(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c,
                     ldc OZMIREL_STRLEN_1 OZMIREL_STRLEN_1);
}
inline void dsyr2k(const char* uplo, const char* trans, const BlasInt* n, const BlasInt* k,
                   const double* alpha, const double* a, const BlasInt* lda, const double* b,
                   const BlasInt* ldb, const double* beta, double* c, const BlasInt* ldc) {
  ::OZMIREL_F77(dsyr2k)(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c,
                      ldc OZMIREL_STRLEN_1 OZMIREL_STRLEN_1);
}
}  // namespace blas

namespace lapack {
// Three flags, so three lengths. After a positive info, ifail names the vectors that did not
// converge.
inline void dsyevx(const char* jobz, const char* range, const char* uplo, const BlasInt* n,
                   double* a, const BlasInt* lda, const double* vl, const double* vu,
                   const BlasInt* il, const BlasInt* iu, const double* abstol, BlasInt* m,
                   double* w, double* z, const BlasInt* ldz, double* work, const BlasInt* lwork,
                   BlasInt* iwork, BlasInt* ifail, BlasInt* info) {
  ::OZMIREL_F77(dsyevx)(jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work,
                      lwork, iwork, ifail, info OZMIREL_STRLEN_1 OZMIREL_STRLEN_1
                      OZMIREL_STRLEN_1);
}
// lwork and liwork of -1 make this a size query: the sizes come back in work[0] and iwork[0], and
// no decomposition is done.
inline void dsyevd(const char* jobz, const char* uplo, const BlasInt* n, double* a,
                   const BlasInt* lda, double* w, double* work, const BlasInt* lwork,
                   BlasInt* iwork, const BlasInt* liwork, BlasInt* info) {
  ::OZMIREL_F77(dsyevd)(jobz, uplo, n, a, lda, w, work, lwork, iwork, liwork,
                      info OZMIREL_STRLEN_1 OZMIREL_STRLEN_1);
}
inline void dsyevr(const char* jobz, const char* range, const char* uplo, const BlasInt* n,
                   double* a, const BlasInt* lda, const double* vl, const double* vu,
                   const BlasInt* il, const BlasInt* iu, const double* abstol, BlasInt* m,
                   double* w, double* z, const BlasInt* ldz, BlasInt* isuppz, double* work,
                   const BlasInt* lwork, BlasInt* iwork, const BlasInt* liwork, BlasInt* info) {
  ::OZMIREL_F77(dsyevr)(jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, isuppz,
                      work, lwork, iwork, liwork, info OZMIREL_STRLEN_1 OZMIREL_STRLEN_1
                      OZMIREL_STRLEN_1);
}
inline void dsytrd(const char* uplo, const BlasInt* n, double* a, const BlasInt* lda, double* d,
                   double* e, double* tau, double* work, const BlasInt* lwork, BlasInt* info) {
  ::OZMIREL_F77(dsytrd)(uplo, n, a, lda, d, e, tau, work, lwork, info OZMIREL_STRLEN_1);
}
// Only jobz and range are character arguments; tryrac is a Fortran LOGICAL passed by address and
// gets no length.
inline void dstemr(const char* jobz, const char* range, const BlasInt* n, double* d, double* e,
                   const double* vl, const double* vu, const BlasInt* il, const BlasInt* iu,
                   BlasInt* m, double* w, double* z, const BlasInt* ldz, const BlasInt* nzc,
                   BlasInt* isuppz, BlasLogical* tryrac, double* work, const BlasInt* lwork,
                   BlasInt* iwork, const BlasInt* liwork, BlasInt* info) {
  ::OZMIREL_F77(dstemr)(jobz, range, n, d, e, vl, vu, il, iu, m, w, z, ldz, nzc, isuppz, tryrac,
                      work, lwork, iwork, liwork, info OZMIREL_STRLEN_1 OZMIREL_STRLEN_1);
}
// No character argument, so the call is the same whether or not the build passes lengths.
inline void dsterf(const BlasInt* n, double* d, double* e, BlasInt* info) {
  ::OZMIREL_F77(dsterf)(n, d, e, info);
}
inline void dgtsv(const BlasInt* n, const BlasInt* nrhs, double* dl, double* d, double* du,
                  double* b, const BlasInt* ldb, BlasInt* info) {
  ::OZMIREL_F77(dgtsv)(n, nrhs, dl, d, du, b, ldb, info);
}
inline void dlarft(const char* direct, const char* storev, const BlasInt* n, const BlasInt* k,
                   double* v, const BlasInt* ldv, const double* tau, double* t,
                   const BlasInt* ldt) {
  ::OZMIREL_F77(dlarft)(direct, storev, n, k, v, ldv, tau, t, ldt OZMIREL_STRLEN_1
                      OZMIREL_STRLEN_1);
}
inline void dlarfb(const char* side, const char* trans, const char* direct, const char* storev,
                   const BlasInt* m, const BlasInt* n, const BlasInt* k, const double* v,
                   const BlasInt* ldv, const double* t, const BlasInt* ldt, double* c,
                   const BlasInt* ldc, double* work, const BlasInt* ldwork) {
  ::OZMIREL_F77(dlarfb)(side, trans, direct, storev, m, n, k, v, ldv, t, ldt, c, ldc, work,
                      ldwork OZMIREL_STRLEN_1 OZMIREL_STRLEN_1 OZMIREL_STRLEN_1
                      OZMIREL_STRLEN_1);
}
inline void dstedc(const char* compz, const BlasInt* n, double* d, double* e, double* z,
                   const BlasInt* ldz, double* work, const BlasInt* lwork, BlasInt* iwork,
                   const BlasInt* liwork, BlasInt* info) {
  ::OZMIREL_F77(dstedc)(compz, n, d, e, z, ldz, work, lwork, iwork, liwork, info OZMIREL_STRLEN_1);
}
inline void dormtr(const char* side, const char* uplo, const char* trans, const BlasInt* m,
                   const BlasInt* n, const double* a, const BlasInt* lda, const double* tau,
                   double* c, const BlasInt* ldc, double* work, const BlasInt* lwork,
                   BlasInt* info) {
  ::OZMIREL_F77(dormtr)(side, uplo, trans, m, n, a, lda, tau, c, ldc, work, lwork,
                      info OZMIREL_STRLEN_1 OZMIREL_STRLEN_1 OZMIREL_STRLEN_1);
}
inline void dpotrf(const char* uplo, const BlasInt* n, double* a, const BlasInt* lda,
                   BlasInt* info) {
  ::OZMIREL_F77(dpotrf)(uplo, n, a, lda, info OZMIREL_STRLEN_1);
}
inline void dgeqrf(const BlasInt* m, const BlasInt* n, double* a, const BlasInt* lda, double* tau,
                   double* work, const BlasInt* lwork, BlasInt* info) {
  ::OZMIREL_F77(dgeqrf)(m, n, a, lda, tau, work, lwork, info);
}
inline void dorgqr(const BlasInt* m, const BlasInt* n, const BlasInt* k, double* a,
                   const BlasInt* lda, const double* tau, double* work, const BlasInt* lwork,
                   BlasInt* info) {
  ::OZMIREL_F77(dorgqr)(m, n, k, a, lda, tau, work, lwork, info);
}
inline void dposv(const char* uplo, const BlasInt* n, const BlasInt* nrhs, double* a,
                  const BlasInt* lda, double* b, const BlasInt* ldb, BlasInt* info) {
  ::OZMIREL_F77(dposv)(uplo, n, nrhs, a, lda, b, ldb, info OZMIREL_STRLEN_1);
}
}  // namespace lapack

namespace arpack {
// Reverse communication: the caller starts with *ido = 0, applies its operator to the part of
// workd that ipntr points to, and calls again until *ido is 99. The state between calls sits in
// these arrays, which must stay untouched. The lengths follow the flags: 1 for bmat, 2 for which.
inline void dsaupd(BlasInt* ido, const char* bmat, const BlasInt* n, const char* which,
                   const BlasInt* nev, const double* tol, double* resid, const BlasInt* ncv,
                   double* v, const BlasInt* ldv, BlasInt* iparam, BlasInt* ipntr, double* workd,
                   double* workl, const BlasInt* lworkl, BlasInt* info) {
  ::OZMIREL_F77(dsaupd)(ido, bmat, n, which, nev, tol, resid, ncv, v, ldv, iparam, ipntr, workd,
                      workl, lworkl, info OZMIREL_STRLEN_1 OZMIREL_STRLEN_2);
}
// The lengths are in argument order: howmny 1, bmat 1, which 2. Swapping the last two would still
// compile but describe the wrong strings.
inline void dseupd(const BlasLogical* rvec, const char* howmny, BlasLogical* select, double* d,
                   double* z, const BlasInt* ldz, const double* sigma, const char* bmat,
                   const BlasInt* n, const char* which, const BlasInt* nev, const double* tol,
                   double* resid, const BlasInt* ncv, double* v, const BlasInt* ldv,
                   BlasInt* iparam, BlasInt* ipntr, double* workd, double* workl,
                   const BlasInt* lworkl, BlasInt* info) {
  ::OZMIREL_F77(dseupd)(rvec, howmny, select, d, z, ldz, sigma, bmat, n, which, nev, tol, resid,
                      ncv, v, ldv, iparam, ipntr, workd, workl, lworkl,
                      info OZMIREL_STRLEN_1 OZMIREL_STRLEN_1 OZMIREL_STRLEN_2);
}
}  // namespace arpack

#endif
