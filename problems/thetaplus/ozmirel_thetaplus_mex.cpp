// [X, S, y, Z, info] = ozmirel_thetaplus(n, m, X0, E, opts)
#include "mex.h"

#include "../../kernel/ozmirel_lapack.h"
#include "../../matlab/mex_args.h"
#include "thetaplus.h"

namespace {
const char* const kMsgInputs = "Five inputs required.";
const char* const kMsgOutputs = "Five outputs required.";
const char* const kMsgXFull = "Matrix X must be a full matrix.";
const char* const kMsgEFull = "Matrix E must be a full matrix.";
const char* const kMsgMRange = "m must be at least 1 (the number of edges plus one; it is %d).";
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // ---- argument counts and each argument ------------------------------------------
  if (nrhs != 5) mexErrMsgTxt(kMsgInputs);
  if (nlhs != 5) mexErrMsgTxt(kMsgOutputs);
  if (mxIsSparse(prhs[2])) mexErrMsgTxt(kMsgXFull);
  if (mxIsSparse(prhs[3])) mexErrMsgTxt(kMsgEFull);

  const int n = mex_scalar_int(prhs[0], "n");
  const int m = mex_scalar_int(prhs[1], "m");
  mex_require_order(n, "n");
  if (m < 1) mex_fail(kMsgMRange, m);
  const double* X0 = mex_real_double_data(prhs[2], "X0");
  mex_require_size(prhs[2], "X0", n, n);
  const int nedges = m - 1;
  const double* E = nullptr;
  // m = 1 leaves E unread; any empty array stands for "no edges".
  if (nedges > 0 || mxGetNumberOfElements(prhs[3]) > 0) {
    E = mex_real_double_data(prhs[3], "E");
    mex_require_size(prhs[3], "E (an (m-1)-by-2 edge list)", nedges, 2);
    char message[160];
    if (const char* bad = check_edge_list(n, nedges, E, message, sizeof message))
      mex_fail("%s", bad);
  }

  // ---- options ----------------------------------------------------------------
  SolverOpts opts;
  read_solver_opts(prhs[4], &opts);
  if (opts.record > 9)
    mexPrintf("mxitr: %d, ftol: %3.2e,  mu: %3.2e, rmu: %3.2e, mu_min: %3.2e\n", opts.mxitr,
              opts.ftol, opts.mu, opts.rmu, opts.mu_min);

  // ---- outputs ----------------------------------------------------------------
  plhs[0] = mxCreateDoubleMatrix(n, n, mxREAL);
  plhs[1] = mxCreateDoubleMatrix(n, n, mxREAL);
  plhs[2] = mxCreateDoubleMatrix(m, 1, mxREAL);
  plhs[3] = mxCreateDoubleMatrix(n, n, mxREAL);
  double* X = mxGetPr(plhs[0]);
  const BlasInt nn = (BlasInt)n * n, one = 1;
  blas::dcopy(&nn, X0, &one, X, &one);

  // ---- solve ------------------------------------------------------------------
  SolveInfo info;
  thetaplus_solve(n, m, E, &opts, X, mxGetPr(plhs[1]), mxGetPr(plhs[2]), mxGetPr(plhs[3]),
                  &info);
  plhs[4] = make_solve_info(&info);
}
