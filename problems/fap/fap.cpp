#include "fap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "../../kernel/ozmirel_host.h"
#include "../../kernel/ozmirel_util.h"

namespace fap {

void ComputeAX(int n, int nE, const double* M, const int* idx, double* out) {
  for (int i = 0; i < n; ++i) out[i] = M[i + (long)n * i];
  for (int t = 0; t < nE; ++t) out[n + t] = kSqrt2 * M[idx[t]];
}

void ComputeAXresi(int n, int nE, int k, const double* X, const int* idx, double* out) {
  const double bound = 1.0 / (double)(k - 1);
  for (int i = 0; i < n; ++i) out[i] = X[i + (long)n * i] - 1.0;
  for (int t = 0; t < nE; ++t) out[n + t] = (bound + X[idx[t]]) * kSqrt2;
}

void ComputeATy(int n, int nE, const double* y, const int* idx, double* M) {
  for (int i = 0; i < n; ++i) M[i + (long)n * i] = y[i];
  for (int t = 0; t < nE; ++t) M[idx[t]] = y[n + t] / kSqrt2;
}

double Computedobj(int n, int m, int k, const double* y) {
  const double km1 = (double)(k - 1);
  double diag = 0.0, listed = 0.0;
  for (int i = 0; i < n; ++i) diag += y[i];
  for (int i = n; i < m; ++i) listed += (y[i] * kSqrt2) / km1;
  return diag - listed;
}

double ComputeNrmResi(int n, int mE, int mI, const double* r) {
  double s = 0.0;
  for (int i = 0; i < n + mE; ++i) s += r[i] * r[i];
  for (int i = n + mE; i < n + mE + mI; ++i)
    if (r[i] < 0) s += r[i] * r[i];  // satisfied or NaN: nothing
  return std::sqrt(s);
}

}  // namespace fap

void fap_clamp_y(int n, int mE, int mI, double* y) {
  for (int i = n + mE; i < n + mE + mI; ++i)
    if (y[i] < 0) y[i] = 0.0;
}

const char* check_fap_pairs(int n, int nE, const double* pairs, int64_t* scratch, char* buf,
                            size_t buflen) {
  const double nn = (double)n * n;
  for (int t = 0; t < nE; ++t) {
    const double v = pairs[t];
    // the range test on the double comes first: NaN, Inf and huge values fail it
    if (!(v >= 1.0 && v < nn + 1.0)) {
      std::snprintf(buf, buflen,
                    "pairs(%d) = %g is not a linear index into the %d-by-%d matrix (1..%.0f).",
                    t + 1, v, n, n, nn);
      return buf;
    }
    const int64_t p = (int64_t)v - 1;
    const int row = (int)(p % n), col = (int)(p / n);
    if (row >= col) {
      std::snprintf(buf, buflen,
                    "pairs(%d) = %g names position (%d,%d), which is not above the diagonal.",
                    t + 1, v, row + 1, col + 1);
      return buf;
    }
    scratch[t] = p;
  }
  std::sort(scratch, scratch + nE);
  for (int t = 1; t < nE; ++t) {
    if (scratch[t] != scratch[t - 1]) continue;
    const int64_t p = scratch[t];
    int first = -1, second = -1;
    for (int s = 0; s < nE && second < 0; ++s) {
      if ((int64_t)pairs[s] - 1 != p) continue;
      if (first < 0)
        first = s;
      else
        second = s;
    }
    std::snprintf(buf, buflen, "pairs(%d) and pairs(%d) both name position (%d,%d).", first + 1,
                  second + 1, (int)(p % n) + 1, (int)(p / n) + 1);
    return buf;
  }
  return nullptr;
}

void build_fap_index(int nE, const double* pairs, int* idx) {
  for (int t = 0; t < nE; ++t) idx[t] = (int)pairs[t] - 1;
}

// ---- hooks --------------------------------------------------------------------
namespace {

// sigma = ||C||_F (1 for C = 0), C_s = C / sigma: C and t C give the same
// scaled problem, the same iterates and stops, and values t times as large.
void fap_setup(void* ctx, AdmConstants* c) {
  FapCtx* f = (FapCtx*)ctx;
  const long long km1sq = (long long)(f->k - 1) * (f->k - 1);  // exact for every int k
  const double nE = (double)f->mE + f->mI;
  const long nn = (long)f->n * f->n;
  double nrm;
  f->sigma = adm_scale_cost(nn, f->C, f->Cs, &nrm);
  c->sigma = f->sigma;
  c->nb = 1 + std::sqrt(f->n + (2.0 * nE) / (double)km1sq);
  c->nc = 1 + matrix_norm(f->n, f->Cs, 1);
  c->cost = ScaledCost{0.0, f->Cs};
  c->gap_unit = f->sigma;
}

void fap_AC(void* ctx, double* AC) {
  const FapCtx* f = (const FapCtx*)ctx;
  fap::ComputeAX(f->n, f->mE + f->mI, f->Cs, f->idx, AC);
}

void fap_residual(void* ctx, const double* X, double* r) {
  const FapCtx* f = (const FapCtx*)ctx;
  fap::ComputeAXresi(f->n, f->mE + f->mI, f->k, X, f->idx, r);
}

double fap_residual_norm(void* ctx, const double* r) {
  const FapCtx* f = (const FapCtx*)ctx;
  return fap::ComputeNrmResi(f->n, f->mE, f->mI, r);
}

void fap_ystep(void* ctx, const double* S, const double*, double* v) {
  const FapCtx* f = (const FapCtx*)ctx;
  fap::ComputeAX(f->n, f->mE + f->mI, S, f->idx, v);
}

void fap_correct_y(void* ctx, double* y) {
  const FapCtx* f = (const FapCtx*)ctx;
  fap_clamp_y(f->n, f->mE, f->mI, y);
}

void fap_ATy(void* ctx, const double* y, double* ATy) {
  const FapCtx* f = (const FapCtx*)ctx;
  fap::ComputeATy(f->n, f->mE + f->mI, y, f->idx, ATy);
}

double fap_pobj(void* ctx, const double* X) {
  const FapCtx* f = (const FapCtx*)ctx;
  return f->sigma * ddotSYM(f->n, X, f->Cs);
}

double fap_dobj(void* ctx, const double* y) {
  const FapCtx* f = (const FapCtx*)ctx;
  return f->sigma * fap::Computedobj(f->n, f->n + f->mE + f->mI, f->k, y);
}

// Multipliers in the units of C: times sigma, the listed rows also times sqrt2.
void fap_unscale_y(void* ctx, double* y) {
  const FapCtx* f = (const FapCtx*)ctx;
  for (int i = 0; i < f->n; ++i) y[i] = f->sigma * y[i];
  const double listed = f->sigma * fap::kSqrt2;
  for (int t = 0; t < f->mE + f->mI; ++t) y[f->n + t] = listed * y[f->n + t];
}

// For every feasible X: X(i,i) = 1, X(p) = -beta on the equality positions and
// X(p) >= -beta on the inequality positions, beta = 1/(k-1). With M(p) >= 0 on
// the latter, <M, X> = sum_i M(i,i) + 2 sum_p M(p) X(p)
//                   >= sum_i M(i,i) - 2 beta sum_p M(p)  (= b'y).
// The y correction keeps the inequality multipliers >= 0; should one be
// negative all the same, it is set to 0 here, which moves it into the slack.
// Rounding: two sums of n and nE terms and one product, well within
// (n + nE + 4) eps times the sum of the magnitudes. tr X = n. The positions
// are distinct (the entry checks it), so M holds one multiplier at each.
double fap_bound_value(void* ctx, double* M, double* err, double* trace) {
  const FapCtx* f = (const FapCtx*)ctx;
  const int n = f->n, nE = f->mE + f->mI;
  for (int t = f->mE; t < nE; ++t)
    if (!(M[f->idx[t]] >= 0)) M[f->idx[t]] = 0.0;  // NaN too
  double diag = 0.0, diag_abs = 0.0, listed = 0.0, listed_abs = 0.0;
  for (int i = 0; i < n; ++i) {
    diag += M[i + (long)n * i];
    diag_abs += std::fabs(M[i + (long)n * i]);
  }
  for (int t = 0; t < nE; ++t) {
    listed += M[f->idx[t]];
    listed_abs += std::fabs(M[f->idx[t]]);
  }
  const double two_beta = 2.0 / (double)(f->k - 1);
  *err = (n + nE + 4.0) * DBL_EPSILON * (diag_abs + two_beta * listed_abs);
  *trace = n;
  return diag - two_beta * listed;
}

ProblemOps fap_ops() {
  ProblemOps o = {};
  o.itr0 = 0;
  o.stag_factor3 = 500.0;
  o.iteration_line = kAdmIterationLineRatio;
  o.has_Z = 0;
  o.setup = fap_setup;
  o.compute_AC = fap_AC;
  o.primal_residual = fap_residual;
  o.residual_norm = fap_residual_norm;
  o.ystep_operator = fap_ystep;
  o.correct_y = fap_correct_y;
  o.compute_ATy = fap_ATy;
  o.primal_objective = fap_pobj;
  o.dual_objective = fap_dobj;
  o.unscale_y = fap_unscale_y;
  o.bound_value = fap_bound_value;
  return o;
}

}  // namespace

const ProblemOps kFapOps = fap_ops();

void fap_print_settings(const SolverOpts* opts) {
  if (opts->record > 9) {
    ozmirel_printf("mxitr: %d, ftol: %3.2e, mu: %3.2e, rmu: %3.2e, mu_min: %3.2e\n", opts->mxitr,
                   opts->ftol, opts->mu, opts->rmu, opts->mu_min);
    ozmirel_printf("max_itr_stag_lev1: %d,  max_itr_stag_lev2: %d, max_itr_stag_lev3: %d\n",
                   opts->max_itr_stag_lev1, opts->max_itr_stag_lev2, opts->max_itr_stag_lev3);
  }
}

void fap_solve(int n, int mE, int mI, int k, const double* C, const double* pairs,
               SolverOpts* opts, double* X, double* S, double* y, SolveInfo* info) {
  const int nE = mE + mI;
  int* idx = (int*)ozmirel_calloc(nE > 0 ? (size_t)nE : 1, sizeof(int));
  build_fap_index(nE, pairs, idx);
  double* Cs = (double*)ozmirel_calloc((size_t)n * n, sizeof(double));
  FapCtx f = {n, mE, mI, k, C, Cs, 1.0, idx};
  adm_solve(&kFapOps, &f, n, n + nE, opts, X, S, y, nullptr, info);
  ozmirel_free(Cs);
  ozmirel_free(idx);
}
