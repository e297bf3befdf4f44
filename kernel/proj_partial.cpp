// The partial route: the full route's result for less. dsytrd reduces W to
// tridiagonal form, dstedc (divide and conquer) gives all its eigenvalues and
// vectors, and dormtr takes back only the columns the step keeps (the smaller
// side of V, with the block's guards when the block route may follow), where
// dsyevd takes back all n. Memory: the eigenvectors of the tridiagonal form go
// to S (the step's output, free until the assembly), dstedc's workspace to
// evecs (lwork_dc doubles), the columns taken back to evecs again; no Sneg.
#include <cstring>

#include "proj_routes.h"

void proj_partial_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw) {
  pw->used = kProjPartial;
  ++pw->npartial;
  const BlasInt N = n;
  double* e = pw->tri;
  double* tau = pw->tri + n;
  BlasInt LW = pw->lwork, info = 0;
  lapack::dsytrd("U", &N, pw->Wwork, &N, pw->evals, e, tau, pw->work, &LW, &info);
  lapack::dstedc("I", &N, pw->evals, e, S, &N, pw->evecs, &pw->lwork_dc, pw->iwork, &pw->liwork,
                 &info);
  // the columns the finish reads: the kept side, widened to the block's width
  bool top = false;
  const int k = proj_full_side(n, pw, &top);
  int cols = k;
  if (pw->bmax > 0 && proj_block_width(k) <= pw->bmax)
    cols = proj_block_width(k) < n ? proj_block_width(k) : n;
  const int c0 = top ? n - cols : 0;
  if (cols > 0) {
    std::memcpy(pw->evecs, S + (long)c0 * n, sizeof(double) * (size_t)n * (size_t)cols);
    const BlasInt C = cols;
    lapack::dormtr("L", "U", "N", &N, &C, pw->Wwork, &N, tau, pw->evecs, &N, pw->work, &LW,
                   &info);
  }
  proj_full_finish(n, nn, mu, S, X, rho, pw, pw->evecs, c0);
}
