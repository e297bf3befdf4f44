#include "tmpl.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "../../kernel/ozmirel_host.h"
#include "../../kernel/ozmirel_util.h"

// ---- the operators: A and A^T of the posed problem -----------------------------
namespace tmpl {

void ComputeAX(int n, const double* M, double* r) {
  for (int i = 0; i < n; ++i) r[i] = M[i + (long)n * i];
}

void ComputeATy(int n, const double* y, double* M) {
  for (int i = 0; i < n; ++i) M[i + (long)n * i] = y[i];
}

}  // namespace tmpl

// ---- hooks: short adapters onto the operators (adm/adm.h) ---------------------------
namespace {

// sigma = ||C||_F (1 for C = 0), C_s = C / sigma: C and t C give the same
// scaled problem, the same iterates and stops, and values t times as large.
void tmpl_setup(void* ctx, AdmConstants* k) {
  TmplCtx* c = (TmplCtx*)ctx;
  const int n = c->n;
  double nrm, abs_cs = 0.0;
  c->sigma = adm_scale_cost((long)n * n, c->Cs, c->Cs, &nrm);
  for (long p = 0; p < (long)n * n; ++p) abs_cs += std::fabs(c->Cs[p]);
  // |<C / sigma - C_s, X>| over feasible X (|X(i,j)| <= 1): the division errs
  // by at most u |C_s(i,j)| per entry
  c->cost_err = 1.01 * (std::numeric_limits<double>::epsilon() / 2) * abs_cs;
  k->sigma = c->sigma;
  k->nb = 1 + std::sqrt((double)n);  // 1 + ||b||, b = all ones
  k->nc = 1 + nrm / c->sigma;         // 1 + ||C_s||_F
  k->cost = ScaledCost{0.0, c->Cs};
  k->gap_unit = c->sigma;
}

void tmpl_AC(void* ctx, double* AC) {
  const TmplCtx* c = (const TmplCtx*)ctx;
  tmpl::ComputeAX(c->n, c->Cs, AC);
}

void tmpl_residual(void* ctx, const double* X, double* r) {
  const TmplCtx* c = (const TmplCtx*)ctx;
  tmpl::ComputeAX(c->n, X, r);
  for (int i = 0; i < c->n; ++i) r[i] -= 1.0;
}

void tmpl_ystep(void* ctx, const double* S, const double*, double* v) {
  const TmplCtx* c = (const TmplCtx*)ctx;
  tmpl::ComputeAX(c->n, S, v);
}

void tmpl_ATy(void* ctx, const double* y, double* ATy) {
  const TmplCtx* c = (const TmplCtx*)ctx;
  tmpl::ComputeATy(c->n, y, ATy);
}

// Row i reads X(i,i) alone.
void tmpl_row_entries(void* ctx, long* pos, double* coef) {
  const TmplCtx* c = (const TmplCtx*)ctx;
  for (int i = 0; i < c->n; ++i) {
    pos[i] = i + (long)c->n * i;
    coef[i] = 1.0;
  }
}

double tmpl_pobj(void* ctx, const double* X) {
  const TmplCtx* c = (const TmplCtx*)ctx;
  return c->sigma * ddotSYM(c->n, X, c->Cs);
}

double tmpl_dobj(void* ctx, const double* y) {
  const TmplCtx* c = (const TmplCtx*)ctx;
  double s = 0.0;
  for (int i = 0; i < c->n; ++i) s += y[i];
  return c->sigma * s;
}

void tmpl_unscale_y(void* ctx, double* y) {
  const TmplCtx* c = (const TmplCtx*)ctx;
  for (int i = 0; i < c->n; ++i) y[i] = c->sigma * y[i];
}

// M = A^T(y) holds only the diagonal, so <M, X> = sum_i M(i,i) = b'y for every
// feasible X; the sum errs by at most (n-1) u sum |M(i,i)| (with a margin),
// plus the rounding of C_s. tr X = n.
double tmpl_bound_value(void* ctx, double* M, double* err, double* trace) {
  const TmplCtx* c = (const TmplCtx*)ctx;
  const int n = c->n;
  double s = 0.0, a = 0.0;
  for (int i = 0; i < n; ++i) {
    s += M[i + (long)n * i];
    a += std::fabs(M[i + (long)n * i]);
  }
  const double u = std::numeric_limits<double>::epsilon() / 2;
  *err = 1.01 * n * u * a + n * std::numeric_limits<double>::denorm_min() + c->cost_err;
  *trace = n;
  return s;
}

// Under C++17 the table is filled by name here (every field of ProblemOps;
// the optional ones left null say "none").
ProblemOps tmpl_ops() {
  ProblemOps o = {};
  o.itr0 = 0;
  o.stag_factor3 = 1000.0;
  o.iteration_line = kAdmIterationLine;
  o.has_Z = 0;
  o.setup = tmpl_setup;
  o.compute_AC = tmpl_AC;
  o.primal_residual = tmpl_residual;
  o.residual_norm = nullptr;  // the 2-norm
  o.ystep_operator = tmpl_ystep;
  o.correct_y = nullptr;      // no correction
  o.compute_ATy = tmpl_ATy;
  o.row_entries = tmpl_row_entries;
  o.primal_objective = tmpl_pobj;
  o.dual_objective = tmpl_dobj;
  o.unscale_y = tmpl_unscale_y;
  o.bound_value = tmpl_bound_value;
  return o;
}

}  // namespace

const ProblemOps kTmplOps = tmpl_ops();

const char* check_tmpl_cost(int n, const double* C, char* buf, size_t buflen) {
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < j; ++i)
      if (C[i + n * j] != C[j + n * i]) {
        std::snprintf(buf, buflen, "C must be symmetric: C(%ld,%ld) = %g but C(%ld,%ld) = %g.", i + 1,
                      j + 1, C[i + n * j], j + 1, i + 1, C[j + n * i]);
        return buf;
      }
  return nullptr;
}

void tmpl_solve(int n, const double* C, SolverOpts* opts, double* X, double* S, double* y,
                SolveInfo* info) {
  TmplCtx c;
  c.n = n;
  c.Cs = (double*)ozmirel_calloc((size_t)n * n, sizeof(double));
  c.sigma = 1.0;
  c.cost_err = 0.0;
  std::memcpy(c.Cs, C, sizeof(double) * (size_t)n * n);
  adm_solve(&kTmplOps, &c, n, n, opts, X, S, y, nullptr, info);
  ozmirel_free(c.Cs);
}
