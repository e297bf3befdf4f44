// [X, S, y, info] = ozmirel_tmpl(X0, C, opts)
// The entry reads one way: argument counts, each argument, the family's
// check, options, outputs, solve, result struct. Every check comes before
// the first output, so a refused call leaves nothing behind.
#include "mex.h"

#include "../../matlab/mex_args.h"
#include "tmpl.h"

namespace {
// The entry's messages, in one table (Octave prefixes the plug-in's name).
const char* const kMsgInputs = "Three inputs required: X0, C, opts.";
const char* const kMsgOutputs = "Four outputs required: [X, S, y, info].";
const char* const kMsgFull = "%s must be a full matrix.";
const char* const kMsgSquare = "X0 must be square (it is %ld-by-%ld).";
const char* const kMsgXEmpty = "X0 must not be empty: its order n must be at least 1.";
const char* const kMsgXTooLarge =
    "X0 is too large: its order n = %ld, and n*n must not exceed 2147483647.";
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // ---- argument counts and each argument ------------------------------------------
  if (nrhs != 3) mexErrMsgTxt(kMsgInputs);
  if (nlhs != 4) mexErrMsgTxt(kMsgOutputs);
  if (mxIsSparse(prhs[0])) mex_fail(kMsgFull, "X0");
  if (mxIsSparse(prhs[1])) mex_fail(kMsgFull, "C");
  if (mxGetM(prhs[0]) != mxGetN(prhs[0]))
    mex_fail(kMsgSquare, (long)mxGetM(prhs[0]), (long)mxGetN(prhs[0]));
  const double* X0 = mex_real_double_data(prhs[0], "X0");
  const size_t cols = mxGetN(prhs[0]);
  if (cols < 1) mexErrMsgTxt(kMsgXEmpty);
  if (cols > 46340) mex_fail(kMsgXTooLarge, (long)cols);  // n*n is a 32-bit BLAS count
  const int n = (int)cols;
  const double* C = mex_real_double_data(prhs[1], "C");
  mex_require_size(prhs[1], "C", n, n);
  mex_require_finite(prhs[0], "X0");
  mex_require_finite(prhs[1], "C");
  char message[200];
  if (const char* bad = check_tmpl_cost(n, C, message, sizeof message)) mex_fail("%s", bad);

  // ---- options: the table's fields, then the warm start (no Z here) ---------------
  SolverOpts opts;
  read_solver_opts(prhs[2], &opts);
  read_warm_start(prhs[2], n, n, false, &opts);

  // ---- outputs ----------------------------------------------------------------
  plhs[0] = mex_copy_start_matrix(X0, n);
  plhs[1] = mxCreateDoubleMatrix(n, n, mxREAL);
  plhs[2] = mxCreateDoubleMatrix(n, 1, mxREAL);

  // ---- solve: the same function the program and the tests call -------------------
  SolveInfo info;
  tmpl_solve(n, C, &opts, mxGetPr(plhs[0]), mxGetPr(plhs[1]), mxGetPr(plhs[2]), &info);
  plhs[3] = make_solve_info(&info);
  add_final_mu(plhs[3], &opts);
}
