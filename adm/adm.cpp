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
#include "newton.h"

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

// The ratio is read only from an iterate within kFitErr of optimal (earlier
// ones can be far off: K(10, 3) has X = 0 after 10 iterations), and mu moves
// only when off by more than kFitBand either way and more than kFitLeft ftol
// remain to go (a change of mu near the end restarts the slow modes).
static const double kFitErr = 0.1;
static const double kFitBand = 2.0;
static const double kFitLeft = 100.0;

int adm_fit_mu_when(const SolverOpts* o, double errmax) {
  if (errmax <= kFitLeft * o->ftol) return -1;
  return errmax <= kFitErr ? 1 : 0;
}

bool adm_fit_mu(SolverOpts* o, double xx, double ss, MuCounters* counters, PenaltyState* pstate) {
  const double ratio = std::sqrt(ss / xx);
  if (!(std::isfinite(ratio) && ratio > 0)) return false;
  const double mu = std::fmin(o->mu_max, std::fmax(o->mu_min, ratio));
  if (mu > kFitBand * o->mu || mu * kFitBand < o->mu) {
    o->mu = mu;
    *counters = MuCounters{0, 0, 0, 1.0};
    penalty_start(pstate);
  }
  return true;
}

// The phase serves problems with m at most this share of n(n+1)/2: with more
// rows (dense graphs) each CG product costs about as much as a first-order
// iteration and the first-order iteration converges faster in time.
static const double kNewtonDensity = 0.2;
bool adm_newton_may_run(const SolverOpts* o, const ProblemOps* ops, int n, int m) {
  return o->newton == 1 && !ops->correct_y && m <= kNewtonDensity * 0.5 * n * (n + 1.0);
}

double adm_scale_cost(long count, const double* C, double* Cs, double* norm) {
  *norm = frobenius_norm_scaled(count, C);
  const double sigma = *norm > 0 ? *norm : 1.0;
  for (long p = 0; p < count; ++p) Cs[p] = C[p] / sigma;
  return sigma;
}

namespace {

// What the steps of one solve share: the problem, its constants and the work
// memory taken before the first iteration.
struct AdmRun {
  const ProblemOps* ops;
  void* ctx;
  int n, nn, m;
  AdmConstants k;
  double *X, *S, *y, *Z;  // Z null without a nonnegativity step
  double *ATy, *AC, *r;   // A^T(y) (n*n), A(C_s) (m), A(X) - b (m)
  ProjWork pw;
  AndersonWork aw;
  bool accel;
};

struct Measures {
  double pobj, dobj, gap, pinf, dinf;
};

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

// The mu rule on this iteration's residuals. An extrapolation's jump would
// inflate dinf and hold mu down: the rule sees the dual residual without it.
void update_mu(AdmRun* a, SolverOpts* o, const Measures& e, MuCounters* counters,
               PenaltyState* pstate) {
  const double dinf_mu =
      a->accel ? anderson_plain_dual_residual(&a->aw, a->k.cost, a->ATy, a->Z, a->S) / a->k.nc
               : e.dinf;
  if (o->mu_rule)
    penalty_adapt(o, e.pinf, dinf_mu, pstate);
  else
    adm_adapt_mu(o, e.pinf / dinf_mu, counters);
}

// mu fitted to |S|_F / |X|_F (option mu_fit), from the upper triangles.
bool fit_mu(AdmRun* a, SolverOpts* o, double errmax, MuCounters* counters,
            PenaltyState* pstate) {
  const int when = adm_fit_mu_when(o, errmax);
  if (when <= 0) return when < 0;
  const int n = a->n;
  double xx = 0.0, ss = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const long k = i + (long)n * j;
      const double w = i == j ? 1.0 : 2.0;
      xx += w * a->X[k] * a->X[k];
      ss += w * a->S[k] * a->S[k];
    }
  return adm_fit_mu(o, xx, ss, counters, pstate);
}

// ---- the start's scale (option start_scale) ----------------------------------------

// X (n*n, in/out) times the factor alpha that fits A(alpha X) to b best on
// the rows with b_i != 0 (rows with b_i = 0 hold for every multiple of a
// point that meets them: they say nothing of the scale): the iteration then
// starts at the problem's scale whatever the caller's, and c X gives the
// start X gives (the same bits for c a power of 2). Where those rows read 0
// in X, alpha = |b| / |X|_F. A start within 1e-12 of its fit (the standard
// ones) is kept bit for bit. zero (n*n) holds zeros; mb and ax (m) are scratch.
void fit_start_scale(const ProblemOps* ops, void* ctx, int n, int m, double* zero,
                     double* mb, double* ax, double* X) {
  ops->primal_residual(ctx, zero, mb);                           // -b
  ops->ystep_operator(ctx, X, ops->has_Z ? zero : nullptr, ax);  // A(X)
  double big = 0.0;
  for (int i = 0; i < m; ++i)
    if (mb[i] != 0.0) big = std::fmax(big, std::fabs(ax[i]));
  double alpha;
  if (big > 0) {  // in units of the largest |A(X)_i|, so no square overflows
    double ab = 0.0, aa = 0.0;
    for (int i = 0; i < m; ++i) {
      if (mb[i] == 0.0) continue;
      const double t = ax[i] / big;
      ab -= t * mb[i];
      aa += t * t;
    }
    alpha = ab / aa / big;
  } else {
    double xbig = 0.0, bb = 0.0, xx = 0.0;
    const long nn = (long)n * n;
    for (long p = 0; p < nn; ++p) xbig = std::fmax(xbig, std::fabs(X[p]));
    if (xbig == 0) return;  // X = 0: nothing to scale
    for (long p = 0; p < nn; ++p) xx += (X[p] / xbig) * (X[p] / xbig);
    for (int i = 0; i < m; ++i) bb += mb[i] * mb[i];
    alpha = std::sqrt(bb) / (std::sqrt(xx) * xbig);
  }
  if (!std::isfinite(alpha) || alpha == 0.0 || std::fabs(alpha - 1.0) <= 1e-12) return;
  const long nn = (long)n * n;
  for (long p = 0; p < nn; ++p) X[p] *= alpha;
}

// ---- the Newton phase's switch (option newton) ----------------------------------

// First-order progress is judged every kNewtonWindow iterations: when errmax,
// falling at the rate of the last window, would need more than kNewtonAhead
// further iterations to reach ftol, the phase starts (a Newton iteration
// costs about ten first-order ones, a Newton phase 15 to 30 iterations).
const int kNewtonWindow = 10;
const double kNewtonAhead = 300;
// Inner tolerance: pinf of the inner solve at most this share of the last
// errmax, not below kNewtonFloor ftol (and at most half the pinf it starts
// from: newton.cpp). This share of min(errmax, pinf), as before, drove pinf
// far below dinf in every inner solve: G(1000, 0.01) took 895 CG steps
// instead of 309, geo(300, 0.1) 10 079 instead of 2 962. A floor at half of
// ftol left pinf at 2e-7 on G(2000, 0.05), where the gap then rose past ftol
// and the phase went back to first order (108 iterations instead of 62).
const double kNewtonInner = 0.05;
const double kNewtonFloor = 0.25;
// A Newton iteration whose errmax exceeds the last one by this factor is undone.
const double kNewtonRollback = 10.0;
// With a Z a Newton iteration costs 6 to 9 first-order ones (theta-plus,
// one BLAS thread, n 60 to 500); each window of kNewtonWindow of them must
// lower log(errmax) at least this many times as fast as the first-order
// iteration did before the phase, else the phase hands back.
const double kNewtonZPays = 5.0;

struct NewtonPhase {
  bool usable;          // no correction of y, few rows (kNewtonDensity)
  bool on;              // this iteration steps by Newton
  long long check_itr;  // next judgement of first-order progress
  double check_err;     // errmax at the last judgement
  double prev_err;      // errmax of the iteration before
  double prev_dinf;     // its dinf
  int bad;              // Newton iterations in a row that did not lower errmax
  int entry_outer;      // Newton iterations since the phase last turned on
  bool stalled;         // it went back to first order on a stalled inner solve
  int offs;             // times the phase went back to first order (with a Z: the
                        // wait before the next judgement doubles each time)
  double first_rate;    // log(errmax) per first-order iteration before the phase
  long long window_itr; // with a Z: end of the Newton iterations' window
  double window_err;    // errmax at its start
  NewtonCounts counts;
  NewtonWork w;
  // the state before a Newton iteration, for the rollback: X, S (and Z) as
  // packed upper triangles (the iteration reads no other entry)
  double *X, *S, *Z, *y, *r;
  bool own_XS;
};

// The phase works in buffers the first-order step does not need while it runs:
// the projection's W, Wwork and eigenvectors (free between a projection and
// the next W) and, under Anderson acceleration, its differences and last
// vectors (forgotten by the restart every return to first order makes).
void newton_phase_alloc(NewtonPhase* ph, AdmRun* a) {
  const int n = a->n, m = a->m;
  NewtonLoan loan = {a->pw.Wwork, a->pw.W, a->pw.evecs, nullptr, 0};
  double *prev_a = nullptr, *prev_b = nullptr;
  if (a->accel) loan.work = anderson_scratch(&a->aw, &loan.work_doubles, &prev_a, &prev_b);
  newton_alloc_on(&ph->w, a->ops, a->ctx, n, m, &loan);
  const long packed = (long)n * (n + 1) / 2;
  ph->own_XS = !(a->accel && a->aw.len >= packed);
  ph->X = ph->own_XS ? (double*)ozmirel_calloc((size_t)packed, sizeof(double)) : prev_a;
  ph->S = ph->own_XS ? (double*)ozmirel_calloc((size_t)packed, sizeof(double)) : prev_b;
  ph->Z = a->Z ? (double*)ozmirel_calloc((size_t)packed, sizeof(double)) : nullptr;
  ph->y = (double*)ozmirel_calloc((size_t)m, sizeof(double));
  ph->r = (double*)ozmirel_calloc((size_t)m, sizeof(double));
}

void newton_phase_free(NewtonPhase* ph) {
  ozmirel_free(ph->r);
  ozmirel_free(ph->y);
  ozmirel_free(ph->Z);
  if (ph->own_XS) {
    ozmirel_free(ph->S);
    ozmirel_free(ph->X);
  }
  newton_free(&ph->w);
}

void newton_save(NewtonPhase* ph, const AdmRun* a) {
  const int n = a->n;
  long k = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i, ++k) {
      ph->X[k] = a->X[i + (long)n * j];
      ph->S[k] = a->S[i + (long)n * j];
      if (a->Z) ph->Z[k] = a->Z[i + (long)n * j];
    }
  for (int i = 0; i < a->m; ++i) {
    ph->y[i] = a->y[i];
    ph->r[i] = a->r[i];
  }
}

void newton_restore(const NewtonPhase* ph, AdmRun* a) {
  const int n = a->n;
  long k = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i, ++k) {
      a->X[i + (long)n * j] = ph->X[k];
      a->S[i + (long)n * j] = ph->S[k];
      if (a->Z) a->Z[i + (long)n * j] = ph->Z[k];
    }
  for (int i = 0; i < a->m; ++i) {
    a->y[i] = ph->y[i];
    a->r[i] = ph->r[i];
  }
  a->ops->compute_ATy(a->ctx, a->y, a->ATy);
}

// Back to first-order steps; progress is judged again after two windows.
void newton_off(NewtonPhase* ph, AdmRun* a, long long itr, double errmax) {
  ph->on = false;
  ph->check_err = errmax;
  long long wait = 2 * kNewtonWindow;
  if (a->Z || ph->stalled) wait <<= (ph->offs < 20 ? ph->offs : 20);
  ph->offs += 1;
  ph->check_itr = itr + wait;
  if (a->accel) anderson_restart(&a->aw);
}

// First-order iteration itr ended with errmax: turn the phase on when slow.
void newton_watch(NewtonPhase* ph, const SolverOpts* o, long long itr, double errmax) {
  if (!ph->usable || itr < ph->check_itr) return;
  if (itr >= o->newton_start && ph->check_err < HUGE_VAL && errmax > o->ftol) {
    const double rate = errmax / ph->check_err;  // over the last window
    const double ahead =
        rate < 1 ? kNewtonWindow * std::log(o->ftol / errmax) / std::log(rate) : HUGE_VAL;
    if (ahead > kNewtonAhead) {
      ph->on = true;
      ph->bad = 0;
      ph->entry_outer = 0;
      ph->first_rate = std::log(rate) / kNewtonWindow;
      ph->window_itr = itr + kNewtonWindow;
      ph->window_err = errmax;
      if (o->record > 0)
        ozmirel_printf("newton: on from iteration %lld (errmax %3.2e, %3.2e %d iterations "
                       "before)\n",
                       itr + 1, errmax, ph->check_err, kNewtonWindow);
      return;
    }
  }
  ph->check_err = errmax;
  ph->check_itr = itr + kNewtonWindow;
}

// Newton iteration itr ended with errmax and dinf: mu and the hand-back.
void newton_judge(NewtonPhase* ph, AdmRun* a, SolverOpts* o, long long itr, const Measures& e,
                  double errmax) {
  ph->bad = errmax < ph->prev_err ? 0 : ph->bad + 1;
  ph->entry_outer += 1;
  // the outer step contracts by a factor that shrinks with mu: a slow one
  // asks for a smaller mu. With a Z the step is one pass of a two-block
  // alternation, which converges at any fixed mu but slows to a crawl as mu
  // falls (halving took theta-plus on G(60, 0.05) from 1 937 to 8 889
  // iterations): mu stays
  if (!a->Z && e.dinf > 0.5 * ph->prev_dinf) o->mu = std::fmax(o->mu * 0.5, o->mu_min);
  if (ph->bad >= 2) {
    newton_off(ph, a, itr, errmax);
    if (o->record > 0)
      ozmirel_printf("newton: off from iteration %lld: errmax did not fall\n", itr + 1);
  } else if (ph->w.hard && ph->entry_outer > 1) {
    // the semismooth Newton does not converge here (no strict complementarity,
    // a nearly singular Jacobian): first order, and a wait that doubles each
    // time. The first inner solve after the switch is exempt (it starts far).
    ph->stalled = true;
    newton_off(ph, a, itr, errmax);
    if (o->record > 0)
      ozmirel_printf("newton: off from iteration %lld: the inner solve stalled\n", itr + 1);
  } else if (a->Z && itr >= ph->window_itr) {
    const double rate = std::log(errmax / ph->window_err) / kNewtonWindow;
    if (!(rate < kNewtonZPays * std::fmin(ph->first_rate, 0.0))) {
      newton_off(ph, a, itr, errmax);
      if (o->record > 0)
        ozmirel_printf("newton: off from iteration %lld: slower than first order\n", itr + 1);
    } else {
      ph->window_itr = itr + kNewtonWindow;
      ph->window_err = errmax;
    }
  }
}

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
  const char* line = ops->iteration_line ? ops->iteration_line : kAdmIterationLine;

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
  long long next_bound_check = 0;
  long long bound_deadline = -1;  // set when errmax first reaches ftol
  double met_bound = 0.0;         // the bound of the check that ended the solve
  bool bound_known = false;
  a.accel = o->accel == 1;
  if (a.accel) anderson_alloc_in(&a.aw, n, Z ? m : 0, o->accel_mem, o->rho != 1.0, a.pw.Wwork);
  NewtonPhase ph;
  ph.usable = adm_newton_may_run(o, ops, n, m);
  ph.on = false;
  ph.check_itr = 0;
  ph.check_err = HUGE_VAL;
  ph.prev_err = ph.prev_dinf = HUGE_VAL;
  ph.bad = 0;
  ph.entry_outer = 0;
  ph.stalled = false;
  ph.offs = 0;
  ph.first_rate = 0.0;
  ph.window_itr = 0;
  ph.window_err = HUGE_VAL;
  ph.counts = NewtonCounts{0, 0, 0};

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
  if (o->start_scale == 1 && !warm) fit_start_scale(ops, ctx, n, m, a.ATy, a.r, a.AC, X);
  if (warm) adm_warm_start(ops, ctx, n, m, &k, o, y, S, Z, a.ATy, a.r);

  Measures e;
  e.pobj = ops->primal_objective(ctx, X);
  e.dobj = warm ? ops->dual_objective(ctx, y) : 0.0;
  e.gap = adm_relative_gap(e.pobj, e.dobj, k.gap_unit);
  ops->compute_AC(ctx, a.AC);
  if (ph.usable) newton_phase_alloc(&ph, &a);
  ops->primal_residual(ctx, X, a.r);
  e.pinf = (ops->residual_norm ? ops->residual_norm(ctx, a.r) : euclidean_norm(m, a.r)) / k.nb;
  e.dinf = warm ? dual_residual_norm(n, k.cost, a.ATy, Z, S, a.pw.work) / k.nc : 1.0;
  a.pw.posflag = 1;
  int nstag = 0;
  MuCounters counters = {0, 0, 0, 1.0};
  PenaltyState pstate;
  penalty_start(&pstate);
  double best = max3(e.gap, e.pinf, e.dinf);
  if (o->record > 0)
    ozmirel_printf(kAdmStartLine, ops->itr0, o->mu, e.pobj, e.dobj, e.gap, e.pinf, e.dinf, 0, 1);

  // ---- iteration --------------------------------------------------------------
  SolveExit exit = kExitMaxIter;
  SolveGuard guard;
  solve_guard_start(&guard, o);
  bool fit_pending = o->mu_fit > 0;
  long long itr = ops->itr0 + 1;  // wide: mxitr may be INT_MAX
  for (; itr <= o->mxitr; ++itr) {
    const double mu = o->mu;
    // a Newton iteration: one augmented Lagrangian step (y minimised), undone
    // when errmax grows; else (and where the eigen-solver fails) the
    // alternating step
    bool by_newton = false;
    SolveExit newton_stop = kExitOptimal;  // kept: the guard stopped the Newton step
    int neig = 0, flag_used = 1;
    double errmax = 0.0;
    if (ph.on) {
      newton_save(&ph, &a);
      const double gtol = std::fmax(kNewtonInner * ph.prev_err, kNewtonFloor * o->ftol);
      // with a Z: two blocks in turn, Z in closed form at the last (y, S),
      // then (y, S) minimised exactly at that Z, then the multiplier step
      if (Z) {
        update_Z(&a, mu);
        ph.w.Z = Z;
      }
      by_newton = newton_alm_step(&ph.w, ops, ctx, k.cost, k.nb, mu, gtol, o->record, itr,
                                  &guard, &newton_stop, y, a.ATy, S, X, &neig, &ph.counts);
      if (!by_newton && Z) newton_restore(&ph, &a);  // the Z before it
      if (by_newton) {
        e = measure(&a);
        errmax = max3(e.gap, e.pinf, e.dinf);
        if (!(errmax <= kNewtonRollback * ph.prev_err)) {
          if (o->record > 0)
            ozmirel_printf("newton: iteration %lld undone (errmax %3.2e after %3.2e)\n", itr,
                           errmax, ph.prev_err);
          newton_restore(&ph, &a);
          by_newton = false;
        }
      }
      if (!by_newton) newton_off(&ph, &a, itr, ph.prev_err);
    }
    if (!by_newton) {
      update_y(&a, mu);
      update_Z(&a, mu);
      flag_used = update_S_X(&a, o, mu, itr);
      neig = a.pw.neig;
      e = measure(&a);
      errmax = max3(e.gap, e.pinf, e.dinf);
    }
    if (o->record > 0)
      ozmirel_printf(line, (int)itr, mu, e.pobj, e.dobj, e.gap, e.pinf, e.dinf, neig,
                     flag_used, best, errmax, nstag, e.pinf / e.dinf);

    if (!measures_finite(e.pobj, e.dobj, e.gap, e.pinf, e.dinf)) {
      exit = kExitNumericalFailure;
      break;
    }

    // stopping and stagnation tests; the bound gets as many iterations again
    // as it took to reach ftol (at least kBoundWaitMin), then "optimal" comes
    // without it
    if (errmax <= o->ftol) {
      if (by_newton) next_bound_check = 0;  // a Newton iteration costs more than the check
      if (!bound_check || adm_bound_gap_met(ops, ctx, &k, y, Z, &bw, e.pobj, e.dobj,
                                            o->bound_tol, itr, warm ? 1 : 10,
                                            &next_bound_check, &met_bound)) {
        bound_known = bound_check;
        exit = kExitOptimal;
        break;
      }
      if (adm_bound_wait_over(itr, &bound_deadline)) {
        exit = kExitOptimal;
        break;
      }
    }
    if (adm_stagnation_step(o, ops, errmax, &best, &nstag)) {
      exit = kExitStagnated;
      break;
    }
    if (by_newton) {
      newton_judge(&ph, &a, o, itr, e, errmax);
    } else {
      update_mu(&a, o, e, &counters, &pstate);
      if (fit_pending && itr >= o->mu_fit && !ph.usable) {
        const double before = o->mu;
        fit_pending = !fit_mu(&a, o, errmax, &counters, &pstate);
        if (o->mu != before && o->record > 0)
          ozmirel_printf("mu_fit: mu %3.2e from iteration %lld\n", o->mu, itr + 1);
      }
      newton_watch(&ph, o, itr, errmax);
    }
    ph.prev_err = errmax;
    ph.prev_dinf = e.dinf;
    solve_guard_progress(&guard, itr, e.pobj, e.dobj, errmax, mu);
    if (newton_stop != kExitOptimal) {  // the guard's poll inside the Newton step
      exit = newton_stop;
      break;
    }
    if (solve_guard_stop(&guard, &exit)) break;
  }

  // ---- finish -----------------------------------------------------------------
  info->pobj = e.pobj;
  info->dobj = e.dobj;
  info->gap = e.gap;
  info->pinf = e.pinf;
  info->dinf = e.dinf;
  info->itr = (int)((exit == kExitMaxIter) ? itr - 1 : itr);
  info->exit = exit;
  // from the scaled multipliers; ATy is free now and serves as scratch
  info->has_bound = o->bound != 0;
  info->has_bound_met = bound_check;
  if (o->bound && !bound_check)  // its G and R: the projection's W and Wwork, free now
    bound_work_alloc_on(&bw, n, a.ATy, a.pw.W, a.pw.Wwork);
  if (bound_known)  // y and Z as the check saw them: the same bound
    info->bound = met_bound;
  else if (o->bound || bound_check)
    info->bound = adm_certified_bound_work(ops, ctx, &k, y, Z, &bw, nullptr);
  else
    info->bound = 0.0;
  if (o->bound && !bound_check) bound_work_free(&bw);
  info->bound_met =
      bound_check && adm_bound_agrees(&k, info->bound, e.pobj, e.dobj, o->bound_tol);
  info->has_newton = o->newton == 1;
  info->newton_outer = ph.counts.outer;
  info->newton_steps = ph.counts.steps;
  info->cg_steps = ph.counts.cg;
  if (ph.usable) newton_phase_free(&ph);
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
