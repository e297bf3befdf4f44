// The MRRR route: the partial route's result without the whole spectrum. dsytrd
// reduces W to tridiagonal form T; two Sturm counts of T give the size of each
// side of V; dstemr (multiple relatively robust representations) computes only
// the pairs of the smaller side, by index (never by value range: a value range
// over half the spectrum runs into the clusters), with the block's guards when
// the block route may follow; dormtr takes back those columns. Memory: T's
// diagonal, off-diagonal and Householder scalars in pw->tri (3n), the pairs in
// evecs and pw->evals at their index (dstemr's n values of scratch there first);
// no Sneg. Should dstemr fail, the
// projection starts again on the partial route (or the windowed one).
#include <cfloat>
#include <cmath>
#include <cstring>

#include "proj_routes.h"

namespace {

// Eigenvalues of the symmetric tridiagonal matrix (diagonal d, off-diagonal e,
// order n) below x: the negative pivots of the LDL' factorisation of T - x I,
// a pivot that vanishes replaced by -pivmin as LAPACK's bisection does.
int sturm_below(int n, const double* d, const double* e, double x, double pivmin) {
  int count = 0;
  double q = d[0] - x;
  if (std::fabs(q) <= pivmin) q = -pivmin;
  if (q < 0) ++count;
  for (int i = 1; i < n; ++i) {
    q = d[i] - x - e[i - 1] * e[i - 1] / q;
    if (std::fabs(q) <= pivmin) q = -pivmin;
    if (q < 0) ++count;
  }
  return count;
}

// Back to the projection's start: W again in Wwork, then a route that needs no
// count of either side.
void restart_elsewhere(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw) {
  ++pw->nfallback;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) pw->Wwork[i + (long)n * j] = pw->W[i + (long)n * j];
  if (pw->lwork_dc > 0)
    proj_partial_route(n, nn, mu, S, X, rho, pw);
  else
    proj_window_route(n, nn, mu, S, X, rho, pw);
}

}  // namespace

void proj_mrrr_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw) {
  const BlasInt N = n;
  double* e = pw->tri;
  double* tau = pw->tri + n;
  double* d = pw->tri + 2 * (long)n;
  BlasInt LW = pw->lwork, info = 0;
  lapack::dsytrd("U", &N, pw->Wwork, &N, d, e, tau, pw->work, &LW, &info);
  e[n - 1] = 0.0;
  double emax = 0.0;
  for (int i = 0; i + 1 < n; ++i) emax = std::fmax(emax, e[i] * e[i]);
  const double pivmin = DBL_MIN * std::fmax(1.0, emax);
  // the full route's sides: W's eigenvalues below -1e-16 (low) and above 1e-16 (high)
  const int low = sturm_below(n, d, e, -1e-16, pivmin);
  const int high = n - sturm_below(n, d, e, 1e-16, pivmin);
  bool top = false;
  const int k = proj_side_of_counts(low, high, pw, &top);
  int cols = k;
  if (pw->bmax > 0 && proj_block_width(k) <= pw->bmax)
    cols = proj_block_width(k) < n ? proj_block_width(k) : n;
  const int c0 = top ? n - cols : 0;
  if (cols > 0) {
    const BlasInt il = c0 + 1, iu = c0 + cols, C = cols;
    const double vl = 0.0, vu = 0.0;  // not referenced with RANGE "I"
    BlasInt found = 0;
    BlasLogical tryrac = 0;
    BlasInt LIW = pw->liwork;
    // dstemr may use all n entries of its values' array: they go to evals, then to
    // their index
    lapack::dstemr("V", "I", &N, d, e, &vl, &vu, &il, &iu, &found, pw->evals, pw->evecs, &N, &C,
                   pw->isuppz, &tryrac, pw->work, &LW, pw->iwork, &LIW, &info);
    if (info != 0 || found != cols) {
      restart_elsewhere(n, nn, mu, S, X, rho, pw);
      return;
    }
    if (c0 > 0) std::memmove(pw->evals + c0, pw->evals, sizeof(double) * (size_t)cols);
    lapack::dormtr("L", "U", "N", &N, &C, pw->Wwork, &N, tau, pw->evecs, &N, pw->work, &LW,
                   &info);
  }
  pw->used = kProjMrrr;
  ++pw->nmrrr;
  proj_side_finish(n, nn, mu, S, X, rho, pw, pw->evecs, c0, k, top);
}
