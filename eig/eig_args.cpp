#include "eig_args.h"

#include <climits>
#include <cmath>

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

bool eig_trunc_int(double v, int* out) {
  const double t = std::trunc(v);
  if (!(t >= (double)INT_MIN && t <= (double)INT_MAX)) return false;
  *out = (int)t;
  return true;
}

void* eig_calloc(long long count, size_t size) {
  return mxCalloc(count > 0 ? (size_t)count : 1, size);
}

void eig_hand_outputs(int nlhs, mxArray* plhs[], mxArray* out[], int count) {
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int k = 0; k < count; ++k) {
    if (k < slots)
      plhs[k] = out[k];
    else
      mxDestroyArray(out[k]);
  }
}
