#include "thetaplus.h"

#include <cmath>

#include "../../kernel/ozmirel_host.h"
#include "../../kernel/ozmirel_util.h"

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

// ---- hooks: short adapters onto the operators --------------------------------------
namespace {

void tp_setup(void* ctx, AdmConstants* k) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  k->sigma = t->n + 1.0;
  k->nb = 1 + t->inv_sqrt_n;
  k->nc = 1 + (double)t->n / (t->n + 1);
  k->cost = ScaledCost{t->c, nullptr};
}

void tp_AC(void* ctx, double* AC) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  theta::ComputeAC(t->n, t->m, t->c, AC);
}

void tp_residual(void* ctx, const double* X, double* r) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  theta::ComputeAX(t->n, t->m, X, t->idx, r);
  r[t->m - 1] -= t->inv_sqrt_n;
}

void tp_ystep(void* ctx, const double* S, const double* Z, double* v) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  thetaplus::ComputeASZ(t->n, t->m, S, Z, t->idx, v);
}

void tp_ATy(void* ctx, const double* y, double* ATy) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  theta::ComputeATy(t->n, t->m, y, t->idx, ATy);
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

double tp_pobj(void* ctx, const double* X) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  return -sumSYMX(t->n, X);
}

double tp_dobj(void* ctx, const double* y) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  return (t->n + 1.0) * t->inv_sqrt_n * y[t->m - 1];
}

// Multipliers of E_ij + E_ji and of I for the cost -J.
void tp_unscale_y(void* ctx, double* y) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  for (int k = 0; k < t->m - 1; ++k) y[k] = ((t->n + 1.0) * y[k]) / theta::kSqrt2;
  y[t->m - 1] = ((t->n + 1.0) * y[t->m - 1]) / t->sqrt_n;
}

}  // namespace

const ProblemOps kThetaPlusOps = {
    0,
    1000.0,
    "%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d) (%3.2e,   %+3.2e)  %4d"
    "   %3.2e\n",
    tp_setup,
    tp_AC,
    tp_residual,
    nullptr,
    tp_ystep,
    nullptr,
    tp_ATy,
    tp_nonneg,
    tp_W,
    tp_pobj,
    tp_dobj,
    tp_unscale_y,
};

void thetaplus_solve(int n, int m, const double* E, SolverOpts* opts, double* X, double* S,
                     double* y, double* Z, SolveInfo* info) {
  const int nedges = m - 1;
  int* idx = (int*)ozmirel_calloc(nedges > 0 ? (size_t)nedges : 1, sizeof(int));
  build_edge_index(n, nedges, E, idx);
  ThetaCtx t;
  theta_ctx_init(&t, n, m, idx);
  adm_solve(&kThetaPlusOps, &t, n, m, opts, X, S, y, Z, info);
  ozmirel_free(idx);
}
