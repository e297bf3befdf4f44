#include "warm_start.h"

bool adm_warm_given(const SolverOpts* o) { return o->y0 || o->S0 || o->Z0; }

void adm_warm_start(const ProblemOps* ops, void* ctx, int n, int m, const AdmConstants* k,
                    const SolverOpts* o, double* y, double* S, double* Z, double* ATy,
                    double* scratch) {
  const long nn = (long)n * n;
  if (o->y0) {
    // unscale_y multiplies each row by its own factor: applied to ones it
    // gives the factors, and dividing by them undoes it
    for (int i = 0; i < m; ++i) scratch[i] = 1.0;
    ops->unscale_y(ctx, scratch);
    for (int i = 0; i < m; ++i) y[i] = o->y0[i] / scratch[i];
    ops->compute_ATy(ctx, y, ATy);
  }
  if (o->S0)
    for (long p = 0; p < nn; ++p) S[p] = o->S0[p] / k->sigma;
  if (Z && o->Z0)
    for (long p = 0; p < nn; ++p) Z[p] = o->Z0[p] / k->sigma;
}
