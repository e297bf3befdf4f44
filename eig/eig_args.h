// Argument readers shared by the three eigen gateways (eigfull, eigrange, eigfew).
//
// The readers only inspect an mxArray and report through their return value, so
// each entry keeps its own messages in its table; the exceptions are the matrix
// checks all three share and the option reader of eigrange and eigfew, whose
// messages start with the entry's prefix: "eigfull: " for eigfull, nothing for
// the others (Octave puts the entry's own name in front of every message).
// Nothing here creates outputs; eig_calloc takes call memory.
#ifndef OZMIREL_EIG_ARGS_H
#define OZMIREL_EIG_ARGS_H

#include "mex.h"

#include "../kernel/ozmirel_lapack.h"

// Result of reading one scalar argument or option field.
enum EigRead {
  kEigAbsent = 0,  // no argument or no such field
  kEigOk = 1,      // *out holds the first element
  kEigBad = -1,    // present but not a non-empty real double
};

// in: a (may be null). out: *out = first element of a non-empty real double array.
EigRead eig_read_scalar(const mxArray* a, double* out);

// in: opts (a struct, may be empty), name. out: *out = first element of the field
// of opts' first element. Absent when opts has no element or no such field.
EigRead eig_read_field(const mxArray* opts, const char* name, double* out);

// in: opts (a struct), name, fallback, prefix (of the messages). The field's
// first element, or fallback when absent; a field that is not a non-empty real
// double ends the call.
double eig_option(const mxArray* opts, const char* name, double fallback, const char* prefix);
// As eig_option, for a value that enters the arithmetic (a tolerance): NaN and
// Inf end the call too.
double eig_option_finite(const mxArray* opts, const char* name, double fallback,
                         const char* prefix);

// in: A, after the entry's count checks; prefix. Ends the call when A is not
// square, is sparse, or is not real double (in that order); returns its order.
long long eig_read_matrix(const mxArray* A, const char* prefix);

// in: A, after eig_read_matrix; prefix. Ends the call when an entry the gateway
// reads (the upper triangle with the diagonal, or all of them) is NaN or
// infinite: LAPACK and ARPACK would stop with their own parameter errors.
void eig_require_finite(const mxArray* A, bool upper_only, const char* prefix);

// in: A, after eig_require_finite (all entries); prefix. Ends the call, naming
// the pair, when some A(i,j) and A(j,i) differ by more than 1e-10 times the
// largest |A(i,j)|: a gateway that multiplies by all of A would otherwise
// return the eigenpairs of another matrix.
void eig_require_symmetric(const mxArray* A, const char* prefix);

// in: count, size (0 allowed). Zero-filled call memory of at least one element,
// so LAPACK and ARPACK never receive a null work pointer.
void* eig_calloc(long long count, size_t size);

// in: nlhs, out[0..count-1] (every output created by the entry).
// out: plhs[k] = out[k] for the slots the host provides (k < max(nlhs, 1));
// the arrays nobody asked for are destroyed.
void eig_hand_outputs(int nlhs, mxArray* plhs[], mxArray* out[], int count);

#endif
