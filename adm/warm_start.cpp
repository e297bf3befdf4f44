#include "warm_start.h"

#include <cmath>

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

// X (n*n, in/out) times the factor alpha that fits A(alpha X) to b best on
// the rows with b_i != 0 (rows with b_i = 0 hold for every multiple of a
// point that meets them: they say nothing of the scale): the iteration then
// starts at the problem's scale whatever the caller's, and c X gives the
// start X gives (the same bits for c a power of 2). Where those rows read 0
// in X, alpha = |b| / |X|_F. A start within 1e-12 of its fit (the standard
// ones) is kept bit for bit. zero (n*n) holds zeros; mb and ax (m) are scratch.
void adm_fit_start_scale(const ProblemOps* ops, void* ctx, int n, int m, double* zero,
                         double* mb, double* ax, double* X) {
  ops->primal_residual(ctx, zero, mb);                           // -b
  ops->ystep_operator(ctx, X, ops->has_Z ? zero : nullptr, ax);  // A(X)
  double big = 0.0;
  for (int i = 0; i < m; ++i)
    if (mb[i] != 0.0) big = std::fmax(big, std::fabs(ax[i]));
  double alpha;
  if (big > 0) {  // in units of the largest |A(X)_i|, so no square overflows
    double ab = 0.0, aa = 0.0;
    for (int i = 0; i < m; ++i) {
      if (mb[i] == 0.0) continue;
      const double t = ax[i] / big;
      ab -= t * mb[i];
      aa += t * t;
    }
    alpha = ab / aa / big;
  } else {
    double xbig = 0.0, bb = 0.0, xx = 0.0;
    const long nn = (long)n * n;
    for (long p = 0; p < nn; ++p) xbig = std::fmax(xbig, std::fabs(X[p]));
    if (xbig == 0) return;  // X = 0: nothing to scale
    for (long p = 0; p < nn; ++p) xx += (X[p] / xbig) * (X[p] / xbig);
    for (int i = 0; i < m; ++i) bb += mb[i] * mb[i];
    alpha = std::sqrt(bb) / (std::sqrt(xx) * xbig);
  }
  if (!std::isfinite(alpha) || alpha == 0.0 || std::fabs(alpha - 1.0) <= 1e-12) return;
  const long nn = (long)n * n;
  for (long p = 0; p < nn; ++p) X[p] *= alpha;
}
