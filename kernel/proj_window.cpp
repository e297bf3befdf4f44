// The windowed route on a ProjWork: dsyevx on the window with the workspace the
// ProjWork holds (queried under routes 2 and 3), then the shared finish; the kept
// vectors seed the block route when it may follow.
#include "proj_routes.h"

void proj_window_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw) {
  const int pf = pw->posflag;
  pw->used = kProjWindow;
  ++pw->nwindow;
  eigdsyevx(n, pw->Wwork, kProjWindowLow, kProjWindowHigh, kProjEigTol, pw->evecs, pw->evals,
            &pw->neig, pw->lwork, pw->work, pw->iwork, pw->ifail);
  proj_window_finish(n, nn, mu, S, X, rho, proj_negative_target(pw, S), &pw->posflag, pw->W,
                     pw->neig, pw->evecs);
  pw->kept_next = pw->posflag == pf ? pw->neig : n - pw->neig;
  proj_block_from_window(n, pw, pf);
}
