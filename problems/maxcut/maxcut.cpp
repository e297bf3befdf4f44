#include "maxcut.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "../../kernel/ozmirel_host.h"
#include "../../kernel/ozmirel_util.h"

namespace maxcut {

void FormCost(int n, const double* W, double* C) {
  for (int j = 0; j < n; ++j) {
    double deg = 0.0;
    for (int i = 0; i < n; ++i) {
      const double w = (i == j) ? 0.0 : W[i + (long)n * j];
      C[i + (long)n * j] = 0.25 * w;
      deg += w;
    }
    C[j + (long)n * j] = -0.25 * deg;
  }
}

void ComputeAX(int n, const double* M, double* r) {
  for (int i = 0; i < n; ++i) r[i] = M[i + (long)n * i];
}

void ComputeATy(int n, const double* y, double* M) {
  for (int i = 0; i < n; ++i) M[i + (long)n * i] = y[i];
}

}  // namespace maxcut

// ---- hooks: short adapters onto the operators --------------------------------------
namespace {

// sigma = ||C||_F (1 for C = 0), C_s = C / sigma: W and t W give the same
// scaled problem, the same iterates and stops, and values t times as large.
void maxcut_setup(void* ctx, AdmConstants* k) {
  MaxcutCtx* c = (MaxcutCtx*)ctx;
  const int n = c->n;
  double absdeg = 0.0, abs_cs = 0.0, nrm;
  for (int j = 0; j < n; ++j) absdeg += std::fabs(c->Cs[j + (long)n * j]);
  c->sigma = adm_scale_cost((long)n * n, c->Cs, c->Cs, &nrm);
  for (long p = 0; p < (long)n * n; ++p) abs_cs += std::fabs(c->Cs[p]);
  // |<C / sigma - C_s, X>| over feasible X (X(i,i) = 1, |X(i,j)| <= 1): the
  // division errs by u |C_s| per entry, each degree sum by (n-1) u sum_j |W(i,j)| / 4,
  // and sum_i sum_j |W(i,j)| / 4 is at most the sum of all |C| (abs_cs sigma).
  const double u = std::numeric_limits<double>::epsilon() / 2;
  c->cost_err = 1.01 * u * (abs_cs + n * (absdeg + abs_cs * c->sigma) / c->sigma);
  k->sigma = c->sigma;
  k->nb = 1 + std::sqrt((double)n);
  k->nc = 1 + nrm / c->sigma;
  k->cost = ScaledCost{0.0, c->Cs};
  k->gap_unit = c->sigma;
}

void maxcut_AC(void* ctx, double* AC) {
  const MaxcutCtx* c = (const MaxcutCtx*)ctx;
  maxcut::ComputeAX(c->n, c->Cs, AC);
}

void maxcut_residual(void* ctx, const double* X, double* r) {
  const MaxcutCtx* c = (const MaxcutCtx*)ctx;
  maxcut::ComputeAX(c->n, X, r);
  for (int i = 0; i < c->n; ++i) r[i] -= 1.0;
}

void maxcut_ystep(void* ctx, const double* S, const double*, double* v) {
  const MaxcutCtx* c = (const MaxcutCtx*)ctx;
  maxcut::ComputeAX(c->n, S, v);
}

void maxcut_ATy(void* ctx, const double* y, double* ATy) {
  const MaxcutCtx* c = (const MaxcutCtx*)ctx;
  maxcut::ComputeATy(c->n, y, ATy);
}

// Row i reads X(i,i).
void maxcut_row_entries(void* ctx, long* pos, double* coef) {
  const MaxcutCtx* c = (const MaxcutCtx*)ctx;
  for (int i = 0; i < c->n; ++i) {
    pos[i] = i + (long)c->n * i;
    coef[i] = 1.0;
  }
}

double maxcut_pobj(void* ctx, const double* X) {
  const MaxcutCtx* c = (const MaxcutCtx*)ctx;
  return c->sigma * ddotSYM(c->n, X, c->Cs);
}

double maxcut_dobj(void* ctx, const double* y) {
  const MaxcutCtx* c = (const MaxcutCtx*)ctx;
  double s = 0.0;
  for (int i = 0; i < c->n; ++i) s += y[i];
  return c->sigma * s;
}

void maxcut_unscale_y(void* ctx, double* y) {
  const MaxcutCtx* c = (const MaxcutCtx*)ctx;
  for (int i = 0; i < c->n; ++i) y[i] = c->sigma * y[i];
}

// For every feasible X, <M, X> = sum_i M(i,i) X(i,i) + off-diagonal terms; M
// holds only the diagonal (compute_ATy), so <M, X> = sum_i M(i,i) = b'y exactly.
// The computed sum errs by at most (n-1) u sum_i |M(i,i)| (recursive summation,
// with a margin for the error term's own rounding), plus the rounding made
// while forming C_s (setup hook). tr X = n.
double maxcut_bound_value(void* ctx, double* M, double* err, double* trace) {
  const MaxcutCtx* c = (const MaxcutCtx*)ctx;
  const int n = c->n;
  double s = 0.0, a = 0.0;
  for (int i = 0; i < n; ++i) {
    const double d = M[i + (long)n * i];
    s += d;
    a += std::fabs(d);
  }
  const double u = std::numeric_limits<double>::epsilon() / 2;
  *err = 1.01 * n * u * a + n * std::numeric_limits<double>::denorm_min() + c->cost_err;
  *trace = n;
  return s;
}

ProblemOps maxcut_ops() {
  ProblemOps o = {};
  o.itr0 = 0;
  o.stag_factor3 = 1000.0;
  o.iteration_line = kAdmIterationLine;
  o.has_Z = 0;
  o.setup = maxcut_setup;
  o.compute_AC = maxcut_AC;
  o.primal_residual = maxcut_residual;
  o.ystep_operator = maxcut_ystep;
  o.compute_ATy = maxcut_ATy;
  o.row_entries = maxcut_row_entries;
  o.primal_objective = maxcut_pobj;
  o.dual_objective = maxcut_dobj;
  o.unscale_y = maxcut_unscale_y;
  o.bound_value = maxcut_bound_value;
  return o;
}

}  // namespace

const ProblemOps kMaxcutOps = maxcut_ops();

const char* check_maxcut_weights(int n, const double* W, char* buf, size_t buflen) {
  for (long j = 0; j < n; ++j) {
    if (W[j + n * j] != 0.0) {
      std::snprintf(buf, buflen,
                    "W(%ld,%ld) = %g: the diagonal of W must be zero (a loop cuts nothing).", j + 1,
                    j + 1, W[j + n * j]);
      return buf;
    }
    for (long i = 0; i < j; ++i)
      if (W[i + n * j] != W[j + n * i]) {
        std::snprintf(buf, buflen, "W must be symmetric: W(%ld,%ld) = %g but W(%ld,%ld) = %g.",
                      i + 1, j + 1, W[i + n * j], j + 1, i + 1, W[j + n * i]);
        return buf;
      }
  }
  return nullptr;
}

void maxcut_solve(int n, const double* W, SolverOpts* opts, double* X, double* S, double* y,
                  SolveInfo* info) {
  MaxcutCtx c;
  c.n = n;
  c.Cs = (double*)ozmirel_calloc((size_t)n * n, sizeof(double));
  c.sigma = 1.0;
  c.cost_err = 0.0;
  maxcut::FormCost(n, W, c.Cs);
  adm_solve(&kMaxcutOps, &c, n, n, opts, X, S, y, nullptr, info);
  ozmirel_free(c.Cs);
}
