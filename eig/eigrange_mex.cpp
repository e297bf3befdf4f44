// [Z, w, nfound] = eigrange(A, a, b, opts)
// Eigenpairs of the symmetric matrix held in the upper triangle of A selected by
// opts.range: all, those in the half-open interval (a, b], or the a-th through
// b-th smallest; one LAPACK dsyevx call on a private copy of A. The interval and
// the index range are checked here, so LAPACK never sees an invalid one.
#include <cmath>
#include <cstring>

#include "mex.h"

#include "../kernel/ozmirel_lapack.h"
#include "../matlab/mex_args.h"
#include "eig_args.h"

namespace {
// The shared checks' messages carry no prefix here: Octave puts "eigrange: "
// in front of every message of this entry.
const char* const kPrefix = "";

// Every message of this entry (Octave puts "eigrange: " in front of them).
const struct {
  const char* inputs_max;
  const char* outputs_max;
  const char* inputs_min;
  const char* too_large;
  const char* opts_struct;
  const char* interval_args;
  const char* index_args;
  const char* interval;  // %g, %g: vl, vu
  const char* index;     // %g, %g, %lld: il, iu, n
} kMsg = {
    "requires at most 4 input arguments.",
    "requires at most 3 output argument.",
    "requires 4 input arguments (A, a, b, opts).",
    "matrix is too large for the LAPACK integer type.",
    "options must be a struct.",
    "range 2 needs vl and vu as non-empty real double inputs 2 and 3.",
    "range 3 needs il and iu as non-empty real double inputs 2 and 3.",
    "the interval (vl, vu] needs finite vl < vu (vl = %g, vu = %g).",
    "the index range needs 1 <= il <= iu <= n (il = %g, iu = %g, n = %lld).",
};

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // ---- argument counts and the matrix -------------------------------------------
  if (nrhs > 4) mexErrMsgTxt(kMsg.inputs_max);
  if (nlhs > 3) mexErrMsgTxt(kMsg.outputs_max);
  if (nrhs < 4) mexErrMsgTxt(kMsg.inputs_min);
  const mxArray* A = prhs[0];
  const long long nl = eig_read_matrix(A, kPrefix);
  eig_require_finite(A, true, kPrefix);  // LAPACK reads the upper triangle
  BlasInt n = 0, ld = 0, lwork = 0, liwork = 0;
  if (!ozmirel_to_blas_int(nl, &n) || !ozmirel_to_blas_int(nl > 1 ? nl : 1, &ld) ||
      !ozmirel_to_blas_int(nl > 1 ? 8 * nl : 1, &lwork) || !ozmirel_to_blas_int(5 * nl, &liwork))
    mexErrMsgTxt(kMsg.too_large);

  // ---- options, then the bounds the range code asks for ------------------------------
  const mxArray* opts = prhs[3];
  if (!mxIsStruct(opts)) mexErrMsgTxt(kMsg.opts_struct);
  const double abstol = eig_option_finite(opts, "abstol", 1e-6, kPrefix);
  const bool vectors = std::trunc(eig_option(opts, "jobz", 1.0, kPrefix)) != 2.0;
  const double code = std::trunc(eig_option(opts, "range", 1.0, kPrefix));
  const char* range = "A";  // 1 and every unlisted code: the whole spectrum
  double vl = 0.0, vu = 0.0;
  BlasInt il = 0, iu = 0;
  if (code == 2.0) {
    range = "V";
    if (eig_read_scalar(prhs[1], &vl) != kEigOk || eig_read_scalar(prhs[2], &vu) != kEigOk)
      mexErrMsgTxt(kMsg.interval_args);
    if (!(std::isfinite(vl) && std::isfinite(vu) && vl < vu)) mex_fail(kMsg.interval, vl, vu);
  } else if (code == 3.0) {
    range = "I";
    double a = 0.0, b = 0.0;
    if (eig_read_scalar(prhs[1], &a) != kEigOk || eig_read_scalar(prhs[2], &b) != kEigOk)
      mexErrMsgTxt(kMsg.index_args);
    a = std::trunc(a);
    b = std::trunc(b);
    // NaN fails every comparison; for n = 0 no index range exists.
    if (!(a >= 1.0 && a <= b && b <= (double)nl)) mex_fail(kMsg.index, a, b, nl);
    il = (BlasInt)a;
    iu = (BlasInt)b;
  }

  // ---- outputs and work memory -------------------------------------------------------
  // Created zero-filled; only LAPACK writes into Z and w.
  mxArray* out[3];
  out[0] = mxCreateDoubleMatrix((size_t)nl, (size_t)nl, mxREAL);
  out[1] = mxCreateDoubleMatrix((size_t)nl, 1, mxREAL);
  out[2] = mxCreateDoubleMatrix(1, 1, mxREAL);
  double* Acopy = (double*)eig_calloc(nl * nl, sizeof(double));
  double* work = (double*)eig_calloc(lwork, sizeof(double));
  BlasInt* iwork = (BlasInt*)eig_calloc(liwork, sizeof(BlasInt));
  BlasInt* ifail = (BlasInt*)eig_calloc(nl, sizeof(BlasInt));
  if (nl > 0) std::memcpy(Acopy, mxGetPr(A), (size_t)(nl * nl) * sizeof(double));

  // ---- selected eigenpairs ---------------------------------------------------------
  // Leading dimensions and lwork are at least 1: LAPACK refuses 0 even for n = 0.
  BlasInt nfound = 0, info = 0;
  lapack::dsyevx(vectors ? "V" : "N", range, "U", &n, Acopy, &ld, &vl, &vu, &il, &iu, &abstol,
                 &nfound, mxGetPr(out[1]), mxGetPr(out[0]), &ld, work, &lwork, iwork, ifail,
                 &info);
  mxGetPr(out[2])[0] = (double)nfound;

  mxFree(ifail);
  mxFree(iwork);
  mxFree(work);
  mxFree(Acopy);
  eig_hand_outputs(nlhs, plhs, out, 3);
}
