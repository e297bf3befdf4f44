// Warm start of the ADM iteration: the multipliers y, S and Z of an earlier
// solve, handed in through SolverOpts in the units the plug-ins return them
// (posed units), are brought into the scaled units the iteration works in.
// Nothing here allocates or knows a family: the scaling of y comes from the
// family's unscale hook, that of S and Z from sigma. The start's scale
// (option start_scale) is fitted here too.
#ifndef OZMIREL_WARM_START_H
#define OZMIREL_WARM_START_H

#include "adm.h"

// True when opts give a starting y, S or Z (opts->y0, S0, Z0 not all null).
bool adm_warm_given(const SolverOpts* opts);

// After the setup hook and the zeroing of y, S, ATy and Z: y (m, out) =
// opts->y0 divided entrywise by the family's un-scaling factors, S (n*n, out) =
// opts->S0 / sigma, Z (n*n, out; null without Z) = opts->Z0 / sigma, each left
// at zero where its field is null; ATy (n*n, in/out, zeroed) = A^T(y).
// scratch (m doubles) is overwritten. Upper triangles are what the iteration
// reads; S and Z are copied whole.
void adm_warm_start(const ProblemOps* ops, void* ctx, int n, int m, const AdmConstants* k,
                    const SolverOpts* opts, double* y, double* S, double* Z, double* ATy,
                    double* scratch);

// Option start_scale, without a warm start: X (n*n, in/out) times the factor
// that fits A(X) to b best on the rows with b_i != 0 (warm_start.cpp says
// how); zero (n*n) holds zeros, mb and ax (m) are scratch.
void adm_fit_start_scale(const ProblemOps* ops, void* ctx, int n, int m, double* zero,
                         double* mb, double* ax, double* X);

#endif
