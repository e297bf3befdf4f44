// [X, S, y, Z, info] = ozmirel_biq(X0, C, opts)
#include "mex.h"

#include "../../matlab/mex_args.h"
#include "biq.h"

namespace {
// The first five are fixed by the interface, names included: "E" stands for the
// cost matrix C and "C" for the starting matrix X0.
const char* const kMsgInputs = "Three inputs required.";
const char* const kMsgOutputs = "Five outputs required.";
const char* const kMsgXFull = "Matrix X must be a full matrix.";
const char* const kMsgCFull = "Matrix E must be a full matrix.";
const char* const kMsgXSquare = "input C should be a nxn matrix!";
const char* const kMsgXEmpty = "X0 must not be empty: its order n must be at least 1.";
const char* const kMsgXTooLarge = "X0 is too large: its order n = %ld, and n*n must not exceed 2147483647.";
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // ---- argument counts and each argument ------------------------------------------
  if (nrhs != 3) mexErrMsgTxt(kMsgInputs);
  if (nlhs != 5) mexErrMsgTxt(kMsgOutputs);
  if (mxIsSparse(prhs[0])) mexErrMsgTxt(kMsgXFull);
  if (mxIsSparse(prhs[1])) mexErrMsgTxt(kMsgCFull);
  if (mxGetM(prhs[0]) != mxGetN(prhs[0])) mexErrMsgTxt(kMsgXSquare);

  const double* X0 = mex_real_double_data(prhs[0], "X0");
  const size_t cols = mxGetN(prhs[0]);
  if (cols < 1) mexErrMsgTxt(kMsgXEmpty);
  // n*n is the element count handed to BLAS as a 32-bit int.
  if (cols > 46340) mex_fail(kMsgXTooLarge, (long)cols);
  const int n = (int)cols;
  const double* C = mex_real_double_data(prhs[1], "C");
  mex_require_size(prhs[1], "C", n, n);
  mex_require_finite(prhs[0], "X0");
  mex_require_finite(prhs[1], "C");

  // ---- options ----------------------------------------------------------------
  SolverOpts opts;
  read_solver_opts(prhs[2], &opts);
  read_warm_start(prhs[2], n, n, true, &opts);
  biq_print_settings(&opts);

  // ---- outputs ----------------------------------------------------------------
  plhs[0] = mex_copy_start_matrix(X0, n);
  plhs[1] = mxCreateDoubleMatrix(n, n, mxREAL);
  plhs[2] = mxCreateDoubleMatrix(n, 1, mxREAL);
  plhs[3] = mxCreateDoubleMatrix(n, n, mxREAL);
  double* X = mxGetPr(plhs[0]);

  // ---- solve ------------------------------------------------------------------
  SolveInfo info;
  biq_solve(n, C, &opts, X, mxGetPr(plhs[1]), mxGetPr(plhs[2]), mxGetPr(plhs[3]), &info);
  plhs[4] = make_solve_info(&info);
  add_final_mu(plhs[4], &opts);
}
