#include "adm_core.h"

#include <cmath>

#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_lapack.h"
#include "../kernel/ozmirel_proj.h"
#include "../kernel/ozmirel_util.h"
#include "adm_loop.h"
#include "solve_guard.h"
#include "bound.h"
#include "penalty.h"
#include "anderson.h"
#include "warm_start.h"
#include "newton_phase.h"

namespace {

// Iterations the bound may take at least, under bound_tol, once errmax <= ftol.
const long long kBoundWaitMin = 200;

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


double adm_relative_gap(double pobj, double dobj, double unit) {
  return std::fabs(pobj - dobj) / (std::fabs(pobj) + unit + std::fabs(dobj));
}

bool adm_stagnation_step(const SolverOpts* o, const ProblemOps* ops, double errmax,
                         double* best, int* nstag) {
  if (errmax < *best) {
    *best = errmax;
    *nstag = 0;
  } else {
    ++*nstag;
  }
  const int k = *nstag;
  return (k > o->max_itr_stag_lev1 && errmax <= 10 * o->ftol) ||
         (k > o->max_itr_stag_lev2 && errmax <= 100 * o->ftol) ||
         (k > o->max_itr_stag_lev3 && errmax <= ops->stag_factor3 * o->ftol);
}

bool adm_bound_wait_over(long long itr, long long* deadline) {
  if (*deadline < 0) *deadline = itr + (itr > kBoundWaitMin ? itr : kBoundWaitMin);
  return itr >= *deadline;
}

const char* const kAdmStartLine =
    "%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d)\n";
const char* const kAdmIterationLine =
    "%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d) (%3.2e,   %+3.2e)  %4d\n";
const char* const kAdmIterationLineRatio =
    "%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d) (%3.2e,   %+3.2e)  %4d  "
    "%3.2e\n";

double adm_scale_cost(long count, const double* C, double* Cs, double* norm) {
  *norm = frobenius_norm_scaled(count, C);
  const double sigma = *norm > 0 ? *norm : 1.0;
  for (long p = 0; p < count; ++p) Cs[p] = C[p] / sigma;
  return sigma;
}

namespace {

// Dual step: y = A(C_s) - A(S (+ Z)) - mu r, the family's correction, A^T(y).
void update_y(AdmRun* a, double mu) {
  a->ops->ystep_operator(a->ctx, a->S, a->Z, a->y);
  if (a->accel) anderson_shift_ystep(&a->aw, a->y);
  for (int i = 0; i < a->m; ++i) a->y[i] = a->AC[i] - a->y[i] - mu * a->r[i];
  if (a->ops->correct_y) a->ops->correct_y(a->ctx, a->y);
  a->ops->compute_ATy(a->ctx, a->y, a->ATy);
}

// Nonnegativity step: Z = max(C_s - A^T(y) - S - mu X, 0).
void update_Z(AdmRun* a, double mu) {
  if (a->Z) form_nonneg_Z(a->n, a->k.cost, a->ATy, a->S, mu, a->X, a->Z);
}

// Projection step: V = C_s - A^T(y) (- Z) - mu X, extrapolated under accel,
// then S = V+ and X from the primal step. Returns the posflag the projection used.
int update_S_X(AdmRun* a, const SolverOpts* o, double mu, long long itr) {
  ProjWork* pw = &a->pw;
  form_W(a->n, a->k.cost, a->ATy, a->Z, mu, a->X, pw->W, pw->Wwork, pw->posflag);
  if (a->accel) {
    // also once off: the call then only clears the dual step's shift that the
    // last extrapolation set, which must not outlive it
    const bool was_off = a->aw.off != 0;
    anderson_adm_step(&a->aw, a->ops, a->ctx, mu, pw->posflag, pw->W, pw->Wwork, a->X, a->Z);
    if (!was_off && a->aw.off && o->record > 0)
      ozmirel_printf("anderson: off from iteration %lld: %d extrapolations rejected, %d accepted\n",
                     itr, a->aw.rejected, a->aw.accepted);
  }
  const int flag_used = pw->posflag;
  OzmirelPROJRoute(a->n, a->nn, mu, a->S, a->X, o->rho, pw);
  return flag_used;
}

// pobj, dobj, the relative gap, pinf (fills r = A(X) - b) and dinf.
Measures measure(AdmRun* a) {
  Measures e;
  e.pobj = a->ops->primal_objective(a->ctx, a->X);
  e.dobj = a->ops->dual_objective(a->ctx, a->y);
  e.gap = adm_relative_gap(e.pobj, e.dobj, a->k.gap_unit);
  a->ops->primal_residual(a->ctx, a->X, a->r);
  e.pinf = (a->ops->residual_norm ? a->ops->residual_norm(a->ctx, a->r)
                                  : euclidean_norm(a->m, a->r)) / a->k.nb;
  // the projection is done with its workspace: 8n doubles of scratch
  e.dinf = dual_residual_norm(a->n, a->k.cost, a->ATy, a->Z, a->S, a->pw.work) / a->k.nc;
  return e;
}

// |X|_F^2 and |S|_F^2 from the upper triangles, for option mu_fit.
void frobenius_norms(void* arg, double* xx, double* ss) {
  const AdmRun* a = (const AdmRun*)arg;
  const int n = a->n;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const long k = i + (long)n * j;
      const double w = i == j ? 1.0 : 2.0;
      *xx += w * a->X[k] * a->X[k];
      *ss += w * a->S[k] * a->S[k];
    }
}

// ---- the one-process backend of the loop (adm_loop.h) -------------------------

// What the backend's hooks read beyond the run: the Newton phase, the bound's
// work memory and the bound the check that ended the solve found.
struct SerialRun {
  AdmRun* a;
  NewtonPhase* ph;
  BoundWork* bw;
  double bound_tol;
  long long min_wait;  // the bound's least spacing of checks: 1 after a warm start, else 10
  double met_bound;
};

void serial_update_y(void* run, double mu) { update_y(((SerialRun*)run)->a, mu); }

void serial_update_Z(void* run, double mu) { update_Z(((SerialRun*)run)->a, mu); }

int serial_update_S_X(void* run, const SolverOpts* o, double mu, long long itr, int* neig) {
  AdmRun* a = ((SerialRun*)run)->a;
  const int flag_used = update_S_X(a, o, mu, itr);
  *neig = a->pw.neig;
  return flag_used;
}

Measures serial_measure(void* run) { return measure(((SerialRun*)run)->a); }

// The mu rule on this iteration's residuals. An extrapolation's jump would
// inflate dinf and hold mu down: the rule sees the dual residual without it.
double serial_mu_rule_dinf(void* run, const Measures& e) {
  const AdmRun* a = ((SerialRun*)run)->a;
  return a->accel
             ? anderson_plain_dual_residual(&a->aw, a->k.cost, a->ATy, a->Z, a->S) / a->k.nc
             : e.dinf;
}

void serial_norms(void* run, double* xx, double* ss) {
  frobenius_norms(((SerialRun*)run)->a, xx, ss);
}

// The certified bound's check under bound_tol (adm_bound_gap_met).
bool serial_bound_met(void* run, double pobj, double dobj, long long itr, long long* next_check) {
  SerialRun* s = (SerialRun*)run;
  const AdmRun* a = s->a;
  return adm_bound_gap_met(a->ops, a->ctx, &a->k, a->y, a->Z, s->bw, pobj, dobj, s->bound_tol, itr,
                           s->min_wait, next_check, &s->met_bound);
}

bool serial_guard_stop(void*, const SolveGuard* guard, SolveExit* exit) {
  return solve_guard_stop(guard, exit);
}

bool serial_newton_on(void* run) { return ((SerialRun*)run)->ph->on; }

bool serial_newton_iteration(void* run, const SolverOpts* o, double mu, long long itr,
                             const SolveGuard* guard, SolveExit* stop, int* neig, Measures* e,
                             double* errmax) {
  SerialRun* s = (SerialRun*)run;
  NewtonPhase* ph = s->ph;
  bool kept = newton_phase_step(ph, s->a, o, mu, itr, guard, stop, neig);
  if (kept) {
    *e = measure(s->a);
    *errmax = max3(e->gap, e->pinf, e->dinf);
    kept = newton_phase_keeps(ph, s->a, o, itr, *errmax);
  }
  if (!kept) newton_off(ph, s->a, itr, ph->prev_err);
  return kept;
}

void serial_newton_judge(void* run, SolverOpts* o, long long itr, const Measures& e,
                         double errmax) {
  SerialRun* s = (SerialRun*)run;
  newton_judge(s->ph, s->a, o, itr, e, errmax);
}

void serial_newton_watch(void* run, const SolverOpts* o, long long itr, double errmax) {
  SerialRun* s = (SerialRun*)run;
  newton_watch(s->ph, s->a, o, itr, errmax);
}

void serial_newton_mark(void* run, double errmax, double dinf) {
  NewtonPhase* ph = ((SerialRun*)run)->ph;
  ph->prev_err = errmax;
  ph->prev_dinf = dinf;
}

AdmBackend serial_backend(SerialRun* run) {
  AdmBackend b;
  b.run = run;
  b.root = true;
  b.update_y = serial_update_y;
  b.update_Z = serial_update_Z;
  b.update_S_X = serial_update_S_X;
  b.measure = serial_measure;
  b.mu_rule_dinf = serial_mu_rule_dinf;
  b.frobenius_norms = serial_norms;
  b.bound_met = serial_bound_met;
  b.guard_stop = serial_guard_stop;
  b.newton_on = serial_newton_on;
  b.newton_iteration = serial_newton_iteration;
  b.newton_judge = serial_newton_judge;
  b.newton_watch = serial_newton_watch;
  b.newton_mark = serial_newton_mark;
  return b;
}

// ---- the start's scale (option start_scale) ----------------------------------------

}  // namespace

void adm_solve(const ProblemOps* ops, void* ctx, int n, int m, SolverOpts* o, double* X,
               double* S, double* y, double* Z, SolveInfo* info) {
  AdmRun a;
  a.ops = ops;
  a.ctx = ctx;
  a.n = n;
  a.nn = n * n;
  a.m = m;
  a.X = X;
  a.S = S;
  a.y = y;
  a.Z = ops->has_Z ? Z : nullptr;
  Z = a.Z;
  const int nn = a.nn;

  // ---- work memory, once per solve ------------------------------------------
  a.ATy = (double*)ozmirel_calloc((size_t)nn, sizeof(double));
  a.AC = (double*)ozmirel_calloc((size_t)m, sizeof(double));
  a.r = (double*)ozmirel_calloc((size_t)m, sizeof(double));
  projwork_alloc_route(&a.pw, n, o->proj, ozmirel_host_blas_threads());
  // the bound's work memory, for the check under bound_tol: its three matrices
  // are the projection's, free between a projection and the next W
  BoundWork bw;
  const bool bound_check = o->bound_tol > 0;
  if (bound_check) bound_work_alloc_on(&bw, n, a.pw.W, a.pw.Wwork, a.pw.evecs);
  a.accel = o->accel == 1;
  if (a.accel) anderson_alloc_in(&a.aw, n, Z ? m : 0, o->accel_mem, o->rho != 1.0, a.pw.Wwork);
  NewtonPhase ph;
  newton_phase_start(&ph, o, ops, n, m);

  // ---- setup ------------------------------------------------------------------
  AdmConstants& k = a.k;
  k.gap_unit = 1.0;
  ops->setup(ctx, &k);
  zeros(m, y);
  zeros(nn, S);
  zeros(nn, a.ATy);
  if (Z) zeros(nn, Z);
  // a warm start: y, S (, Z) given, in posed units; r serves as scratch. Its
  // X belongs to those multipliers and keeps its scale.
  const bool warm = adm_warm_given(o);
  if (o->start_scale == 1 && !warm) adm_fit_start_scale(ops, ctx, n, m, a.ATy, a.r, a.AC, X);
  if (warm) adm_warm_start(ops, ctx, n, m, &k, o, y, S, Z, a.ATy, a.r);

  Measures e;
  e.pobj = ops->primal_objective(ctx, X);
  e.dobj = warm ? ops->dual_objective(ctx, y) : 0.0;
  e.gap = adm_relative_gap(e.pobj, e.dobj, k.gap_unit);
  ops->compute_AC(ctx, a.AC);
  if (ph.usable && !ph.by_work) newton_phase_alloc(&ph, &a);
  ops->primal_residual(ctx, X, a.r);
  e.pinf = (ops->residual_norm ? ops->residual_norm(ctx, a.r) : euclidean_norm(m, a.r)) / k.nb;
  e.dinf = warm ? dual_residual_norm(n, k.cost, a.ATy, Z, S, a.pw.work) / k.nc : 1.0;
  a.pw.posflag = 1;

  // ---- iteration --------------------------------------------------------------
  SerialRun run = {&a, &ph, &bw, o->bound_tol, warm ? 1 : 10, 0.0};
  const AdmBackend backend = serial_backend(&run);
  AdmLoopResult res;
  adm_iterate(&backend, ops, o, n, m, e, &res);

  // ---- finish -----------------------------------------------------------------
  adm_loop_info(&res, info);
  // from the scaled multipliers; ATy is free now and serves as scratch
  info->has_bound = o->bound != 0;
  info->has_bound_met = bound_check;
  if (o->bound && !bound_check)  // its G and R: the projection's W and Wwork, free now
    bound_work_alloc_on(&bw, n, a.ATy, a.pw.W, a.pw.Wwork);
  if (res.bound_agreed)  // y and Z as the check saw them: the same bound
    info->bound = run.met_bound;
  else if (o->bound || bound_check)
    info->bound = adm_certified_bound_work(ops, ctx, &k, y, Z, &bw, nullptr);
  else
    info->bound = 0.0;
  if (o->bound && !bound_check) bound_work_free(&bw);
  info->bound_met =
      bound_check && adm_bound_agrees(&k, info->bound, res.e.pobj, res.e.dobj, o->bound_tol);
  info->has_newton = o->newton == 1;
  info->newton_outer = ph.counts.outer;
  info->newton_steps = ph.counts.steps;
  info->cg_steps = ph.counts.cg;
  info->dsyevd_equivalents = (double)res.projections + (ph.allocated ? ph.w.work_done : 0.0);
  newton_phase_free(&ph);
  ops->unscale_y(ctx, y);
  finish_matrices(n, k.sigma, X, S, Z);

  if (a.accel) {
    if (o->record > 0)
      ozmirel_printf("anderson: %d accepted, %d rejected, %d restarts\n", a.aw.accepted,
                     a.aw.rejected, a.aw.restarts);
    anderson_free(&a.aw);
  }
  projwork_free(&a.pw);
  if (bound_check) bound_work_free(&bw);
  ozmirel_free(a.r);
  ozmirel_free(a.AC);
  ozmirel_free(a.ATy);
}
