// The Newton phase's controller (option newton): when the ADM iteration
// switches to augmented Lagrangian steps whose dual variable is minimised by
// the semismooth Newton-CG (newton.h), how a Newton iteration is undone when
// it does harm, how mu moves in the phase and when it hands back to the
// alternating step. adm_solve calls it; it never calls back into adm.cpp.
#ifndef OZMIREL_NEWTON_PHASE_H
#define OZMIREL_NEWTON_PHASE_H

#include "adm_run.h"
#include "newton.h"
#include "solve_guard.h"

struct NewtonPhase {
  bool usable;          // newton 1 and no correction of y
  bool by_work;         // many rows (beyond adm_newton_may_run): the phase is judged by
                        // its progress per unit of work and takes its memory when
                        // it first turns on
  bool allocated;       // newton_phase_alloc done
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
  double window_work;   // by_work: the phase's work (w.work_done) at its start
  long long mark_itr[2];  // by_work: the last two first-order iterations at a power
  double mark_err[2];     // of two (from 64) and their errmax, the older first
  NewtonCounts counts;
  NewtonWork w;
  // the state before a Newton iteration, for the rollback: X, S (and Z) as
  // packed upper triangles (the iteration reads no other entry)
  double *X, *S, *Z, *y, *r;
  bool own_XS;
};

// ph (out) before the first iteration: off; usable under newton 1 without a
// correction of y, by_work where adm_newton_may_run says no (many rows).
void newton_phase_start(NewtonPhase* ph, const SolverOpts* o, const ProblemOps* ops, int n, int m);
// Work memory of a usable phase, after the family's setup (partly lent by a's
// projection and acceleration buffers, free while the phase runs); freed by
// newton_phase_free.
void newton_phase_alloc(NewtonPhase* ph, AdmRun* a);
void newton_phase_free(NewtonPhase* ph);
// One Newton iteration itr at mu (phase on): saves the iterate, takes Z in
// closed form where the family has one, then one augmented Lagrangian step.
// False (the iterate as before) when the step could not be made; *neig (out)
// the kept eigenpairs; *stop (in/out) the guard's exit when it stopped the step.
bool newton_phase_step(NewtonPhase* ph, AdmRun* a, const SolverOpts* o, double mu,
                       long long itr, const SolveGuard* guard, SolveExit* stop, int* neig);
// After a Newton iteration measured errmax: false (the saved iterate back)
// when errmax grew past the rollback factor.
bool newton_phase_keeps(NewtonPhase* ph, AdmRun* a, const SolverOpts* o, long long itr,
                        double errmax);
// Back to first-order steps from iteration itr, errmax the last one kept.
void newton_off(NewtonPhase* ph, AdmRun* a, long long itr, double errmax);
// First-order iteration itr ended with errmax: turns the phase on when slow
// (and takes its memory then, under by_work).
void newton_watch(NewtonPhase* ph, AdmRun* a, const SolverOpts* o, long long itr, double errmax);
// Newton iteration itr ended with measures e and errmax: mu and the hand-back.
void newton_judge(NewtonPhase* ph, AdmRun* a, SolverOpts* o, long long itr, const Measures& e,
                  double errmax);

#endif
