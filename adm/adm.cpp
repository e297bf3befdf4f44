#include "adm_core.h"

#include <cmath>

#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_lapack.h"
#include "../kernel/ozmirel_proj.h"
#include "../kernel/ozmirel_util.h"
#include "solve_guard.h"
#include "bound.h"
#include "penalty.h"
#include "anderson.h"
#include "warm_start.h"

namespace {

// Iterations the bound may take at least, under bound_tol, once errmax <= ftol.
const long long kBoundWaitMin = 200;

template <bool kMatrixCost>
inline double cost_at(ScaledCost C, long k) {
  return kMatrixCost ? C.C[k] : C.c;
}

template <bool kMatrixCost, bool kHasZ>
void form_W_upper(int n, ScaledCost C, const double* ATy, const double* Z, double mu,
                  const double* X, double* W, double* Wwork, int posflag) {
  // Each entry is computed on its own, so the walk goes down the columns
  // (contiguous memory); the result does not depend on the order.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const long k = i + (long)n * j;
      const double z = kHasZ ? Z[k] : 0.0;
      double v;
      if (posflag)
        v = kHasZ ? cost_at<kMatrixCost>(C, k) - ATy[k] - z - mu * X[k]
                  : cost_at<kMatrixCost>(C, k) - ATy[k] - mu * X[k];
      else
        v = kHasZ ? ATy[k] + z + mu * X[k] - cost_at<kMatrixCost>(C, k)
                  : mu * X[k] + ATy[k] - cost_at<kMatrixCost>(C, k);
      W[k] = v;
      Wwork[k] = v;
    }
}

template <bool kMatrixCost>
void nonneg_upper(int n, ScaledCost C, const double* ATy, const double* S, double mu,
                  const double* X, double* Z) {
  for (int j = 0; j < n; ++j)  // entrywise: column order, contiguous
    for (int i = 0; i <= j; ++i) {
      const long k = i + (long)n * j;
      const double v = cost_at<kMatrixCost>(C, k) - ATy[k] - S[k] - mu * X[k];
      Z[k] = v > 0 ? v : 0.0;  // NaN gives 0
    }
}

// Rows of the dual residual handled together: their squares are formed column
// by column (contiguous memory) into scratch, then added row by row, so the sum
// runs in exactly the order of a plain row-major walk and rounds the same.
// Below kBlockFrom the matrices sit in cache and the plain walk is faster.
const int kRowBlock = 8;
const int kBlockFrom = 512;

template <bool kMatrixCost, bool kHasZ>
double dual_residual_upper(int n, ScaledCost C, const double* ATy, const double* Z,
                           const double* S, double* scratch) {
  double s = 0.0;
  if (n < kBlockFrom) {
    for (int i = 0; i < n; ++i)
      for (int j = i; j < n; ++j) {
        const long k = i + (long)n * j;
        const double R = kHasZ ? ATy[k] + Z[k] + S[k] - cost_at<kMatrixCost>(C, k)
                               : ATy[k] + S[k] - cost_at<kMatrixCost>(C, k);
        s += (i == j) ? R * R : 2 * (R * R);
      }
    return std::sqrt(s);
  }
  for (int i0 = 0; i0 < n; i0 += kRowBlock) {
    const int rows = n - i0 < kRowBlock ? n - i0 : kRowBlock;
    for (int j = i0; j < n; ++j) {
      const int last = j - i0 < rows - 1 ? j - i0 : rows - 1;
      for (int r = 0; r <= last; ++r) {
        const int i = i0 + r;
        const long k = i + (long)n * j;
        const double R = kHasZ ? ATy[k] + Z[k] + S[k] - cost_at<kMatrixCost>(C, k)
                               : ATy[k] + S[k] - cost_at<kMatrixCost>(C, k);
        scratch[(long)r * n + j] = (i == j) ? R * R : 2 * (R * R);
      }
    }
    for (int r = 0; r < rows; ++r)
      for (int j = i0 + r; j < n; ++j) s += scratch[(long)r * n + j];
  }
  return std::sqrt(s);
}

double euclidean_norm(int m, const double* r) {
  const BlasInt M = m, one = 1;
  return blas::dnrm2(&M, r, &one);
}

double max3(double a, double b, double c) {
  double e = a;
  if (b > e) e = b;
  if (c > e) e = c;
  return e;
}

double relative_gap(double pobj, double dobj, double unit) {
  return std::fabs(pobj - dobj) / (std::fabs(pobj) + unit + std::fabs(dobj));
}

// Mirror the upper triangles into the lower ones; S and Z times sigma.
void finish_matrices(int n, double sigma, double* X, double* S, double* Z) {
  for (int j = 0; j < n; ++j) {
    S[j + (long)n * j] *= sigma;
    if (Z) Z[j + (long)n * j] *= sigma;
    for (int i = 0; i < j; ++i) {
      const long up = i + (long)n * j, low = j + (long)n * i;
      X[low] = X[up];
      S[up] *= sigma;
      S[low] = S[up];
      if (Z) {
        Z[up] *= sigma;
        Z[low] = Z[up];
      }
    }
  }
}

}  // namespace

namespace {

// The count a direction counter must exceed before mu moves.
double mu_patience(const SolverOpts* o, const MuCounters* c) {
  if (!(o->mu_settle > 1.0)) return o->max_mu_itr;
  const double factor = c->factor > 0 ? c->factor : 1.0;
  return (o->max_mu_itr + 1.0) * factor - 1.0;
}

// Under mu_settle: a move against the last one raises the patience.
void mu_moved(const SolverOpts* o, MuCounters* c, int dir) {
  if (!(o->mu_settle > 1.0)) return;
  if (c->last == -dir) {
    const double factor = (c->factor > 0 ? c->factor : 1.0) * o->mu_settle;
    c->factor = factor < 1e12 ? factor : 1e12;
  }
  c->last = dir;
}

}  // namespace

void adm_adapt_mu(SolverOpts* o, double ratio, MuCounters* c) {
  if (ratio <= o->delta_mu_l) {
    ++c->dec;
    c->inc = 0;
    if (c->dec > mu_patience(o, c)) {
      o->mu = std::fmax(o->mu * o->rmu, o->mu_min);
      c->dec = 0;
      mu_moved(o, c, -1);
    }
  } else if (ratio > o->delta_mu_u) {
    ++c->inc;
    c->dec = 0;
    if (c->inc > mu_patience(o, c)) {
      o->mu = std::fmin(o->mu / o->rmu, o->mu_max);
      c->inc = 0;
      mu_moved(o, c, 1);
    }
  }  // between the thresholds, or NaN: nothing changes
}

void form_W(int n, ScaledCost C, const double* ATy, const double* Z, double mu, const double* X,
            double* W, double* Wwork, int posflag) {
  if (C.C)
    Z ? form_W_upper<true, true>(n, C, ATy, Z, mu, X, W, Wwork, posflag)
      : form_W_upper<true, false>(n, C, ATy, Z, mu, X, W, Wwork, posflag);
  else
    Z ? form_W_upper<false, true>(n, C, ATy, Z, mu, X, W, Wwork, posflag)
      : form_W_upper<false, false>(n, C, ATy, Z, mu, X, W, Wwork, posflag);
}

void form_nonneg_Z(int n, ScaledCost C, const double* ATy, const double* S, double mu,
                   const double* X, double* Z) {
  C.C ? nonneg_upper<true>(n, C, ATy, S, mu, X, Z) : nonneg_upper<false>(n, C, ATy, S, mu, X, Z);
}

double dual_residual_norm(int n, ScaledCost C, const double* ATy, const double* Z,
                          const double* S, double* scratch) {
  if (C.C)
    return Z ? dual_residual_upper<true, true>(n, C, ATy, Z, S, scratch)
             : dual_residual_upper<true, false>(n, C, ATy, Z, S, scratch);
  return Z ? dual_residual_upper<false, true>(n, C, ATy, Z, S, scratch)
           : dual_residual_upper<false, false>(n, C, ATy, Z, S, scratch);
}

const char* const kAdmIterationLine =
    "%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d) (%3.2e,   %+3.2e)  %4d\n";

double adm_scale_cost(long count, const double* C, double* Cs, double* norm) {
  *norm = frobenius_norm_scaled(count, C);
  const double sigma = *norm > 0 ? *norm : 1.0;
  for (long p = 0; p < count; ++p) Cs[p] = C[p] / sigma;
  return sigma;
}

void adm_solve(const ProblemOps* ops, void* ctx, int n, int m, SolverOpts* o, double* X,
               double* S, double* y, double* Z, SolveInfo* info) {
  const int nn = n * n;
  if (!ops->has_Z) Z = nullptr;
  const char* line = ops->iteration_line ? ops->iteration_line : kAdmIterationLine;

  // ---- work memory, once per solve ------------------------------------------
  double* ATy = (double*)ozmirel_calloc((size_t)nn, sizeof(double));
  double* AC = (double*)ozmirel_calloc((size_t)m, sizeof(double));
  double* r = (double*)ozmirel_calloc((size_t)m, sizeof(double));
  // the bound's work memory, for the check under bound_tol
  BoundWork bw;
  const bool bound_check = o->bound_tol > 0;
  if (bound_check) bound_work_alloc(&bw, n, nullptr);
  long long next_bound_check = 0;
  long long bound_deadline = -1;  // set when errmax first reaches ftol
  ProjWork pw;
  projwork_alloc_route(&pw, n, o->proj, ozmirel_host_blas_threads());
  AndersonWork aw;
  const bool accel = o->accel == 1;
  if (accel) anderson_alloc(&aw, n, Z ? m : 0, o->accel_mem, o->rho != 1.0);

  // ---- setup ------------------------------------------------------------------
  AdmConstants k;
  k.gap_unit = 1.0;
  ops->setup(ctx, &k);
  zeros(m, y);
  zeros(nn, S);
  zeros(nn, ATy);
  if (Z) zeros(nn, Z);
  // a warm start: y, S (, Z) given, in posed units; r serves as scratch
  const bool warm = adm_warm_given(o);
  if (warm) adm_warm_start(ops, ctx, n, m, &k, o, y, S, Z, ATy, r);

  double pobj = ops->primal_objective(ctx, X);
  double dobj = warm ? ops->dual_objective(ctx, y) : 0.0;
  double gap = relative_gap(pobj, dobj, k.gap_unit);
  ops->compute_AC(ctx, AC);
  ops->primal_residual(ctx, X, r);
  double pinf = (ops->residual_norm ? ops->residual_norm(ctx, r) : euclidean_norm(m, r)) / k.nb;
  double dinf = warm ? dual_residual_norm(n, k.cost, ATy, Z, S, pw.work) / k.nc : 1.0;
  pw.posflag = 1;
  int nstag = 0;
  MuCounters counters = {0, 0, 0, 1.0};
  PenaltyState pstate;
  penalty_start(&pstate);
  double best = max3(gap, pinf, dinf);
  if (o->record > 0)
    ozmirel_printf("%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d)\n",
                   ops->itr0, o->mu, pobj, dobj, gap, pinf, dinf, 0, 1);

  // ---- iteration --------------------------------------------------------------
  SolveExit exit = kExitMaxIter;
  SolveGuard guard;
  solve_guard_start(&guard, o);
  long long itr = ops->itr0 + 1;  // wide: mxitr may be INT_MAX
  for (; itr <= o->mxitr; ++itr) {
    const double mu = o->mu;
    // dual step: y = A(C_s) - A(S (+ Z)) - mu r
    ops->ystep_operator(ctx, S, Z, y);
    if (accel) anderson_shift_ystep(&aw, y);
    for (int i = 0; i < m; ++i) y[i] = AC[i] - y[i] - mu * r[i];
    if (ops->correct_y) ops->correct_y(ctx, y);
    ops->compute_ATy(ctx, y, ATy);
    if (Z) form_nonneg_Z(n, k.cost, ATy, S, mu, X, Z);

    // projection step
    form_W(n, k.cost, ATy, Z, mu, X, pw.W, pw.Wwork, pw.posflag);
    if (accel && !aw.off) {
      anderson_adm_step(&aw, ops, ctx, mu, pw.posflag, pw.W, pw.Wwork, X, Z);
      if (aw.off && o->record > 0)
        ozmirel_printf("anderson: off from iteration %lld: %d extrapolations rejected, %d accepted\n",
                       itr, aw.rejected, aw.accepted);
    }
    const int flag_used = pw.posflag;
    OzmirelPROJRoute(n, nn, mu, S, X, o->rho, &pw);

    // measures
    pobj = ops->primal_objective(ctx, X);
    dobj = ops->dual_objective(ctx, y);
    gap = relative_gap(pobj, dobj, k.gap_unit);
    ops->primal_residual(ctx, X, r);
    pinf = (ops->residual_norm ? ops->residual_norm(ctx, r) : euclidean_norm(m, r)) / k.nb;
    // the projection is done with its workspace: 8n doubles of scratch
    dinf = dual_residual_norm(n, k.cost, ATy, Z, S, pw.work) / k.nc;
    const double errmax = max3(gap, pinf, dinf);
    if (o->record > 0)
      ozmirel_printf(line, (int)itr, mu, pobj, dobj, gap, pinf, dinf, pw.neig,
                     flag_used, best, errmax, nstag, pinf / dinf);

    if (!measures_finite(pobj, dobj, gap, pinf, dinf)) {
      exit = kExitNumericalFailure;
      break;
    }

    // stopping and stagnation tests; the bound gets as many iterations again
    // as it took to reach ftol (at least kBoundWaitMin), then "optimal" comes
    // without it
    if (errmax <= o->ftol) {
      if (!bound_check || adm_bound_gap_met(ops, ctx, &k, y, Z, &bw, pobj, dobj, o->bound_tol,
                                            itr, warm ? 1 : 10, &next_bound_check)) {
        exit = kExitOptimal;
        break;
      }
      if (bound_deadline < 0) bound_deadline = itr + (itr > kBoundWaitMin ? itr : kBoundWaitMin);
      if (itr >= bound_deadline) {
        exit = kExitOptimal;
        break;
      }
    }
    if (errmax < best) {
      best = errmax;
      nstag = 0;
    } else {
      ++nstag;
    }
    if ((nstag > o->max_itr_stag_lev1 && errmax <= 10 * o->ftol) ||
        (nstag > o->max_itr_stag_lev2 && errmax <= 100 * o->ftol) ||
        (nstag > o->max_itr_stag_lev3 && errmax <= ops->stag_factor3 * o->ftol)) {
      exit = kExitStagnated;
      break;
    }
    // an extrapolation's jump would inflate dinf and hold mu down: the mu rule
    // sees the dual residual without it
    const double dinf_mu = accel ? anderson_plain_dual_residual(&aw, k.cost, ATy, Z, S) / k.nc
                                 : dinf;
    if (o->mu_rule)
      penalty_adapt(o, pinf, dinf_mu, &pstate);
    else
      adm_adapt_mu(o, pinf / dinf_mu, &counters);
    solve_guard_progress(&guard, itr, pobj, dobj, errmax, mu);
    if (solve_guard_stop(&guard, &exit)) break;
  }

  // ---- finish -----------------------------------------------------------------
  info->pobj = pobj;
  info->dobj = dobj;
  info->gap = gap;
  info->pinf = pinf;
  info->dinf = dinf;
  info->itr = (int)((exit == kExitMaxIter) ? itr - 1 : itr);
  info->exit = exit;
  // from the scaled multipliers; ATy is free now and serves as scratch
  info->has_bound = o->bound != 0;
  info->has_bound_met = bound_check;
  if (o->bound || bound_check)
    info->bound = bound_check ? adm_certified_bound_work(ops, ctx, &k, y, Z, &bw, nullptr)
                              : adm_certified_bound(ops, ctx, n, &k, y, Z, ATy, nullptr);
  else
    info->bound = 0.0;
  info->bound_met = bound_check && adm_bound_agrees(&k, info->bound, pobj, dobj, o->bound_tol);
  ops->unscale_y(ctx, y);
  finish_matrices(n, k.sigma, X, S, Z);

  if (accel) {
    if (o->record > 0)
      ozmirel_printf("anderson: %d accepted, %d rejected, %d restarts\n", aw.accepted,
                     aw.rejected, aw.restarts);
    anderson_free(&aw);
  }
  projwork_free(&pw);
  if (bound_check) bound_work_free(&bw);
  ozmirel_free(r);
  ozmirel_free(AC);
  ozmirel_free(ATy);
}
