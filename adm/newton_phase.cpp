#include "newton_phase.h"

#include <algorithm>
#include <cmath>

#include "adm_core.h"
#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_util.h"

// The phase serves problems with m at most this share of n(n+1)/2: with more
// rows (dense graphs) each CG product costs about as much as a first-order
// iteration and the first-order iteration converges faster in time.
static const double kNewtonDensity = 0.2;
bool adm_newton_may_run(const SolverOpts* o, const ProblemOps* ops, int n, int m) {
  return o->newton == 1 && !ops->correct_y && m <= kNewtonDensity * 0.5 * n * (n + 1.0);
}

namespace {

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
// Where the phase is judged by work (many rows): the window of work in
// dsyevd(n)-equivalents (first-order iterations) over which its progress is
// measured, and the most one inner solve may spend.
const double kNewtonWorkWindow = 100.0;
// There a Newton iteration costs 50 to 300 first-order ones, so the phase can
// only pay where the first-order iteration needs thousands: it waits this
// many iterations (from iteration 50 G(200, 0.9) took 346 iterations instead
// of 281 and five times the time; from 500 DSJC125.1's complement lost its
// gain, 36 331 iterations against 5 402 from 200)
const long long kNewtonWorkStart = 200;
// and only while the first-order iteration's rate over the longer run
// (slow_since_mark) says it needs more than this many iterations still
// (G(400, 0.9), 268 iterations, took 4 times as long with the phase on from
// iteration 200).
const double kNewtonWorkAhead = 1000.0;
const double kNewtonInnerWork = 150.0;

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

}  // namespace

void newton_phase_start(NewtonPhase* ph, const SolverOpts* o, const ProblemOps* ops, int n, int m) {
  ph->usable = o->newton == 1 && !ops->correct_y;
  ph->by_work = ph->usable && !adm_newton_may_run(o, ops, n, m);
  ph->allocated = false;
  ph->window_work = 0.0;
  ph->mark_itr[0] = ph->mark_itr[1] = 0;
  ph->mark_err[0] = ph->mark_err[1] = HUGE_VAL;
  ph->on = false;
  ph->check_itr = 0;
  ph->check_err = HUGE_VAL;
  ph->prev_err = ph->prev_dinf = HUGE_VAL;
  ph->bad = 0;
  ph->entry_outer = 0;
  ph->stalled = false;
  ph->offs = 0;
  ph->first_rate = 0.0;
  ph->window_itr = 0;
  ph->window_err = HUGE_VAL;
  ph->counts = NewtonCounts{0, 0, 0};
}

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
  if (ph->by_work) ph->w.work_cap = kNewtonInnerWork;
  ph->allocated = true;
}

void newton_phase_free(NewtonPhase* ph) {
  if (!ph->allocated) return;
  ozmirel_free(ph->r);
  ozmirel_free(ph->y);
  ozmirel_free(ph->Z);
  if (ph->own_XS) {
    ozmirel_free(ph->S);
    ozmirel_free(ph->X);
  }
  newton_free(&ph->w);
}

bool newton_phase_step(NewtonPhase* ph, AdmRun* a, const SolverOpts* o, double mu,
                       long long itr, const SolveGuard* guard, SolveExit* stop, int* neig) {
  newton_save(ph, a);
  const double gtol = std::fmax(kNewtonInner * ph->prev_err, kNewtonFloor * o->ftol);
  // with a Z: two blocks in turn, Z in closed form at the last (y, S),
  // then (y, S) minimised exactly at that Z, then the multiplier step
  if (a->Z) {
    form_nonneg_Z(a->n, a->k.cost, a->ATy, a->S, mu, a->X, a->Z);
    ph->w.Z = a->Z;
  }
  const bool ok = newton_alm_step(&ph->w, a->ops, a->ctx, a->k.cost, a->k.nb, mu, gtol, o->record,
                                  itr, guard, stop, a->y, a->ATy, a->S, a->X, neig, &ph->counts);
  if (!ok && a->Z) newton_restore(ph, a);  // the Z before it
  return ok;
}

bool newton_phase_keeps(NewtonPhase* ph, AdmRun* a, const SolverOpts* o, long long itr,
                        double errmax) {
  if (errmax <= kNewtonRollback * ph->prev_err) return true;
  if (o->record > 0)
    ozmirel_printf("newton: iteration %lld undone (errmax %3.2e after %3.2e)\n", itr, errmax,
                   ph->prev_err);
  newton_restore(ph, a);
  return false;
}

// Back to first-order steps; progress is judged again after two windows.
void newton_off(NewtonPhase* ph, AdmRun* a, long long itr, double errmax) {
  ph->on = false;
  ph->check_err = errmax;
  long long wait = 2 * kNewtonWindow;
  if (a->Z || ph->stalled || ph->by_work) wait <<= (ph->offs < 20 ? ph->offs : 20);
  ph->offs += 1;
  ph->check_itr = itr + wait;
  if (a->accel) anderson_restart(&a->aw);
}

// First-order iteration itr ended with errmax: turn the phase on when slow.
// Under by_work: whether the first-order iteration, at its rate since the
// mark before the last (at a power of two, at most half of itr), still needs
// more than kNewtonWorkAhead iterations; errmax not falling since then counts
// as needing them.
bool slow_since_mark(const NewtonPhase* ph, const SolverOpts* o, long long itr, double errmax) {
  if (ph->mark_itr[0] <= 0 || itr <= ph->mark_itr[0]) return false;
  const double rate = std::log(errmax / ph->mark_err[0]) / (double)(itr - ph->mark_itr[0]);
  return !(rate < 0) || std::log(o->ftol / errmax) / rate > kNewtonWorkAhead;
}

void newton_watch(NewtonPhase* ph, AdmRun* a, const SolverOpts* o, long long itr, double errmax) {
  if (ph->by_work && itr >= 64 && (itr & (itr - 1)) == 0) {
    ph->mark_itr[0] = ph->mark_itr[1];
    ph->mark_err[0] = ph->mark_err[1];
    ph->mark_itr[1] = itr;
    ph->mark_err[1] = errmax;
  }
  if (!ph->usable || itr < ph->check_itr) return;
  const long long start = ph->by_work ? std::max<long long>(o->newton_start, kNewtonWorkStart)
                                      : o->newton_start;
  if (itr >= start && ph->check_err < HUGE_VAL && errmax > o->ftol) {
    const double rate = errmax / ph->check_err;  // over the last window
    const double ahead =
        rate < 1 ? kNewtonWindow * std::log(o->ftol / errmax) / std::log(rate) : HUGE_VAL;
    if (ahead > kNewtonAhead && (!ph->by_work || slow_since_mark(ph, o, itr, errmax))) {
      ph->on = true;
      ph->bad = 0;
      ph->entry_outer = 0;
      ph->first_rate = std::log(rate) / kNewtonWindow;
      ph->window_itr = itr + kNewtonWindow;
      ph->window_err = errmax;
      if (!ph->allocated) newton_phase_alloc(ph, a);
      ph->window_work = ph->w.work_done;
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
  // iterations): mu stays. Under by_work mu stays after a hard inner solve too:
  // the next one at half mu stalled on the clique complements
  if (!a->Z && e.dinf > 0.5 * ph->prev_dinf && !(ph->by_work && ph->w.hard))
    o->mu = std::fmax(o->mu * 0.5, o->mu_min);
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
  } else if (ph->by_work) {
    // log(errmax) per unit of work (a first-order iteration is one) at least
    // as fast as the first-order iteration before the phase, over windows of
    // kNewtonWorkWindow, else back to it. The window starts after the first
    // Newton iteration, whose inner solve starts far from its minimiser.
    const double spent = ph->w.work_done - ph->window_work;
    if (ph->entry_outer == 1) {
      ph->window_work = ph->w.work_done;
      ph->window_err = errmax;
    } else if (spent >= kNewtonWorkWindow) {
      const double rate = std::log(errmax / ph->window_err) / spent;
      if (!(rate < std::fmin(ph->first_rate, 0.0))) {
        newton_off(ph, a, itr, errmax);
        if (o->record > 0)
          ozmirel_printf("newton: off from iteration %lld: slower than first order per unit "
                         "of work\n",
                         itr + 1);
      } else {
        ph->window_work = ph->w.work_done;
        ph->window_err = errmax;
      }
    }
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
