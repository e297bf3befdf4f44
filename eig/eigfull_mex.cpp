// [V, d] = eigfull(A) or eigfull(A, job)
// All eigenvalues, and for job 1 (the default) all eigenvectors, of the symmetric
// matrix held in the upper triangle of A, by one LAPACK dsyevd call on the copy in
// V. A is only read; LAPACK's info is not examined.
#include <cmath>
#include <cstring>

#include "mex.h"

#include "../kernel/ozmirel_lapack.h"
#include "../matlab/mex_args.h"
#include "eig_args.h"

namespace {
// The shared checks' messages start "eigfull: " here, as this entry's own do.
const char* const kPrefix = "eigfull: ";

// Every message of this entry (Octave puts "eigfull: " in front of them).
const struct {
  const char* inputs_max;
  const char* outputs_max;
  const char* no_input;
  const char* too_large;
  const char* job;
} kMsg = {
    "eigfull: requires at most 2 input arguments.",
    "eigfull: requires at most 2 output argument.",
    "eigfull: requires at least 1 input argument.",
    "eigfull: matrix is too large for the LAPACK integer type.",
    "eigfull: job must be a non-empty real double scalar.",
};
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // ---- argument counts and the matrix -------------------------------------------
  if (nrhs > 2) mexErrMsgTxt(kMsg.inputs_max);
  if (nlhs > 2) mexErrMsgTxt(kMsg.outputs_max);
  if (nrhs < 1) mexErrMsgTxt(kMsg.no_input);
  const mxArray* A = prhs[0];
  const long long nl = eig_read_matrix(A, kPrefix);
  eig_require_finite(A, true, kPrefix);  // LAPACK reads the upper triangle
  // LAPACK's minimum workspaces of the vectors job, used for both jobs.
  BlasInt n = 0, lda = 0, lwork = 0, liwork = 0;
  if (!ozmirel_to_blas_int(nl, &n) || !ozmirel_to_blas_int(nl > 1 ? nl : 1, &lda) ||
      !ozmirel_to_blas_int(2 * nl * nl + 6 * nl + 1, &lwork) ||
      !ozmirel_to_blas_int(5 * nl + 3, &liwork))
    mexErrMsgTxt(kMsg.too_large);

  // ---- job --------------------------------------------------------------------------
  bool vectors = true;
  if (nrhs == 2) {
    double job = 0.0;
    if (eig_read_scalar(prhs[1], &job) != kEigOk) mexErrMsgTxt(kMsg.job);
    vectors = std::trunc(job) == 1.0;  // NaN and every other value: values only
  }

  // ---- outputs and work memory -------------------------------------------------------
  mxArray* out[2];
  out[0] = mxCreateDoubleMatrix((size_t)nl, (size_t)nl, mxREAL);
  out[1] = mxCreateDoubleMatrix((size_t)nl, 1, mxREAL);
  double* V = mxGetPr(out[0]);
  double* d = mxGetPr(out[1]);
  double* work = (double*)eig_calloc(lwork, sizeof(double));
  BlasInt* iwork = (BlasInt*)eig_calloc(liwork, sizeof(BlasInt));
  if (nl > 0) std::memcpy(V, mxGetPr(A), (size_t)(nl * nl) * sizeof(double));

  // ---- decomposition in place ------------------------------------------------------
  // lda is at least 1: LAPACK refuses lda = 0 even for the empty matrix.
  BlasInt info = 0;
  lapack::dsyevd(vectors ? "V" : "N", "U", &n, V, &lda, d, work, &lwork, iwork, &liwork, &info);

  mxFree(iwork);
  mxFree(work);
  eig_hand_outputs(nlhs, plhs, out, 2);
}
