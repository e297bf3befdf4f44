// Option record and result record shared by the four solvers.
#ifndef OZMIREL_SOLVER_OPTS_H
#define OZMIREL_SOLVER_OPTS_H

struct SolverOpts {
  int record;             // print level: > 0 lines per iteration, > 9 header too
  int mxitr;              // iteration limit (the counter's last value)
  int max_mu_itr;         // mu moves when a direction counter exceeds this
  double mu;              // penalty parameter, adapted by the iteration
  double rmu;             // decrease multiplies mu by rmu, increase divides
  double mu_min;          // floor after a decrease
  double mu_max;          // ceiling after an increase
  double ftol;            // optimality tolerance on max(gap, pinf, dinf)
  double rho;             // over-relaxation of the primal step
  int max_itr_stag_lev1;  // stagnation counts of the three levels
  int max_itr_stag_lev2;
  int max_itr_stag_lev3;
  double delta_mu_l;      // pinf/dinf at or below: drive mu down
  double delta_mu_u;      // pinf/dinf above: drive mu up
  // ---- settling of mu (absent: 1, the rule above as it is)
  double mu_settle;       // >= 1: each reversal of mu's direction multiplies the
                          // patience (max_mu_itr + 1) by this factor
  // ---- time limit
  double max_time;        // wall seconds of the iteration; infinite (absent): no limit
  // ---- progress lines
  double progress;        // seconds between two labelled progress lines; 0 (absent): none

  // ---- certified bound ----
  int bound;              // 1: info carries a certified lower bound (0: none)
  double bound_tol;       // > 0: "optimal" also needs that bound within bound_tol of pobj
                          // and dobj, relative (0: the optimality test alone)

  // ---- penalty rules of our own (adm/penalty.h); absent: mu_rule 0 ----
  int mu_rule;            // 0: the rule above; 1: smoothed log balance
  double mu_target;       // rule 1: pinf/dinf aimed at
  double mu_band;         // rule 1: no move while within this factor of mu_target
  int mu_wait;            // rule 1: iterations between two moves, at least
  double mu_smooth;       // rule 1: weight of the newest log ratio in the average

  // Projection route (ProjRoute): 0 windowed dsyevx, 1 full dsyevd, 2 automatic,
  // 3 block subspace route for few kept eigenpairs, windowed where it cannot serve,
  // 4 partial (dsytrd, dstedc, the kept vectors taken back).
  int proj;
  // ---- acceleration (absent or 0: the plain iteration) ----
  int accel;              // 0 none, 1 safeguarded Anderson acceleration
  int accel_mem;          // Anderson memory: past steps kept
  // ---- warm start (absent: y, S and Z start at zero) ----
  const double* y0;       // m: starting y in posed units (as returned); null: zero
  const double* S0;       // n*n: starting S in posed units; null: zero
  const double* Z0;       // n*n: starting Z in posed units (families with Z); null: zero
  int report_mu;          // 1: the result struct gets the last mu as field `mu`
  // ---- second-order phase (adm/newton.h; absent or 0: first order only) ----
  int newton;             // 1: semismooth Newton steps where first-order progress slows
  int newton_start;       // first iteration at which the progress is judged (50)
  // ---- mu fitted to the iterates' scale (absent or 0: mu as given) ----
  int mu_fit;             // > 0: from this iteration on, once, mu = |S|_F / |X|_F
                          // (adm_core.h: adm_fit_mu); not where the Newton phase may run
  // ---- start (absent or 0: X0 as given) ----
  int start_scale;        // 1: X0 times the factor that fits A(X0) to b best
};

// How the iteration ended.
enum SolveExit {
  kExitOptimal = 0,
  kExitStagnated = 1,
  kExitMaxIter = 2,
  kExitNumericalFailure = 3,  // a measure became NaN or infinite
  kExitInterrupted = 4,       // the host's interrupt (Ctrl-C)
  kExitTimeLimit = 5,         // max_time reached
};

struct SolveInfo {
  double pobj, dobj, gap, pinf, dinf;
  int itr;         // number of the last iteration performed
  SolveExit exit;
  int has_bound;   // set when opts.bound is 1: the result struct gets `bound`
  double bound;    // certified lower bound on the posed optimal value
  // Set when opts.bound_tol > 0: the result struct gets `bound_met`, 1 when the
  // certified bound of the returned multipliers agrees within bound_tol.
  int has_bound_met;
  int bound_met;
  // Set when opts.newton is 1: the result struct gets the Newton phase's counts.
  int has_newton;
  int newton_outer;  // iterations stepped by Newton
  int newton_steps;  // Newton steps within them
  int cg_steps;      // conjugate gradient steps within those
  // Where the work went, also with has_newton: the first-order iterations'
  // projections and the whole solve's work in dsyevd(n)-equivalents of one
  // thread (a projection counts 1; newton.h: newton_cg_cost for the rest)
  long long projections;
  double dsyevd_equivalents;
};

void solver_opts_defaults(SolverOpts* opts);

// "optimal", "stagnated", "exceed max iteration", "numerical failure",
// "interrupted" or "time limit".
const char* solve_exit_text(SolveExit exit);

// Field names of the info struct, in the order they are created; "bound" only
// when has_bound is set, "bound_met" only when has_bound_met is, the last five
// only when has_newton is.
extern const char* const kSolveInfoFields[14];

#endif
