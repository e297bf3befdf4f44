#include "biq.h"

#include <limits>

#include "../../kernel/ozmirel_host.h"
#include "../../kernel/ozmirel_util.h"

namespace biq {

void ComputeAX(int n, const double* M, double* r) {
  const long last = (long)n * (n - 1);  // start of column n-1
  for (int i = 0; i < n - 1; ++i) r[i] = kC * (M[i + (long)n * i] - M[i + last]);
  r[n - 1] = M[(n - 1) + last];
}

void ComputeASZ(int n, const double* S, const double* Z, double* r) {
  const long last = (long)n * (n - 1);
  for (int i = 0; i < n - 1; ++i) {
    const long d = i + (long)n * i, e = i + last;
    r[i] = kC * (S[d] - S[e] + Z[d] - Z[e]);
  }
  r[n - 1] = S[(n - 1) + last] + Z[(n - 1) + last];
}

void ComputeATy(int n, const double* y, double* M) {
  const long last = (long)n * (n - 1);
  for (int i = 0; i < n - 1; ++i) {
    const double t = kC * y[i];
    M[i + (long)n * i] = t;
    M[i + last] = -0.5 * t;
  }
  M[(n - 1) + last] = y[n - 1];
}

}  // namespace biq

// ---- hooks: short adapters onto the operators --------------------------------------
namespace {

// sigma = ||C||_F over all n*n entries (1 for C = 0); C_s = C / sigma, all n*n
// entries. With sigma the size of C itself, C and t C give the same scaled
// problem, the same iterates and stops, and values t times as large.
void biq_setup(void* ctx, AdmConstants* k) {
  BiqCtx* b = (BiqCtx*)ctx;
  const int n = b->n;
  double nrm;
  b->sigma = adm_scale_cost((long)n * n, b->C, b->Cs, &nrm);
  k->sigma = b->sigma;
  k->nb = 2.0;
  k->nc = 1 + nrm / b->sigma;
  k->cost = ScaledCost{0.0, b->Cs};
  k->gap_unit = b->sigma;
}

void biq_AC(void* ctx, double* AC) {
  const BiqCtx* b = (const BiqCtx*)ctx;
  biq::ComputeAX(b->n, b->Cs, AC);
}

void biq_residual(void* ctx, const double* X, double* r) {
  const BiqCtx* b = (const BiqCtx*)ctx;
  biq::ComputeAX(b->n, X, r);
  r[b->n - 1] -= 1.0;
}

void biq_ystep(void* ctx, const double* S, const double* Z, double* v) {
  const BiqCtx* b = (const BiqCtx*)ctx;
  biq::ComputeASZ(b->n, S, Z, v);
}

void biq_ATy(void* ctx, const double* y, double* ATy) {
  const BiqCtx* b = (const BiqCtx*)ctx;
  biq::ComputeATy(b->n, y, ATy);
}

double biq_pobj(void* ctx, const double* X) {
  const BiqCtx* b = (const BiqCtx*)ctx;
  return b->sigma * ddotSYM(b->n, X, b->Cs);
}

double biq_dobj(void* ctx, const double* y) {
  const BiqCtx* b = (const BiqCtx*)ctx;
  return b->sigma * y[b->n - 1];
}

// Multipliers of the posed rows B_i in the units of C.
void biq_unscale_y(void* ctx, double* y) {
  const BiqCtx* b = (const BiqCtx*)ctx;
  const double f = b->sigma * biq::kC;
  for (int i = 0; i < b->n - 1; ++i) y[i] = f * y[i];
  y[b->n - 1] = b->sigma * y[b->n - 1];
}

// For every feasible X, <M, X> = sum_(i<n-1) M(i,i) (X(i,i) - X(i,n-1)) + M(n-1,n-1)
// = M(n-1,n-1) = b'y, since compute_ATy stores M(i,n-1) = -M(i,i)/2 exactly (the
// halving is exact unless M(i,i) is subnormal: at most 2^-1074 per row, |X| <= 1).
// tr X <= n: X(n-1,n-1) = 1 and X(i,n-1)^2 <= X(i,i) X(n-1,n-1) for PSD X give
// X(i,i)^2 <= X(i,i), so X(i,i) <= 1.
double biq_bound_value(void* ctx, double* M, double* err, double* trace) {
  const BiqCtx* b = (const BiqCtx*)ctx;
  const int n = b->n;
  *err = (n - 1) * std::numeric_limits<double>::denorm_min();
  *trace = n;
  return M[(n - 1) + (long)n * (n - 1)];
}

ProblemOps biq_ops() {
  ProblemOps o = {};
  o.itr0 = 1;
  o.stag_factor3 = 1000.0;
  o.iteration_line = kAdmIterationLineRatio;
  o.has_Z = 1;
  o.setup = biq_setup;
  o.compute_AC = biq_AC;
  o.primal_residual = biq_residual;
  o.ystep_operator = biq_ystep;
  o.compute_ATy = biq_ATy;
  o.primal_objective = biq_pobj;
  o.dual_objective = biq_dobj;
  o.unscale_y = biq_unscale_y;
  o.bound_value = biq_bound_value;
  return o;
}

}  // namespace

const ProblemOps kBiqOps = biq_ops();

void biq_print_settings(const SolverOpts* opts) {
  if (opts->record > 9)
    ozmirel_printf("mxitr: %d, ftol: %3.2e, mu: %3.2e, rmu: %3.2e, mu_min: %3.2e\n", opts->mxitr,
                   opts->ftol, opts->mu, opts->rmu, opts->mu_min);
}

void biq_solve(int n, const double* C, SolverOpts* opts, double* X, double* S, double* y,
               double* Z, SolveInfo* info) {
  BiqCtx b;
  b.n = n;
  b.C = C;
  b.Cs = (double*)ozmirel_calloc((size_t)n * n, sizeof(double));
  b.sigma = 1.0;
  adm_solve(&kBiqOps, &b, n, n, opts, X, S, y, Z, info);
  ozmirel_free(b.Cs);
}
