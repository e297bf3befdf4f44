// Option record and result record shared by the solvers.
#ifndef OZMIREL_SOLVER_OPTS_H
#define OZMIREL_SOLVER_OPTS_H

// One field per row of options.def (name, type, default, range and meaning
// there), in the order of its rows, then the warm-start arrays.
struct SolverOpts {
#define OZMIREL_OPTION(name, type, default_value, allowed, help) type name;
#include "options.def"
  // ---- warm start (absent: y, S and Z start at zero) ----
  const double* y0;       // m: starting y in posed units (as returned); null: zero
  const double* S0;       // n*n: starting S in posed units; null: zero
  const double* Z0;       // n*n: starting Z in posed units (families with Z); null: zero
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
