/*
 * Turns MATLAB arguments into plain C++ values and solver results back into a MATLAB struct. The
 * checks return normally only when the argument is acceptable; otherwise they go through mex_fail,
 * which ends the call, so code after a check can rely on it. Options are read in two passes over
 * the same struct: read_solver_opts sets the defaults and overrides them, then read_warm_start
 * adds pointers to starting data. After the solve, make_solve_info builds the result struct and
 * add_final_mu may extend it.
 */
#include "mex_args.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "../adm/opt_fields.h"
#include "../kernel/ozmirel_lapack.h"

void mex_fail(const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  // Text beyond 511 characters is cut, and the result is still terminated.
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  mexErrMsgTxt(message);
  // The function is declared noreturn, so control must not reach its end; mexErrMsgTxt itself does
  // not come back.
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
  // The type is tested before the element is read, and extra elements are ignored: [5 6] yields 5.
  if (!mex_is_real_double(a) || mxGetNumberOfElements(a) < 1)
    mex_fail("%s must be a real double scalar.", name);
  return mxGetPr(a)[0];
}

bool mex_truncate_to_int(double v, int* out) { return opt_truncate_to_int(v, out); }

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

bool mex_first_non_finite(const double* a, long long m, long long n, bool upper_only,
                          long long* row, long long* col) {
  for (long long j = 0; j < n; ++j) {
    // With upper_only, column j stops at the diagonal or at the last row, whichever comes first:
    // for m = 2, n = 3 the columns give 1, 2 and 2 rows. The search goes column by column, so
    // "first" means first in storage order.
    const long long rows = upper_only ? (j + 1 < m ? j + 1 : m) : m;
    for (long long i = 0; i < rows; ++i)
      if (!std::isfinite(a[i + m * j])) {
        *row = i + 1;
        *col = j + 1;
        return true;
      }
  }
  return false;
}

const char* mex_non_finite_word(double v) { return opt_non_finite_word(v); }

// The array must already have passed the real double check, because its data is read directly. An
// empty array passes, as there is nothing to scan.
void mex_require_finite(const mxArray* a, const char* name) {
  long long i = 0, j = 0;
  const long long m = (long long)mxGetM(a), n = (long long)mxGetN(a);
  const double* d = mxGetPr(a);
  if (mex_first_non_finite(d, m, n, false, &i, &j))
    mex_fail("%s must hold finite values only (%s(%lld,%lld) is %s).", name, name, i, j,
             mex_non_finite_word(d[(i - 1) + m * (j - 1)]));
}

void mex_require_order(int n, const char* name) {
  if (n < 1) mex_fail("%s must be at least 1 (it is %d).", name, n);
  // The product is formed in 64 bits so that it cannot overflow before the comparison: 46340
  // squared is 2147395600 and passes, 46341 squared is 2147488281 and fails.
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
void read_solver_opts(const mxArray* opts, SolverOpts* o) {
  solver_opts_defaults(o);
  if (!opts || !mxIsStruct(opts) || mxGetNumberOfElements(opts) < 1) return;
  char message[256];
  for (int i = 0; i < opt_field_count(); ++i) {
    const char* name = opt_field_name(i);
    const mxArray* v = mxGetField(opts, 0, name);
    if (!v) continue;
    // A field that is present but empty is an error, not a request for the default.
    if (!mex_is_real_double(v) || mxGetNumberOfElements(v) < 1)
      mex_fail("option field '%s' must be a non-empty real double value.", name);
    if (const char* bad = opt_field_set(o, i, mxGetPr(v)[0], message, sizeof message))
      mex_fail("%s", bad);
  }
  // relations between fields, with the defaults of the absent ones
  if (const char* bad = opt_fields_check(o, message, sizeof message)) mex_fail("%s", bad);
}

mxArray* make_solve_info(const SolveInfo* info) {
  mxArray* s = mxCreateStructMatrix(1, 1, 7, (const char**)kSolveInfoFields);
  // The order must match the first six names in kSolveInfoFields, since both are indexed by f.
  const double values[6] = {info->pobj, info->dobj, info->gap,
                            info->pinf, info->dinf, (double)info->itr};
  for (int f = 0; f < 6; ++f) {
    mxArray* v = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(v)[0] = values[f];
    mxSetField(s, 0, kSolveInfoFields[f], v);
  }
  mxSetField(s, 0, kSolveInfoFields[6], mxCreateString(solve_exit_text(info->exit)));
  if (info->has_bound) {
    mxArray* v = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(v)[0] = info->bound;
    // The struct was created with seven names only, so an optional field has to be added before it
    // can be set.
    mxAddField(s, kSolveInfoFields[7]);
    mxSetField(s, 0, kSolveInfoFields[7], v);
  }
  if (info->has_bound_met) {
    mxAddField(s, kSolveInfoFields[8]);
    mxSetField(s, 0, kSolveInfoFields[8], mxCreateLogicalScalar(info->bound_met != 0));
  }
  if (info->has_newton) {
    const double counts[5] = {(double)info->newton_outer, (double)info->newton_steps,
                              (double)info->cg_steps, (double)info->projections,
                              info->dsyevd_equivalents};
    for (int f = 0; f < 5; ++f) {
      mxArray* v = mxCreateDoubleMatrix(1, 1, mxREAL);
      mxGetPr(v)[0] = counts[f];
      // The five counts take names 9 to 13 of the table, whether or not the fields at 7 and 8 were
      // added.
      mxAddField(s, kSolveInfoFields[9 + f]);
      mxSetField(s, 0, kSolveInfoFields[9 + f], v);
    }
  }
  return s;
}

// ---- warm start ----------------------------------------------------------------
namespace {

// The data of option field `name` when present: a full real double array of
// `rows` by `cols` entries (a y0 of m entries may be a row or a column), all finite.
const double* warm_field(const mxArray* opts, const char* name, long rows, long cols) {
  const mxArray* v = mxGetField(opts, 0, name);
  if (!v) return nullptr;
  if (!mex_is_real_double(v))
    mex_fail("option field '%s' must be a full real double matrix.", name);
  const long m = (long)mxGetM(v), n = (long)mxGetN(v);
  // For y0 with rows = 5, both 5-by-1 and 1-by-5 pass; the entries are contiguous either way, so
  // the data pointer serves both shapes.
  const bool vector = cols == 1 && ((m == rows && n == 1) || (m == 1 && n == rows));
  if (!vector && !(m == rows && n == cols)) {
    if (cols == 1)
      mex_fail("option field '%s' must be a vector of %ld entries (it is %ld-by-%ld).", name,
               rows, m, n);
    mex_fail("option field '%s' must be a %ld-by-%ld matrix (it is %ld-by-%ld).", name, rows,
             cols, m, n);
  }
  long long i = 0, j = 0;
  const double* d = mxGetPr(v);
  if (mex_first_non_finite(d, m, n, false, &i, &j))
    mex_fail("option field '%s' must hold finite values only (%s(%lld,%lld) is %s).", name, name,
             i, j, mex_non_finite_word(d[(i - 1) + m * (j - 1)]));
  // The pointer refers to the option array's own storage, not a copy, so opts must outlive every
  // use of it.
  return d;
}

}  // namespace

void read_warm_start(const mxArray* opts, int n, int m, bool has_Z, SolverOpts* o) {
  if (!opts || !mxIsStruct(opts) || mxGetNumberOfElements(opts) < 1) return;
  o->y0 = warm_field(opts, "y0", m, 1);
  o->S0 = warm_field(opts, "S0", n, n);
  // Mere presence of Z0 is refused, whatever it contains, so that it is not silently ignored.
  if (!has_Z && mxGetField(opts, 0, "Z0"))
    mex_fail("option field 'Z0' is not used by this solver: it has no Z.");
  o->Z0 = has_Z ? warm_field(opts, "Z0", n, n) : nullptr;
}

void add_final_mu(mxArray* info, const SolverOpts* o) {
  if (!o->report_mu) return;
  mxArray* v = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxGetPr(v)[0] = o->mu;
  mxAddField(info, "mu");
  mxSetField(info, 0, "mu", v);
}
