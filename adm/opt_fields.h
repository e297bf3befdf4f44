// The option fields of SolverOpts by name, with their allowed values, made
// from the rows of options.def: one table that every host reads options through (the MEX entries from a struct, the
// solver program from its command line). The warm-start arrays are not here.
// Nothing here fails: each check returns its message for the host to raise.
#ifndef OZMIREL_OPT_FIELDS_H
#define OZMIREL_OPT_FIELDS_H

#include <cstddef>

#include "solver_opts.h"

// Number of fields in the table, and the name of field i (0 <= i < count), in
// the order they are read.
int opt_field_count();
const char* opt_field_name(int i);
// The row of field i in options.def: "int", "double" or "ignored"; the
// plug-ins' default (0 for an ignored field; max_time's is +Inf); the allowed
// values as a short text ("> 0", "(0, 2)", "0 or 1", ...); the help line.
const char* opt_field_type(int i);
double opt_field_default(int i);
const char* opt_field_range_text(int i);
const char* opt_field_help(int i);
// Index of the field called name, -1 when there is none.
int opt_field_index(const char* name);

// Sets field i of o to x (int fields: truncated toward zero) after checking its
// range. Returns null, or the message (written into buf, len bytes) naming the
// field and the allowed values; o is then unchanged. An ignored field sets nothing.
const char* opt_field_set(SolverOpts* o, int i, double x, char* buf, size_t len);

// The relations between fields (mu_min <= mu_max, bound 0 or 1, proj, accel,
// accel_mem). Returns null, or the message written into buf.
const char* opt_fields_check(const SolverOpts* o, char* buf, size_t len);

// *out = v truncated toward zero; false when that is not a finite int (NaN, Inf, range).
bool opt_truncate_to_int(double v, int* out);
// "NaN", "Inf" or "-Inf".
const char* opt_non_finite_word(double v);

#endif
