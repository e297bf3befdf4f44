/*
 * Steers mu from a smoothed log of pinf/dinf. penalty_start clears the state before a solve; each
 * penalty_adapt call then updates the average and may write a new mu into the options record.
 */
#include "penalty.h"

#include <cmath>

void penalty_start(PenaltyState* st) {
  st->s = 0.0;
  st->since = 0;
  st->primed = 0;
}

void penalty_adapt(SolverOpts* o, double pinf, double dinf, PenaltyState* st) {
  ++st->since;
  const double ratio = pinf / dinf;
  if (!(ratio > 0 && std::isfinite(ratio))) return;
  const double l = std::log(ratio);
  if (st->primed) {
    st->s += o->mu_smooth * (l - st->s);
  } else {
    st->s = l;
    st->primed = 1;
  }
  if (st->since < o->mu_wait) return;
  const double off = st->s - std::log(o->mu_target);
  if (std::fabs(off) <= std::log(o->mu_band)) return;
  // pinf above its share: a larger mu weighs the primal residual more.
  const double most = std::fabs(std::log(o->rmu));
  const double step = std::fmax(-most, std::fmin(most, off));
  const double mu = std::fmin(o->mu_max, std::fmax(o->mu_min, o->mu * std::exp(step)));
  if (mu == o->mu) return;
  // Uses the factor left after clamping: if mu doubles, s drops by log 2, about 0.69.
  st->s -= std::log(mu / o->mu);
  o->mu = mu;
  st->since = 0;
}
