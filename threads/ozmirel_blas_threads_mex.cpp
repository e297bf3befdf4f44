// [count, library] = ozmirel_blas_threads()        current BLAS thread count
// [previous, library] = ozmirel_blas_threads(k)    sets k threads, returns the count before
//
// Finds the thread entry points of whatever BLAS the host process has loaded, by
// name, at run time (matlab/blas_threads.cpp): nothing is linked for it, so one
// build serves OpenBLAS, MKL and BLIS hosts alike. Where no entry point exists,
// count is 0, library is empty and nothing is set.
#include <cmath>

#include "mex.h"
#include "../matlab/blas_threads.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs > 1) mexErrMsgTxt("At most one input: the number of threads.");
  if (nlhs > 2) mexErrMsgTxt("At most two outputs: the thread count and the library name.");
  long k = 0;
  if (nrhs == 1) {
    const mxArray* a = prhs[0];
    const bool scalar = mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) &&
                        mxGetNumberOfElements(a) == 1;
    const double v = scalar ? mxGetPr(a)[0] : 0.0;
    if (!scalar || !(v >= 1 && v <= 4096) || v != std::floor(v))
      mexErrMsgTxt("The number of threads must be a whole number from 1 to 4096.");
    k = (long)v;
  }

  BlasThreadApi api;
  const bool found = ozmirel_find_blas_threads(&api) && api.set;
  const long count = found ? ozmirel_get_blas_threads(api) : 0;
  if (found && nrhs == 1) ozmirel_set_blas_threads(api, k);

  plhs[0] = mxCreateDoubleScalar((double)count);
  if (nlhs > 1) plhs[1] = mxCreateString(found ? api.library : "");
}
