// [X, S, y, info] = ozmirel_maxcut(X0, W, opts)
#include "mex.h"

#include "../../matlab/mex_args.h"
#include "maxcut.h"

namespace {
const char* const kMsgInputs = "Three inputs required: X0, W, opts.";
const char* const kMsgOutputs = "Four outputs required: [X, S, y, info].";
const char* const kMsgFull = "%s must be a full matrix.";
const char* const kMsgSquare = "X0 must be square (it is %ld-by-%ld).";
const char* const kMsgXEmpty = "X0 must not be empty: its order n must be at least 1.";
const char* const kMsgXTooLarge =
    "X0 is too large: its order n = %ld, and n*n must not exceed 2147483647.";
}  // namespace

// maxcut_solve checks nothing itself, so sizes, finiteness and the form of W are settled here,
// before an output exists. The order n comes from X0, and W must then match it.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // ---- argument counts and each argument ------------------------------------------
  if (nrhs != 3) mexErrMsgTxt(kMsgInputs);
  if (nlhs != 4) mexErrMsgTxt(kMsgOutputs);
  // Sparse storage holds no full n*n array, which the column-major indexing in the solve depends
  // on.
  if (mxIsSparse(prhs[0])) mex_fail(kMsgFull, "X0");
  if (mxIsSparse(prhs[1])) mex_fail(kMsgFull, "W");
  if (mxGetM(prhs[0]) != mxGetN(prhs[0]))
    mex_fail(kMsgSquare, (long)mxGetM(prhs[0]), (long)mxGetN(prhs[0]));

  const double* X0 = mex_real_double_data(prhs[0], "X0");
  const size_t cols = mxGetN(prhs[0]);
  if (cols < 1) mexErrMsgTxt(kMsgXEmpty);
  // n*n is the element count handed to BLAS as a 32-bit int.
  if (cols > 46340) mex_fail(kMsgXTooLarge, (long)cols);
  // The narrowing is exact after the limit above: 46340 squared is 2147395600, which fits a 32-bit
  // int, while 46341 squared is 2147488281 and does not.
  const int n = (int)cols;
  const double* W = mex_real_double_data(prhs[1], "W");
  mex_require_size(prhs[1], "W", n, n);
  mex_require_finite(prhs[0], "X0");
  // Must precede the weight check: a NaN differs from everything, itself included, so it would be
  // reported there as a nonzero diagonal or a lost symmetry.
  mex_require_finite(prhs[1], "W");
  char message[200];
  if (const char* bad = check_maxcut_weights(n, W, message, sizeof message)) mex_fail("%s", bad);

  // ---- options ----------------------------------------------------------------
  SolverOpts opts;
  read_solver_opts(prhs[2], &opts);
  // n is passed twice because there is one constraint per diagonal entry, so the row count equals
  // the order.
  read_warm_start(prhs[2], n, n, false, &opts);

  // ---- outputs ----------------------------------------------------------------
  plhs[0] = mex_copy_start_matrix(X0, n);
  plhs[1] = mxCreateDoubleMatrix(n, n, mxREAL);
  plhs[2] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* X = mxGetPr(plhs[0]);

  // ---- solve ------------------------------------------------------------------
  SolveInfo info;
  maxcut_solve(n, W, &opts, X, mxGetPr(plhs[1]), mxGetPr(plhs[2]), &info);
  plhs[3] = make_solve_info(&info);
  add_final_mu(plhs[3], &opts);
}
