// Penalty rules of our own for the iteration's mu, selected by
// SolverOpts::mu_rule. Rule 0 is the iteration's own rule (adm_adapt_mu in
// adm.h) and never reaches this unit.
//
// Rule 1, smoothed log balance with hysteresis: s follows log(pinf/dinf) as an
// exponential average with weight mu_smooth. mu moves only when s lies outside
// [log(mu_target) - log(mu_band), log(mu_target) + log(mu_band)] and at least
// mu_wait iterations have passed since the last move; it then moves by the
// factor exp(s - log(mu_target)), limited to [rmu, 1/rmu] and to
// [mu_min, mu_max]. Since pinf/dinf falls roughly like 1/mu, s is shifted by
// the log of the factor applied, so the average does not ask again for a move
// the iterates have not had time to show. Near a solution pinf/dinf settles at
// a value of its own that mu hardly changes; the band lets mu settle there, and
// every move it saves is a restart of the slow mode saved.
#ifndef OZMIREL_PENALTY_H
#define OZMIREL_PENALTY_H

#include "solver_opts.h"

struct PenaltyState {
  double s;    // smoothed log(pinf / dinf)
  int since;   // iterations since mu last moved (or since the start)
  int primed;  // s holds a value
};

// Starts the state of one solve (out).
void penalty_start(PenaltyState* state);

// One adaptation after an iteration's measures. opts (in/out): its mu may
// change, the other fields are read. pinf, dinf (in): this iteration's measures;
// a ratio that is not finite and positive leaves s as it was.
void penalty_adapt(SolverOpts* opts, double pinf, double dinf, PenaltyState* state);

#endif
