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
  // ---- acceleration (absent or 0: the plain iteration) ----
  int accel;              // 0 none, 1 safeguarded Anderson acceleration
  int accel_mem;          // Anderson memory: past steps kept
};

// How the iteration ended.
enum SolveExit { kExitOptimal = 0, kExitStagnated = 1, kExitMaxIter = 2 };

struct SolveInfo {
  double pobj, dobj, gap, pinf, dinf;
  int itr;         // number of the last iteration performed
  SolveExit exit;
};

void solver_opts_defaults(SolverOpts* opts);

// "optimal", "stagnated" or "exceed max iteration".
const char* solve_exit_text(SolveExit exit);

// Field names of the info struct, in the order they are created.
extern const char* const kSolveInfoFields[7];

#endif
