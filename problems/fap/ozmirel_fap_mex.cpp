// [X, S, y, info] = ozmirel_fap(n, m, k, mE, mI, X0, C, pairs, opts)
#include "mex.h"

#include "../../kernel/ozmirel_host.h"
#include "../../matlab/mex_args.h"
#include "fap.h"

namespace {
const char* const kMsgInputs = "Nine inputs required.";
const char* const kMsgOutputs = "Four outputs required.";
const char* const kMsgXFull = "Matrix X must be a full matrix.";
const char* const kMsgCFull = "Matrix C must be a full matrix.";
const char* const kMsgCountNegative = "%s must be at least 0 (it is %d).";
const char* const kMsgRows = "m must equal n + mE + mI = %lld (it is %d).";
const char* const kMsgClasses = "k must be at least 2 (it is %d).";
const char* const kMsgPairsCount = "pairs must hold at least mE + mI = %d entries (it holds %ld).";
}  // namespace

// The checks build on one another: the counts come first, then n, m, k, mE and mI, and only then
// the arrays whose sizes and contents depend on them. No output is created until all of these and
// the options have been read.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // ---- argument counts and each argument ------------------------------------------
  if (nrhs != 9) mexErrMsgTxt(kMsgInputs);
  if (nlhs != 4) mexErrMsgTxt(kMsgOutputs);
  // A sparse array stores only its nonzeros, so the full n*n column-major indexing used by the
  // solver would not fit its data.
  if (mxIsSparse(prhs[5])) mexErrMsgTxt(kMsgXFull);
  if (mxIsSparse(prhs[6])) mexErrMsgTxt(kMsgCFull);

  const int n = mex_scalar_int(prhs[0], "n");
  const int m = mex_scalar_int(prhs[1], "m");
  const int k = mex_scalar_int(prhs[2], "k");
  const int mE = mex_scalar_int(prhs[3], "mE");
  const int mI = mex_scalar_int(prhs[4], "mI");
  mex_require_order(n, "n");
  if (mE < 0) mex_fail(kMsgCountNegative, "mE", mE);
  if (mI < 0) mex_fail(kMsgCountNegative, "mI", mI);
  // The sum is taken in 64 bits because three ints can overflow one. For n = 10, mE = 3, mI = 4 it
  // demands m = 17.
  const long long rows = (long long)n + mE + mI;
  if (rows != m) mex_fail(kMsgRows, rows, m);
  // The bound on the listed entries is -1/(k-1), which k = 1 would turn into a division by zero; k
  // = 3 gives -1/2.
  if (k < 2) mex_fail(kMsgClasses, k);
  const int nE = mE + mI;  // fits: m does

  const double* X0 = mex_real_double_data(prhs[5], "X0");
  mex_require_size(prhs[5], "X0", n, n);
  const double* C = mex_real_double_data(prhs[6], "C");
  mex_require_size(prhs[6], "C", n, n);
  mex_require_finite(prhs[5], "X0");
  mex_require_finite(prhs[6], "C");
  const double* pairs = mex_real_double_data(prhs[7], "pairs");
  // Extra entries are ignored. The first mE entries are the equality pairs, the next mI the
  // inequality pairs.
  if ((long)mxGetNumberOfElements(prhs[7]) < nE)
    mex_fail(kMsgPairsCount, nE, (long)mxGetNumberOfElements(prhs[7]));
  if (nE > 0) {
    int64_t* scratch = (int64_t*)ozmirel_calloc((size_t)nE, sizeof(int64_t));
    char message[200];
    const char* bad = check_fap_pairs(n, nE, pairs, scratch, message, sizeof message);
    // The message lives in the local buffer, not in scratch, so scratch can go before mex_fail
    // ends the call.
    ozmirel_free(scratch);
    if (bad) mex_fail("%s", bad);
  }

  // ---- options ----------------------------------------------------------------
  SolverOpts opts;
  read_solver_opts(prhs[8], &opts);
  read_warm_start(prhs[8], n, m, false, &opts);
  fap_print_settings(&opts);

  // ---- outputs ----------------------------------------------------------------
  plhs[0] = mex_copy_start_matrix(X0, n);
  plhs[1] = mxCreateDoubleMatrix(n, n, mxREAL);
  plhs[2] = mxCreateDoubleMatrix(m, 1, mxREAL);
  double* X = mxGetPr(plhs[0]);

  // ---- solve ------------------------------------------------------------------
  SolveInfo info;
  // X carries the start matrix in and the solution out; S and y are written straight into their
  // output arrays.
  fap_solve(n, mE, mI, k, C, pairs, &opts, X, mxGetPr(plhs[1]), mxGetPr(plhs[2]), &info);
  plhs[3] = make_solve_info(&info);
  add_final_mu(plhs[3], &opts);
}
