// The ADM iteration as one loop over a matrix backend: step (y, Z, S and X),
// measure, stop, adapt mu. Where the n*n matrices live is the backend's
// business: the one-process solve (adm.cpp) keeps them dense in this
// process, the distributed solve (dist/) block-cyclic across MPI ranks. The
// loop owns the print lines, the stopping tests and mu updates (adm_stop.h),
// the guard (interrupt, max_time) and the hand-over to a second-order phase
// where the backend has one. Core-internal: families do not include it.
#ifndef OZMIREL_ADM_LOOP_H
#define OZMIREL_ADM_LOOP_H

#include "adm_stop.h"
#include "solve_guard.h"

struct Measures {
  double pobj, dobj, gap, pinf, dinf;
};

// The steps of one iteration where the matrices live; run is the backend's
// state, passed first. A step that is collective (the distributed backend's)
// is called on every rank in the same order, with the same scalars.
struct AdmBackend {
  void* run;
  bool root;  // this process prints and keeps the guard's clock (rank 0)
  // Dual step: y = A(C_s) - A(S (+ Z)) - mu r, the family's correction, A^T(y).
  void (*update_y)(void* run, double mu);
  // Nonnegativity step: Z = max(C_s - A^T(y) - S - mu X, 0) (nothing without Z).
  void (*update_Z)(void* run, double mu);
  // Projection step: S = V+ and X from the primal step (extrapolated under
  // accel). Returns the posflag used; *neig (out): eigenpairs the projection kept.
  int (*update_S_X)(void* run, const SolverOpts* o, double mu, long long itr, int* neig);
  // pobj, dobj, the relative gap, pinf (A(X) - b kept for the next dual step), dinf.
  Measures (*measure)(void* run);
  // The dual residual the mu rule sees (under accel without the jump of the
  // last extrapolation), from this iteration's measures.
  double (*mu_rule_dinf)(void* run, const Measures& e);
  // |X|_F^2 and |S|_F^2 in scaled units (added to *xx, *ss), for option mu_fit.
  void (*frobenius_norms)(void* run, double* xx, double* ss);
  // Under bound_tol, at an iteration whose errmax reached ftol: whether the
  // certified bound agrees with pobj and dobj; checks before *next_check
  // (in/out) return false at once, a failed one moves it on.
  bool (*bound_met)(void* run, double pobj, double dobj, long long itr, long long* next_check);
  // The guard's verdict after an iteration (the interrupt, max_time): true
  // and *exit set when the solve ends; the same answer on every process.
  bool (*guard_stop)(void* run, const SolveGuard* guard, SolveExit* exit);

  // The second-order phase (option newton); null where the backend has none.
  // newton_on: whether this iteration steps by Newton. newton_iteration: one
  // Newton iteration that is kept (*e, *errmax measured), or false with the
  // iterate as before (the alternating step then runs); *stop (in/out) the
  // guard's exit when it stopped the step. newton_judge after a kept Newton
  // iteration, newton_watch after a first-order one; newton_mark records the
  // iteration's errmax and dinf for the next judgement.
  bool (*newton_on)(void* run);
  bool (*newton_iteration)(void* run, const SolverOpts* o, double mu, long long itr,
                           const SolveGuard* guard, SolveExit* stop, int* neig, Measures* e,
                           double* errmax);
  void (*newton_judge)(void* run, SolverOpts* o, long long itr, const Measures& e, double errmax);
  void (*newton_watch)(void* run, const SolverOpts* o, long long itr, double errmax);
  void (*newton_mark)(void* run, double errmax, double dinf);
};

// What the loop leaves for the finish.
struct AdmLoopResult {
  Measures e;               // the last iteration's measures (the start's when none ran)
  SolveExit exit;
  int itr;                  // iterations made, counted from itr0
  long long projections;    // first-order iterations (each one projection)
  bool bound_agreed;        // ended because the certified bound agreed (bound_tol)
};

// Prints the start line (e0: the start point's measures), then iterates from
// ops->itr0 + 1 to o->mxitr until a stop. o (in/out): mu moves. Allocates nothing.
void adm_iterate(const AdmBackend* b, const ProblemOps* ops, SolverOpts* o, int n, int m,
                 const Measures& e0, AdmLoopResult* out);

// info's measures, itr, exit and projections from the loop's result.
void adm_loop_info(const AdmLoopResult* r, SolveInfo* info);

#endif
