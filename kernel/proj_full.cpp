// The full route: all eigenpairs of W by dsyevd, on either sign of W, and the
// smaller side of V assembled (with W = V this is OzmirelPROJFEIG's arithmetic
// step by step). proj_full_finish is shared with the partial route, which has
// the whole spectrum too but only the vectors it keeps; proj_side_finish with
// the MRRR route, which has only the kept pairs. The full route needs
// pw->Sneg: evecs and Sneg are one block, dsyevd's workspace.
#include <cmath>

#include "proj_routes.h"

int proj_side_of_counts(int low, int high, const ProjWork* pw, bool* top) {
  const bool negated = pw->posflag == 0;  // W = -V
  // eigenvalues of V: evals (ascending) or minus evals (descending)
  const int neg = negated ? high : low, pos = negated ? low : high;
  const bool negative_side = neg < pos;
  // kept side of V in terms of W: W's top (high) or bottom (low) columns
  *top = negated ? negative_side : !negative_side;
  return negative_side ? neg : pos;
}

int proj_full_side(int n, const ProjWork* pw, bool* top) {
  int low = 0, high = 0;  // counts of W below -1e-16 and above 1e-16
  for (int k = 0; k < n; ++k) {
    if (pw->evals[k] < -1e-16) ++low;
    if (pw->evals[k] > 1e-16) ++high;
  }
  return proj_side_of_counts(low, high, pw, top);
}

void proj_side_finish(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw,
                      double* A, int c0, int k, bool top) {
  const bool negated = pw->posflag == 0;
  const double* evals = pw->evals;
  const bool negative_side = top == negated;
  pw->posflag = negative_side ? 0 : 1;
  pw->neig = k;
  const int first = top ? n - k : 0;
  if (pw->bmax > 0 && proj_block_width(k) <= pw->bmax) {
    // next W = +/-V as posflag says; its top eigenvectors are these, largest first
    const int b = proj_block_width(k) < n ? proj_block_width(k) : n;
    for (int c = 0; c < b; ++c) {
      const int col = top ? n - 1 - c : c;
      proj_block_set_column(n, pw, c, A + (long)(col - c0) * n, 1.0,
                            top ? evals[col] : -evals[col]);
    }
    pw->nb = b;
    pw->qsign = pw->posflag;
    pw->ends_age = 0;
  } else {
    pw->qsign = -1;
  }
  const BlasInt N = n, one = 1;
  for (int c = first; c < first + k; ++c) {
    // a kept value is positive; one found by index at the edge may round to <= 0
    const double v = top ? evals[c] : -evals[c];
    const double s = v > 0 ? std::sqrt(v) : 0.0;
    blas::dscal(&N, &s, A + (long)(c - c0) * n, &one);
  }
  double* Sneg = proj_negative_target(pw, S);
  proj_assemble(n, nn, k, A + (long)(first - c0) * n, negative_side ? Sneg : S);
  proj_primal_step(n, mu, rho, S, X, Sneg, pw->W, negated, negative_side);
  pw->kept_next = pw->neig;
}

void proj_full_finish(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw,
                      double* A, int c0) {
  bool top = false;
  const int k = proj_full_side(n, pw, &top);
  proj_side_finish(n, nn, mu, S, X, rho, pw, A, c0, k, top);
}

void proj_full_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw) {
  pw->used = kProjFull;
  ++pw->nfull;
  // evecs (with Sneg behind it) is dsyevd's workspace; Sneg is written only after
  BlasInt N = n, info = 0;
  lapack::dsyevd("V", "U", &N, pw->Wwork, &N, pw->evals, pw->evecs, &pw->lwork_full, pw->iwork,
                 &pw->liwork, &info);
  proj_full_finish(n, nn, mu, S, X, rho, pw, pw->Wwork, 0);
}
