#include "opt_fields.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstddef>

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
    // ---- mu fitted to the iterates' scale
    {"mu_fit", kInt, offsetof(SolverOpts, mu_fit), kNonNegative},
    // ---- the start's scale
    {"start_scale", kInt, offsetof(SolverOpts, start_scale), kRuleRange},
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

const char* fail_range(const OptField& f, double x, char* buf, size_t len) {
  char bound[64], value[32];
  describe_range(f.range, bound, sizeof bound);
  if (std::isfinite(x))
    std::snprintf(value, sizeof value, "%g", x);
  else
    std::snprintf(value, sizeof value, "%s", opt_non_finite_word(x));
  if (f.kind == kInt)
    std::snprintf(buf, len,
                  "option field '%s' must be a finite number%s within the 32-bit integer range "
                  "(it is %s).",
                  f.name, bound, value);
  else
    std::snprintf(buf, len, "option field '%s' must be a finite number%s (it is %s).", f.name,
                  bound, value);
  return buf;
}

const int kOptFieldCount = (int)(sizeof kOptFields / sizeof kOptFields[0]);

}  // namespace

bool opt_truncate_to_int(double v, int* out) {
  const double t = std::trunc(v);
  if (!(t >= (double)INT_MIN && t <= (double)INT_MAX)) return false;
  *out = (int)t;
  return true;
}

const char* opt_non_finite_word(double v) {
  return std::isnan(v) ? "NaN" : (v > 0 ? "Inf" : "-Inf");
}

int opt_field_count() { return kOptFieldCount; }

const char* opt_field_name(int i) { return kOptFields[i].name; }

int opt_field_index(const char* name) {
  for (int i = 0; i < kOptFieldCount; ++i)
    if (std::strcmp(kOptFields[i].name, name) == 0) return i;
  return -1;
}

const char* opt_field_set(SolverOpts* o, int i, double x, char* buf, size_t len) {
  const OptField& f = kOptFields[i];
  char* slot = (char*)o + f.offset;
  if (f.kind == kDouble) {
    const bool limitless = f.range.inf_ok && x == kInf;
    if (!limitless && (!std::isfinite(x) || !in_range(x, f.range))) return fail_range(f, x, buf, len);
    *(double*)slot = x;
  } else if (f.kind == kInt) {
    int t = 0;
    if (!opt_truncate_to_int(x, &t) || !in_range((double)t, f.range))
      return fail_range(f, x, buf, len);
    *(int*)slot = t;
  }
  return nullptr;
}

const char* opt_fields_check(const SolverOpts* o, char* buf, size_t len) {
  if (o->mu_min > o->mu_max) {
    std::snprintf(buf, len,
                  "option fields 'mu_min' and 'mu_max' must satisfy mu_min <= mu_max (they are "
                  "%g and %g).",
                  o->mu_min, o->mu_max);
    return buf;
  }
  const char* what = nullptr;
  if (o->bound != 0 && o->bound != 1) {
    std::snprintf(buf, len, "option field 'bound' must be 0 or 1 (it is %d).", o->bound);
    return buf;
  }
  if (o->proj < 0 || o->proj > 4) what = "option field 'proj' must be 0, 1, 2, 3 or 4.";
  else if (o->accel < 0 || o->accel > 1) what = "option field 'accel' must be 0 or 1.";
  // With over-relaxation the extrapolated iteration can diverge (the 1024-vertex
  // Hamming graph does at rho 1.6), so the acceleration takes the plain step only.
  else if (o->accel == 1 && o->rho != 1.0) what = "option field 'accel' = 1 needs rho = 1.";
  else if (o->accel_mem < 1 || o->accel_mem > 50)
    what = "option field 'accel_mem' must be between 1 and 50.";
  if (!what) return nullptr;
  std::snprintf(buf, len, "%s", what);
  return buf;
}
