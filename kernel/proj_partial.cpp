// The partial route: the full route's result for less. dsytrd reduces W to
// tridiagonal form, dstedc (divide and conquer) gives all its eigenvalues and
// vectors, and dormtr takes back only the columns the step keeps (the smaller
// side of V, with the block's guards when the block route may follow), where
// dsyevd takes back all n. Its memory is the full route's: the eigenvectors of
// the tridiagonal form go to evecs and dstedc's n^2 + 4n + 1 doubles to the rest
// of the evecs block (Sneg), which is written only afterwards.
#include "proj_routes.h"

void proj_partial_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw) {
  pw->used = kProjPartial;
  ++pw->npartial;
  const BlasInt N = n;
  double* e = pw->tri;
  double* tau = pw->tri + n;
  double* Z = pw->evecs;
  BlasInt LW = pw->lwork, info = 0;
  lapack::dsytrd("U", &N, pw->Wwork, &N, pw->evals, e, tau, pw->work, &LW, &info);
  BlasInt LZ = pw->lwork_full - (BlasInt)n * n;
  lapack::dstedc("I", &N, pw->evals, e, Z, &N, Z + (long)n * n, &LZ, pw->iwork, &pw->liwork,
                 &info);
  // the columns the finish reads: the kept side, widened to the block's width
  bool top = false;
  const int k = proj_full_side(n, pw, &top);
  int cols = k;
  if (pw->bmax > 0 && proj_block_width(k) <= pw->bmax)
    cols = proj_block_width(k) < n ? proj_block_width(k) : n;
  if (cols > 0) {
    const BlasInt C = cols;
    double* first = Z + (long)(top ? n - cols : 0) * n;
    lapack::dormtr("L", "U", "N", &N, &C, pw->Wwork, &N, tau, first, &N, pw->work, &LW, &info);
  }
  proj_full_finish(n, nn, mu, S, X, rho, pw, Z);
}
