#include "mex_args.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "../kernel/ozmirel_lapack.h"

void mex_fail(const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  mexErrMsgTxt(message);
  for (;;) {
  }
}

bool mex_is_real_double(const mxArray* a) {
  return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a);
}

const double* mex_real_double_data(const mxArray* a, const char* name) {
  if (!mex_is_real_double(a)) mex_fail("%s must be a real double matrix.", name);
  return mxGetPr(a);
}

double mex_scalar_double(const mxArray* a, const char* name) {
  if (!mex_is_real_double(a) || mxGetNumberOfElements(a) < 1)
    mex_fail("%s must be a real double scalar.", name);
  return mxGetPr(a)[0];
}

bool mex_truncate_to_int(double v, int* out) {
  const double t = std::trunc(v);
  if (!(t >= (double)INT_MIN && t <= (double)INT_MAX)) return false;
  *out = (int)t;
  return true;
}

int mex_scalar_int(const mxArray* a, const char* name) {
  int v = 0;
  if (!mex_truncate_to_int(mex_scalar_double(a, name), &v))
    mex_fail("%s must be a finite number within the 32-bit integer range.", name);
  return v;
}

void mex_require_size(const mxArray* a, const char* name, long m, long n) {
  if ((long)mxGetM(a) != m || (long)mxGetN(a) != n)
    mex_fail("%s must be a %ld-by-%ld matrix (it is %ld-by-%ld).", name, m, n, (long)mxGetM(a),
             (long)mxGetN(a));
}

void mex_require_order(int n, const char* name) {
  if (n < 1) mex_fail("%s must be at least 1 (it is %d).", name, n);
  if ((long long)n * n > INT_MAX)
    mex_fail("%s = %d is too large: %s*%s must not exceed 2147483647.", name, n, name, name);
}

mxArray* mex_copy_start_matrix(const double* X0, int n) {
  mxArray* X = mxCreateDoubleMatrix(n, n, mxREAL);
  const BlasInt nn = (BlasInt)n * n, one = 1;
  blas::dcopy(&nn, X0, &one, mxGetPr(X), &one);
  return X;
}

// ---- options -------------------------------------------------------------------
namespace {

enum OptKind { kInt, kDouble, kIgnored };

struct OptField {
  const char* name;
  OptKind kind;
  size_t offset;
};

// In the order the fields are read.
const OptField kOptFields[] = {
    {"record", kInt, offsetof(SolverOpts, record)},
    {"mxitr", kInt, offsetof(SolverOpts, mxitr)},
    {"min_mu_itr", kIgnored, 0},
    {"max_mu_itr", kInt, offsetof(SolverOpts, max_mu_itr)},
    {"mu", kDouble, offsetof(SolverOpts, mu)},
    {"rmu", kDouble, offsetof(SolverOpts, rmu)},
    {"mu_min", kDouble, offsetof(SolverOpts, mu_min)},
    {"mu_max", kDouble, offsetof(SolverOpts, mu_max)},
    {"ftol", kDouble, offsetof(SolverOpts, ftol)},
    {"rho", kDouble, offsetof(SolverOpts, rho)},
    {"max_itr_stag_lev1", kInt, offsetof(SolverOpts, max_itr_stag_lev1)},
    {"max_itr_stag_lev2", kInt, offsetof(SolverOpts, max_itr_stag_lev2)},
    {"max_itr_stag_lev3", kInt, offsetof(SolverOpts, max_itr_stag_lev3)},
    {"delta_mu_l", kDouble, offsetof(SolverOpts, delta_mu_l)},
    {"delta_mu_u", kDouble, offsetof(SolverOpts, delta_mu_u)},
    {"accel", kInt, offsetof(SolverOpts, accel)},
    {"accel_mem", kInt, offsetof(SolverOpts, accel_mem)},
};

}  // namespace

void read_solver_opts(const mxArray* opts, SolverOpts* o) {
  solver_opts_defaults(o);
  if (!opts || !mxIsStruct(opts) || mxGetNumberOfElements(opts) < 1) return;
  for (const OptField& f : kOptFields) {
    const mxArray* v = mxGetField(opts, 0, f.name);
    if (!v) continue;
    if (!mex_is_real_double(v) || mxGetNumberOfElements(v) < 1)
      mex_fail("option field '%s' must be a non-empty real double value.", f.name);
    const double x = mxGetPr(v)[0];
    char* slot = (char*)o + f.offset;
    if (f.kind == kDouble) {
      *(double*)slot = x;
    } else if (f.kind == kInt) {
      if (!mex_truncate_to_int(x, (int*)slot))
        mex_fail("option field '%s' must be a finite number within the 32-bit integer range.",
                 f.name);
    }
  }
  if (o->accel < 0 || o->accel > 1) mex_fail("option field 'accel' must be 0 or 1.");
  // With over-relaxation the extrapolated iteration can diverge (the 1024-vertex
  // Hamming graph does at rho 1.6), so the acceleration takes the plain step only.
  if (o->accel == 1 && o->rho != 1.0) mex_fail("option field 'accel' = 1 needs rho = 1.");
  if (o->accel_mem < 1 || o->accel_mem > 50)
    mex_fail("option field 'accel_mem' must be between 1 and 50.");
}

mxArray* make_solve_info(const SolveInfo* info) {
  mxArray* s = mxCreateStructMatrix(1, 1, 7, (const char**)kSolveInfoFields);
  const double values[6] = {info->pobj, info->dobj, info->gap,
                            info->pinf, info->dinf, (double)info->itr};
  for (int f = 0; f < 6; ++f) {
    mxArray* v = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(v)[0] = values[f];
    mxSetField(s, 0, kSolveInfoFields[f], v);
  }
  mxSetField(s, 0, kSolveInfoFields[6], mxCreateString(solve_exit_text(info->exit)));
  return s;
}
