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

bool mex_first_non_finite(const double* a, long long m, long long n, bool upper_only,
                          long long* row, long long* col) {
  for (long long j = 0; j < n; ++j) {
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

const char* mex_non_finite_word(double v) {
  return std::isnan(v) ? "NaN" : (v > 0 ? "Inf" : "-Inf");
}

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

// Allowed values of a field: lo .. hi, each end open or closed; an infinite end
// is no bound. Every value read must be finite besides.
struct OptRange {
  double lo;
  bool lo_open;
  double hi;
  bool hi_open;
  bool inf_ok = false;  // +Inf accepted too (a limit that never binds)
};

const double kInf = HUGE_VAL;
const OptRange kAnyValue = {-kInf, true, kInf, true};
const OptRange kPositive = {0.0, true, kInf, true};
const OptRange kNonNegative = {0.0, false, kInf, true};
const OptRange kNonNegativeOrInf = {0.0, false, kInf, true, true};
const OptRange kOpenZeroTwo = {0.0, true, 2.0, true};
const OptRange kAtLeastOne = {1.0, false, kInf, true};
const OptRange kRuleRange = {0.0, false, 1.0, false};
const OptRange kSmoothRange = {0.0, true, 1.0, false};

struct OptField {
  const char* name;
  OptKind kind;
  size_t offset;
  OptRange range;  // of the value as read (int fields: after truncation)
};

// In the order the fields are read. A field of a new feature adds one row.
const OptField kOptFields[] = {
    {"record", kInt, offsetof(SolverOpts, record), kAnyValue},
    {"mxitr", kInt, offsetof(SolverOpts, mxitr), kAnyValue},  // <= 0: no iteration runs
    {"min_mu_itr", kIgnored, 0, kAnyValue},
    {"max_mu_itr", kInt, offsetof(SolverOpts, max_mu_itr), kAnyValue},
    {"mu", kDouble, offsetof(SolverOpts, mu), kPositive},
    {"rmu", kDouble, offsetof(SolverOpts, rmu), kPositive},  // 1 keeps mu, > 1 turns it round
    {"mu_min", kDouble, offsetof(SolverOpts, mu_min), kPositive},
    {"mu_max", kDouble, offsetof(SolverOpts, mu_max), kPositive},
    {"ftol", kDouble, offsetof(SolverOpts, ftol), kAnyValue},  // < 0: never optimal
    {"rho", kDouble, offsetof(SolverOpts, rho), kOpenZeroTwo},
    {"max_itr_stag_lev1", kInt, offsetof(SolverOpts, max_itr_stag_lev1), kNonNegative},
    {"max_itr_stag_lev2", kInt, offsetof(SolverOpts, max_itr_stag_lev2), kNonNegative},
    {"max_itr_stag_lev3", kInt, offsetof(SolverOpts, max_itr_stag_lev3), kNonNegative},
    {"delta_mu_l", kDouble, offsetof(SolverOpts, delta_mu_l), kAnyValue},
    {"delta_mu_u", kDouble, offsetof(SolverOpts, delta_mu_u), kAnyValue},
    {"mu_settle", kDouble, offsetof(SolverOpts, mu_settle), kAtLeastOne},
    // ---- time limit
    {"max_time", kDouble, offsetof(SolverOpts, max_time), kNonNegativeOrInf},  // Inf: none
    // ---- progress lines
    {"progress", kDouble, offsetof(SolverOpts, progress), kNonNegative},
    // ---- certified bound
    {"bound", kInt, offsetof(SolverOpts, bound), kAnyValue},  // 0 or 1, checked below
    {"bound_tol", kDouble, offsetof(SolverOpts, bound_tol), kNonNegative},
    // ---- penalty rules of our own
    {"mu_rule", kInt, offsetof(SolverOpts, mu_rule), kRuleRange},
    {"mu_target", kDouble, offsetof(SolverOpts, mu_target), kPositive},
    {"mu_band", kDouble, offsetof(SolverOpts, mu_band), kAtLeastOne},
    {"mu_wait", kInt, offsetof(SolverOpts, mu_wait), kNonNegative},
    {"mu_smooth", kDouble, offsetof(SolverOpts, mu_smooth), kSmoothRange},
    // ---- projection route
    {"proj", kInt, offsetof(SolverOpts, proj), kAnyValue},  // 0..4, checked below
    // ---- acceleration
    {"accel", kInt, offsetof(SolverOpts, accel), kAnyValue},  // 0 or 1, checked below
    {"accel_mem", kInt, offsetof(SolverOpts, accel_mem), kAnyValue},  // 1..50, checked below
    // ---- warm start: the last mu in the result (y0, S0, Z0: read_warm_start)
    {"report_mu", kInt, offsetof(SolverOpts, report_mu), kRuleRange},
    // ---- second-order phase
    {"newton", kInt, offsetof(SolverOpts, newton), kRuleRange},
    {"newton_start", kInt, offsetof(SolverOpts, newton_start), kNonNegative},
};

bool in_range(double x, const OptRange& r) {
  if (r.lo_open ? !(x > r.lo) : !(x >= r.lo)) return false;
  if (r.hi_open ? !(x < r.hi) : !(x <= r.hi)) return false;
  return true;
}

// The bound part of a message: "", " greater than 0", " in (0, 2)", ...
void describe_range(const OptRange& r, char* buf, size_t len) {
  const bool lo = r.lo > -kInf, hi = r.hi < kInf;
  if (lo && hi)
    std::snprintf(buf, len, " in %s%g, %g%s", r.lo_open ? "(" : "[", r.lo, r.hi,
                  r.hi_open ? ")" : "]");
  else if (lo)
    std::snprintf(buf, len, " %s %g", r.lo_open ? "greater than" : "at least", r.lo);
  else if (hi)
    std::snprintf(buf, len, " %s %g", r.hi_open ? "less than" : "at most", r.hi);
  else
    buf[0] = 0;
}

[[noreturn]] void fail_range(const OptField& f, double x) {
  char bound[64], value[32];
  describe_range(f.range, bound, sizeof bound);
  if (std::isfinite(x))
    std::snprintf(value, sizeof value, "%g", x);
  else
    std::snprintf(value, sizeof value, "%s", mex_non_finite_word(x));
  if (f.kind == kInt)
    mex_fail("option field '%s' must be a finite number%s within the 32-bit integer range (it "
             "is %s).",
             f.name, bound, value);
  mex_fail("option field '%s' must be a finite number%s (it is %s).", f.name, bound, value);
}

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
      const bool limitless = f.range.inf_ok && x == kInf;
      if (!limitless && (!std::isfinite(x) || !in_range(x, f.range))) fail_range(f, x);
      *(double*)slot = x;
    } else if (f.kind == kInt) {
      int t = 0;
      if (!mex_truncate_to_int(x, &t) || !in_range((double)t, f.range)) fail_range(f, x);
      *(int*)slot = t;
    }
  }
  // relations between fields, with the defaults of the absent ones
  if (o->mu_min > o->mu_max)
    mex_fail("option fields 'mu_min' and 'mu_max' must satisfy mu_min <= mu_max (they are %g "
             "and %g).",
             o->mu_min, o->mu_max);
  if (o->bound != 0 && o->bound != 1)
    mex_fail("option field 'bound' must be 0 or 1 (it is %d).", o->bound);
  if (o->proj < 0 || o->proj > 4) mex_fail("option field 'proj' must be 0, 1, 2, 3 or 4.");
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
  if (info->has_bound) {
    mxArray* v = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(v)[0] = info->bound;
    mxAddField(s, kSolveInfoFields[7]);
    mxSetField(s, 0, kSolveInfoFields[7], v);
  }
  if (info->has_bound_met) {
    mxAddField(s, kSolveInfoFields[8]);
    mxSetField(s, 0, kSolveInfoFields[8], mxCreateLogicalScalar(info->bound_met != 0));
  }
  if (info->has_newton) {
    const int counts[3] = {info->newton_outer, info->newton_steps, info->cg_steps};
    for (int f = 0; f < 3; ++f) {
      mxArray* v = mxCreateDoubleMatrix(1, 1, mxREAL);
      mxGetPr(v)[0] = counts[f];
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
  return d;
}

}  // namespace

void read_warm_start(const mxArray* opts, int n, int m, bool has_Z, SolverOpts* o) {
  if (!opts || !mxIsStruct(opts) || mxGetNumberOfElements(opts) < 1) return;
  o->y0 = warm_field(opts, "y0", m, 1);
  o->S0 = warm_field(opts, "S0", n, n);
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
