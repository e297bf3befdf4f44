// [X, S, y, Z, info] = ozmirel_thetaplus(n, m, X0, E, opts)
#include "mex.h"

#include "../../matlab/mex_args.h"
#include "../theta/graph_args.h"
#include "thetaplus.h"

namespace {
// The texts are passed to mexErrMsgTxt, which leaves mexFunction at once, so nothing after a
// failed check runs.
const char* const kMsgInputs = "Five inputs required.";
const char* const kMsgOutputs = "Five outputs required.";
const char* const kMsgXFull = "Matrix X must be a full matrix.";
const char* const kMsgEFull = "Matrix E must be a full matrix.";
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // ---- argument counts and each argument ------------------------------------------
  if (nrhs != 5) mexErrMsgTxt(kMsgInputs);
  // Exactly five, because plhs[0] to plhs[4] are all assigned below.
  if (nlhs != 5) mexErrMsgTxt(kMsgOutputs);
  // A sparse matrix stores its nonzeros only, so its data could not be indexed as a full
  // column-major array.
  if (mxIsSparse(prhs[2])) mexErrMsgTxt(kMsgXFull);
  if (mxIsSparse(prhs[3])) mexErrMsgTxt(kMsgEFull);

  GraphArgs g;
  read_graph_args(prhs, &g);
  const int n = g.n, m = g.m;

  // ---- options ----------------------------------------------------------------
  SolverOpts opts;
  read_solver_opts(prhs[4], &opts);
  // Comes after read_solver_opts, since both write into the same opts.
  read_warm_start(prhs[4], n, m, true, &opts);
  thetaplus_print_settings(&opts);

  // ---- outputs ----------------------------------------------------------------
  plhs[0] = mex_copy_start_matrix(g.X0, n);
  plhs[1] = mxCreateDoubleMatrix(n, n, mxREAL);
  plhs[2] = mxCreateDoubleMatrix(m, 1, mxREAL);
  plhs[3] = mxCreateDoubleMatrix(n, n, mxREAL);
  double* X = mxGetPr(plhs[0]);

  // ---- solve ------------------------------------------------------------------
  SolveInfo info;
  thetaplus_solve(n, m, g.E, &opts, X, mxGetPr(plhs[1]), mxGetPr(plhs[2]), mxGetPr(plhs[3]),
                  &info);
  plhs[4] = make_solve_info(&info);
  add_final_mu(plhs[4], &opts);
}
