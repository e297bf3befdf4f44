// The iteration's own mu rule (rule 0 of mu_rule) and the fit of mu to the
// iterates' scale (option mu_fit); declared in adm_core.h.
#include "adm_core.h"

#include <cmath>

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
