// The projection's operations of record and the one call the solvers make.
//
// eigdsyevx, OzmirelPROJ and OzmirelPROJFEIG are the windowed and the full
// projection on loose buffers; OzmirelPROJRoute runs one projection on a
// ProjWork by the route its policy picks. The two passes every route ends with,
// the assembly of the kept side and the primal step, live here too.
#include <cmath>
#ifdef OZMIREL_PROJ_TRACE
#include <cstdio>
#endif

#include "ozmirel_proj.h"
#include "ozmirel_util.h"
#include "proj_routes.h"

void eigdsyevx(int n, double* Wwork, double vl, double vu, double abstol, double* evecs,
               double* evals, int* neig, int lwork, double* work, BlasInt* iwork,
               BlasInt* ifail) {
  const BlasInt N = n, LW = lwork, one = 1;
  const BlasInt il = 1, iu = n;  // not referenced with RANGE "V"
  BlasInt found = 0, info = 0;
  lapack::dsyevx("V", "V", "U", &N, Wwork, &N, &vl, &vu, &il, &iu, &abstol, &found, evals, evecs,
                 &N, work, &LW, iwork, ifail, &info);
  *neig = (int)found;
  for (int k = 0; k < *neig; ++k) {
    const double s = std::sqrt(evals[k]);
    blas::dscal(&N, &s, evecs + (long)k * n, &one);
  }
}

void proj_assemble(int n, int nn, int k, const double* V, double* C) {
  if (k > 0) {
    const BlasInt N = n, K = k;
    const double alpha = 1.0, beta = 0.0;
    blas::dsyrk("U", "N", &N, &K, &alpha, V, &N, &beta, C, &N);
  } else {
    zeros(nn, C);
  }
}

// The passes are entrywise (no entry depends on another), so they walk the upper
// triangle column by column, through contiguous memory. V = s W with s = +/-1 is
// exact, so Sneg + V and S - V round as Sneg - W and S + W would. Sneg may be S
// itself: each entry of P(-V) is read before S takes its place.
void proj_primal_step(int n, double mu, double rho, double* S, double* X, const double* Sneg,
                      const double* W, bool w_negated, bool negative_side) {
  const double s = w_negated ? -1.0 : 1.0;
  if (negative_side) {
    // Sneg = P(-V) and S = P(-V) + V
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const long k = i + (long)n * j;
        const double p = Sneg[k];
        S[k] = p + s * W[k];
        X[k] = (1 - rho) * X[k] + (rho * p) / mu;
      }
  } else {
    // S = P(V) and S - V is the negative part with its sign reversed
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const long k = i + (long)n * j;
        X[k] = (1 - rho) * X[k] + ((S[k] - s * W[k]) * rho) / mu;
      }
  }
}

void proj_window_finish(int n, int nn, double mu, double* S, double* X, double rho,
                        double* Sneg, int* posflag, const double* W, int neig, const double* V) {
  const bool negated = *posflag == 0;
  proj_assemble(n, nn, neig, V, negated ? Sneg : S);
  proj_primal_step(n, mu, rho, S, X, Sneg, W, negated, negated);
  if (neig > 0.5 * n) *posflag = negated ? 1 : 0;
}

void OzmirelPROJ(int n, int nn, double mu, double* S, double* X, double rho, double* Sneg,
                 int* posflag, const double* W, double* Wwork, double vl, double vu,
                 double abstol, double* evecs, double* evals, int* neig, int lwork, double* work,
                 BlasInt* iwork, BlasInt* ifail) {
  eigdsyevx(n, Wwork, vl, vu, abstol, evecs, evals, neig, lwork, work, iwork, ifail);
  proj_window_finish(n, nn, mu, S, X, rho, Sneg, posflag, W, *neig, evecs);
}

void OzmirelPROJFEIG(int n, int nn, double mu, double* S, double* X, double rho, double* Sneg,
                     int* posflag, const double* W, double* A, double* evals, int* neig,
                     double* work, BlasInt* iwork) {
  const long long nl = n;
  BlasInt N = 0, LW = 0, LIW = 0, info = 0;
  ozmirel_to_blas_int(nl, &N);
  ozmirel_to_blas_int(2 * nl * nl + 6 * nl + 1, &LW);
  ozmirel_to_blas_int(5 * nl + 3, &LIW);
  lapack::dsyevd("V", "U", &N, A, &N, evals, work, &LW, iwork, &LIW, &info);

  int neg = 0, pos = 0;
  for (int k = 0; k < n; ++k) {
    if (evals[k] < -1e-16) ++neg;
    if (evals[k] > 1e-16) ++pos;
  }
  const bool negative_side = neg < pos;
  *posflag = negative_side ? 0 : 1;
  *neig = negative_side ? neg : pos;
  const int first = negative_side ? 0 : n - pos;
  const BlasInt one = 1;
  for (int k = first; k < first + *neig; ++k) {
    const double s = std::sqrt(negative_side ? -evals[k] : evals[k]);
    blas::dscal(&N, &s, A + (long)k * n, &one);
  }
  proj_assemble(n, nn, *neig, A + (long)first * n, negative_side ? Sneg : S);
  proj_primal_step(n, mu, rho, S, X, Sneg, W, false, negative_side);
}

namespace {

// The routes but route 0, by the policy's choice.
void project_by_policy(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw) {
  const int route = proj_choose_route(n, pw);
  if (pw->cooldown > 0) --pw->cooldown;
  if (route == kProjFull) {
    proj_full_route(n, nn, mu, S, X, rho, pw);
    return;
  }
  if (route == kProjPartial) {
    proj_partial_route(n, nn, mu, S, X, rho, pw);
    return;
  }
  if (route == kProjMrrr) {
    proj_mrrr_route(n, nn, mu, S, X, rho, pw);
    return;
  }
  if (route == kProjFew && proj_block_route(n, nn, mu, S, X, rho, pw)) return;
  proj_window_route(n, nn, mu, S, X, rho, pw);
}

}  // namespace

void OzmirelPROJRoute(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw) {
  if (pw->route == kProjWindow) {
    OzmirelPROJ(n, nn, mu, S, X, rho, pw->Sneg, &pw->posflag, pw->W, pw->Wwork, kProjWindowLow,
                kProjWindowHigh, kProjEigTol, pw->evecs, pw->evals, &pw->neig, pw->lwork,
                pw->work, pw->iwork, pw->ifail);
    return;
  }
#ifdef OZMIREL_PROJ_TRACE
  const int expected = pw->kept_next;
#endif
  project_by_policy(n, nn, mu, S, X, rho, pw);
#ifdef OZMIREL_PROJ_TRACE
  fprintf(stderr, "projection: route %d expected %d kept %d\n", pw->used, expected, pw->neig);
#endif
}
