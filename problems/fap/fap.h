// SDP relaxation of a frequency assignment problem:
//   min <C, X>  s.t.  X_ii = 1,  X_p = -1/(k-1) on the mE equality positions,
//   X_p >= -1/(k-1) on the mI inequality positions,  X PSD.
// Rows of A are orthonormal: the diagonal rows read X_ii, each listed position p
// (strictly upper, no duplicates) reads sqrt2 X[p]. The multipliers of the
// inequality rows are clamped at 0 after every dual step. The cost is scaled
// into a private copy C_s = C / ||C||_F; the caller's C is never written.
// The operators read and write only the diagonal and the listed positions.
#ifndef OZMIREL_FAP_H
#define OZMIREL_FAP_H

#include <cstddef>
#include <cstdint>

#include "../../adm/adm.h"

namespace fap {

const double kSqrt2 = 1.4142135623730951;

// out (n + nE): M_ii for i < n, then sqrt2 M[idx_t] for t < nE.
void ComputeAX(int n, int nE, const double* M, const int* idx, double* out);
// out (n + nE) = A(X) - b: X_ii - 1, then (1/(k-1) + X[idx_t]) sqrt2.
void ComputeAXresi(int n, int nE, int k, const double* X, const int* idx, double* out);
// M (n*n, in/out): M_ii = y_i, M[idx_t] = y_(n+t) / sqrt2; nothing else is written.
void ComputeATy(int n, int nE, const double* y, const int* idx, double* M);
// b'y for y (m): sum of y_i (i < n) minus sum of y_i sqrt2 / (k-1) (i >= n).
double Computedobj(int n, int m, int k, const double* y);
// Norm of the violation in r (n + mE + mI): every diagonal and equality entry,
// only the negative part of an inequality entry (a NaN there adds nothing).
double ComputeNrmResi(int n, int mE, int mI, const double* r);

}  // namespace fap

// Context of one FAP solve.
struct FapCtx {
  int n, mE, mI, k;
  const double* C;  // n*n cost matrix, both triangles, only read
  double* Cs;       // n*n, C / sigma, filled by the setup hook
  double sigma;     // Frobenius norm of C (1 for C = 0)
  const int* idx;   // mE + mI upper positions, equalities first
};

// Clamps the inequality multipliers y_(n+mE) .. y_(m-1) at 0 from below.
void fap_clamp_y(int n, int mE, int mI, double* y);

// Checks the first nE entries of pairs (1-based column-major linear indices into
// an n-by-n matrix, truncated toward zero): each finite, naming a position
// strictly above the diagonal, none named twice. scratch holds nE 64-bit
// positions (n*n outgrows an int above n = 46 340).
// Returns null when sound, else a message written into buf.
const char* check_fap_pairs(int n, int nE, const double* pairs, int64_t* scratch, char* buf,
                            size_t buflen);
// idx (nE) = trunc(pairs_t) - 1, for checked pairs.
void build_fap_index(int nE, const double* pairs, int* idx);

extern const ProblemOps kFapOps;

// With opts->record > 9: the settings line(s) the plug-in prints before its
// iteration lines.
void fap_print_settings(const SolverOpts* opts);

// One FAP solve on checked data: X (n*n) holds the starting matrix; S (n*n) and
// y (n + mE + mI) receive the results. Allocates its work through the host.
void fap_solve(int n, int mE, int mI, int k, const double* C, const double* pairs,
               SolverOpts* opts, double* X, double* S, double* y, SolveInfo* info);

#endif
