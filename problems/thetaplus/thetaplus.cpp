#include "thetaplus.h"

#include <cmath>


namespace thetaplus {

void ComputeASZ(int n, int m, const double* S, const double* Z, const int* idx, double* r) {
  for (int k = 0; k < m - 1; ++k) r[k] = (S[idx[k]] + Z[idx[k]]) * theta::kSqrt2;
  double tr = 0.0;
  for (int i = 0; i < n; ++i) {
    const long d = i + (long)n * i;
    tr += S[d] + Z[d];
  }
  r[m - 1] = tr / std::sqrt((double)n);
}

void ComputeW(int n, double c, const double* ATy, double mu, const double* X, const double* Z,
              double* W, double* Wwork, int flag) {
  form_W(n, ScaledCost{c, nullptr}, ATy, Z, mu, X, W, Wwork, flag);
}

}  // namespace thetaplus

// ---- hooks: theta's, except the dual step, Z and W -----------------------------------
namespace {

void tp_ystep(void* ctx, const double* S, const double* Z, double* v) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  thetaplus::ComputeASZ(t->n, t->m, S, Z, t->idx, v);
}

void tp_nonneg(void* ctx, const double* ATy, const double* S, double mu, const double* X,
               double* Z) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  form_nonneg_Z(t->n, ScaledCost{t->c, nullptr}, ATy, S, mu, X, Z);
}

void tp_W(void* ctx, const double* ATy, const double* Z, double mu, const double* X, double* W,
          double* Wwork, int posflag) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  thetaplus::ComputeW(t->n, t->c, ATy, mu, X, Z, W, Wwork, posflag);
}

}  // namespace

using namespace theta_hooks;

const ProblemOps kThetaPlusOps = {
    0,
    1000.0,
    "%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d) (%3.2e,   %+3.2e)  %4d"
    "   %3.2e\n",
    theta_setup,
    theta_AC,
    theta_residual,
    nullptr,
    tp_ystep,
    nullptr,
    theta_ATy,
    tp_nonneg,
    tp_W,
    theta_pobj,
    theta_dobj,
    theta_unscale_y,
    theta_bound_value,  // tr X = 1; Z >= 0 pairs with X >= 0
};

void thetaplus_solve(int n, int m, const double* E, SolverOpts* opts, double* X, double* S,
                     double* y, double* Z, SolveInfo* info) {
  theta_family_solve(&kThetaPlusOps, n, m, E, opts, X, S, y, Z, info);
}
