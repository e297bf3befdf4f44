/*
 * Checks and reads the inputs of the eigen gateways and hands back their outputs. The scalar
 * readers return a code and write the result only on success; the option readers build on them and
 * end the call through mex_fail. The matrix checks rely on order: eig_read_matrix proves a square,
 * full, real double matrix, and the finite and symmetry scans then index its n*n elements
 * directly.
 */
#include "eig_args.h"

#include <cmath>

#include "../matlab/mex_args.h"


EigRead eig_read_scalar(const mxArray* a, double* out) {
  if (!a) return kEigAbsent;
  if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a) || mxGetNumberOfElements(a) < 1)
    return kEigBad;
  *out = mxGetPr(a)[0];
  return kEigOk;
}

EigRead eig_read_field(const mxArray* opts, const char* name, double* out) {
  if (mxGetNumberOfElements(opts) < 1) return kEigAbsent;
  return eig_read_scalar(mxGetField(opts, 0, name), out);
}

double eig_option(const mxArray* opts, const char* name, double fallback, const char* prefix) {
  double v = fallback;
  // An absent field leaves v untouched, so the fallback survives; only a present but unusable
  // field fails.
  if (eig_read_field(opts, name, &v) == kEigBad)
    mex_fail("%soption field '%s' must be a non-empty real double value.", prefix, name);
  return v;
}

double eig_option_finite(const mxArray* opts, const char* name, double fallback,
                         const char* prefix) {
  const double v = eig_option(opts, name, fallback, prefix);
  if (!std::isfinite(v))
    mex_fail("%soption field '%s' must be a finite number (it is %s).", prefix, name,
             mex_non_finite_word(v));
  return v;
}

void eig_require_finite(const mxArray* A, bool upper_only, const char* prefix) {
  long long i = 0, j = 0;
  const long long n = (long long)mxGetN(A);
  const double* a = mxGetPr(A);
  // The scan reports i and j one-based, hence the shifts in the message: A(2,3) with n = 4 is a[1
  // + 4*2] = a[9].
  if (mex_first_non_finite(a, n, n, upper_only, &i, &j))
    mex_fail("%smatrix must hold finite values%s (A(%lld,%lld) is %s).", prefix,
             upper_only ? " in its upper triangle" : "", i, j,
             mex_non_finite_word(a[(i - 1) + n * (j - 1)]));
}

void eig_require_symmetric(const mxArray* A, const char* prefix) {
  const long long n = (long long)mxGetN(A);
  const double* a = mxGetPr(A);
  double largest = 0.0;
  for (long long k = 0; k < n * n; ++k) largest = std::fmax(largest, std::fabs(a[k]));
  // The tolerance scales with the matrix: a largest entry of 1000 allows a difference of 1e-7, and
  // an all-zero matrix passes with tolerance 0.
  const double tol = 1e-10 * largest;
  for (long long j = 0; j < n; ++j)
    for (long long i = 0; i < j; ++i) {
      const double upper = a[i + n * j], lower = a[j + n * i];
      if (std::fabs(upper - lower) > tol)
        mex_fail("%smatrix must be symmetric (A(%lld,%lld) = %.17g, A(%lld,%lld) = %.17g).",
                 prefix, i + 1, j + 1, upper, j + 1, i + 1, lower);
    }
}

long long eig_read_matrix(const mxArray* A, const char* prefix) {
  if (mxGetM(A) != mxGetN(A)) mex_fail("%smatrix must be square.", prefix);
  if (mxIsSparse(A)) mex_fail("%ssparse matrix not allowed.", prefix);
  if (!mxIsDouble(A) || mxIsComplex(A)) mex_fail("%smatrix must be real and double.", prefix);
  return (long long)mxGetN(A);
}

void* eig_calloc(long long count, size_t size) {
  return mxCalloc(count > 0 ? (size_t)count : 1, size);
}

void eig_hand_outputs(int nlhs, mxArray* plhs[], mxArray* out[], int count) {
  // With nlhs = 0 the host still takes one result, so out[0] is handed over and the others are
  // destroyed.
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int k = 0; k < count; ++k) {
    if (k < slots)
      plhs[k] = out[k];
    else
      mxDestroyArray(out[k]);
  }
}
