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

// The ranges options.def names, each with its text for the help lists. Bound,
// Route, Accel and AccelMem take any value when read: opt_fields_check tests
// them afterwards, with messages of their own.
struct NamedRange {
  OptRange range;
  const char* text;
};
const NamedRange kRangeAny = {kAnyValue, "any"};
const NamedRange kRangePositive = {{0.0, true, kInf, true}, "> 0"};
const NamedRange kRangeNonNegative = {{0.0, false, kInf, true}, ">= 0"};
const NamedRange kRangeNonNegativeOrInf = {{0.0, false, kInf, true, true}, ">= 0 or Inf"};
const NamedRange kRangeOpenZeroTwo = {{0.0, true, 2.0, true}, "(0, 2)"};
const NamedRange kRangeAtLeastOne = {{1.0, false, kInf, true}, ">= 1"};
const NamedRange kRangeZeroOne = {{0.0, false, 1.0, false}, "0 or 1"};
const NamedRange kRangePositiveToOne = {{0.0, true, 1.0, false}, "(0, 1]"};
const NamedRange kRangeBound = {kAnyValue, "0 or 1"};
const NamedRange kRangeRoute = {kAnyValue, "0 to 4"};
const NamedRange kRangeAccel = {kAnyValue, "0 or 1"};
const NamedRange kRangeAccelMem = {kAnyValue, "1 to 50"};

struct OptField {
  const char* name;
  OptKind kind;
  size_t offset;
  OptRange range;  // of the value as read (int fields: after truncation)
  const char* range_text;
  double default_value;
  const char* help;
};

const OptKind kKind_int = kInt;
const OptKind kKind_double = kDouble;

// The rows of options.def, in their order (the order the fields are read).
const OptField kOptFields[] = {
#define OZMIREL_OPTION(name, type, default_value, allowed, help)                           \
  {#name, kKind_##type, offsetof(SolverOpts, name), kRange##allowed.range, kRange##allowed.text, \
   (double)(default_value), help},
#define OZMIREL_OPTION_IGNORED(name, help) {#name, kIgnored, 0, kAnyValue, "any", 0.0, help},
#include "options.def"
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

const char* opt_field_type(int i) {
  return kOptFields[i].kind == kInt ? "int" : kOptFields[i].kind == kDouble ? "double" : "ignored";
}

double opt_field_default(int i) { return kOptFields[i].default_value; }

const char* opt_field_range_text(int i) { return kOptFields[i].range_text; }

const char* opt_field_help(int i) { return kOptFields[i].help; }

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
