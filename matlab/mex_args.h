// Argument reading shared by the MEX entries: checks that end the call with a
// message naming the argument, the option reader and the result struct.
// Every check here runs before an entry creates outputs or takes memory.
#ifndef OZMIREL_MEX_ARGS_H
#define OZMIREL_MEX_ARGS_H

#include "mex.h"

#include "../adm/solver_opts.h"

// Ends the call with a printf-formatted message.
[[noreturn]] void mex_fail(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// True for a full, real, double array.
bool mex_is_real_double(const mxArray* a);
// Requires a real double array; returns its data.
const double* mex_real_double_data(const mxArray* a, const char* name);
// *out = v truncated toward zero; false when that is not a finite int (NaN, Inf, range).
bool mex_truncate_to_int(double v, int* out);
// First element of a non-empty real double array, truncated toward zero to int.
int mex_scalar_int(const mxArray* a, const char* name);
// First element of a non-empty real double array.
double mex_scalar_double(const mxArray* a, const char* name);
// Requires rows == m and columns == n.
void mex_require_size(const mxArray* a, const char* name, long m, long n);
// True when the m-by-n column-major a has an entry that is NaN or infinite (only
// rows i <= j of column j looked at when upper_only); *row, *col: the first, 1-based.
bool mex_first_non_finite(const double* a, long long m, long long n, bool upper_only,
                          long long* row, long long* col);
// "NaN", "Inf" or "-Inf".
const char* mex_non_finite_word(double v);
// Requires every entry of the real double array a to be finite; the message
// names the first one that is not.
void mex_require_finite(const mxArray* a, const char* name);
// n >= 1 with n*n within the 32-bit range.
void mex_require_order(int n, const char* name);

// A new n-by-n output holding a copy of the n*n entries of X0.
mxArray* mex_copy_start_matrix(const double* X0, int n);

// Reads the options struct: an absent field (or a non-struct) keeps its default;
// a present field must be a non-empty real double; int fields must fit 32 bits.
void read_solver_opts(const mxArray* opts, SolverOpts* o);

// A new 1-by-1 struct with the seven result fields, in order, and an eighth,
// `bound`, when info->has_bound is set.
mxArray* make_solve_info(const SolveInfo* info);

// Warm start, after read_solver_opts: the option fields y0 (m entries), S0 and
// Z0 (n-by-n, only where the solver has a Z: has_Z), each optional, full real
// double and finite; their data go to o->y0, S0, Z0 (null when absent).
void read_warm_start(const mxArray* opts, int n, int m, bool has_Z, SolverOpts* o);
// With o->report_mu set, adds the field `mu` (the last mu, o->mu after the
// solve) to the result struct info.
void add_final_mu(mxArray* info, const SolverOpts* o);

#endif
