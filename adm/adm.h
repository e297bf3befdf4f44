// The contract a problem family is written from: the ADM iteration shared by
// all solvers and the hook table (ProblemOps) through which a family plugs
// into it. The core's own parts sit in adm_core.h.
//
// The problem. A family poses  min <C, X>  s.t.  A(X) = b, X PSD (and X >= 0
// entrywise where it has a Z), with X n*n and A a linear map onto R^m. The
// iteration works on a scaled copy: the objective divided by sigma (C_s =
// C / sigma) and the rows of A (and b) chosen so that
//   A A^T = I                        (the y-step solves with A A^T; it is not formed)
//   <A(X), y> = <X, A^T(y)>          for every symmetric X and every y,
// which tests/unit/hook_contract.h checks on every table. <., .> on
// matrices is the trace inner product; A reads the upper triangle only.
//
// Memory. Every matrix argument is n*n, column-major, and only its upper
// triangle (i <= j) is read or meaningful unless said otherwise; every
// vector of "length m" has m entries. A hook writes only its outputs.
//
// Choosing the constants (setup hook):
//   sigma     the size of the posed cost, so that C_s has norm about 1: ||C||_F
//             (1 where C = 0) makes C and t C the same scaled problem (BIQ,
//             FAP, max-cut); a fixed number where the cost is fixed (theta:
//             n + 1). The objectives are reported times sigma.
//   nb        divisor of pinf = ||A(X) - b|| / nb: 1 + ||b|| in scaled units.
//   nc        divisor of dinf = ||A^T(y) (+ Z) + S - C_s||_F / nc: 1 + ||C_s||_F
//             (= 2 for a scaled cost of norm 1).
//   gap_unit  objective unit of the relative gap |p - d| / (gap_unit + |p| + |d|)
//             and of the bound test, in posed units: 1 where the cost has a
//             fixed scale, sigma where sigma is the size of a caller's cost
//             (which makes every stopping test invariant under scaling C).
//   cost      C_s: a constant matrix (every entry c: ScaledCost{c, nullptr}) or
//             a matrix the family owns (ScaledCost{0, Cs}).
// These choices changed iteration counts by 30-70% in experiments: a sigma
// that leaves C_s far from norm 1, or an nb/nc off by orders, makes pinf and
// dinf disagree in scale and the mu rule then pushes mu the wrong way.
//
// Strict feasibility. The iteration converges to a primal-dual pair only where
// the dual optimum is attained; pose the problem so that some positive
// definite X satisfies A(X) = b (Slater's condition; for a family with Z,
// one also positive in every entry the rows do not fix), and name that X in
// the family's header (theta: I/n; a unit diagonal: I). Without one the multipliers drift, errmax stalls well
// above ftol and the solve ends "stagnated" or "exceed max iteration": the
// minimum bisection, X PSD, diag X = 1, <J, X> = 0, forces X 1 = 0, so every
// feasible X is singular, and it stalled 7e-5 off after 8 043 iterations.
// The cure is to solve on the face the constraints leave: there X = V Y V^T
// with V (n*(n-1)) an orthonormal basis of the complement of the all-ones
// vector, Y PSD of order n-1 and diag(V Y V^T) = 1, which Y = n/(n-1) I
// satisfies strictly; the family then maps Y, S and y back. Where the face
// depends on the data, the front door reduces the data first (FAP:
// ozmirel.fap_reduce) and warns where it cannot.
//
// What hooks may do. A hook is a pure function of its arguments and the
// context: the core calls it on iterates and on other matrices alike (the
// start's scaling, the Newton phase's directions, the acceleration's
// extrapolations), any number of times and in any order after setup. Only
// setup writes to the context. No hook allocates, prints or fails: the
// iteration allocates nothing (bound_value, too, runs inside it under
// bound_tol), so every buffer a hook needs is allocated by the family's
// <name>_solve before adm_solve (ozmirel_calloc) and freed after it, and the
// data are checked before, by check_<name>_<what>, which returns a message.
//
// Order of calls in one adm_solve:
//   once     setup; under start_scale primal_residual and ystep_operator on
//            X0; on a warm start unscale_y and compute_ATy on scratch;
//            primal_objective (dual_objective on a warm start); compute_AC;
//            row_entries (when the Newton phase may run); primal_residual
//            and residual_norm on X0
//   each iteration  ystep_operator, correct_y, compute_ATy (the y-step);
//            the core's Z step, W and projection (S, then X); then
//            primal_objective, dual_objective, primal_residual, residual_norm
//            (the measures); under bound_tol, once errmax <= ftol, now and
//            then compute_ATy and bound_value on a copy of y
//   Newton   compute_ATy and primal_residual on directions, many per iteration
//   at the end  bound_value (option bound), unscale_y
//
// The hosts. A family's solve is one function <name>_solve on checked data,
// and its data checks are functions check_<name>_<what> returning null or a
// message: the plug-in's entry (problems/<name>/ozmirel_<name>_mex.cpp),
// the solver program (solve/run_solve.cpp) and the unit tests call the same
// pair, so one input gets one verdict and one answer everywhere. The entry
// checks what any host checks first (counts, full real doubles, sizes,
// finite values: matlab/mex_args.h), then the family's check, then reads the
// options, creates the outputs and calls <name>_solve. problems/_template/
// is a complete small family to start from; docs/adding_a_family.md walks
// through it, with family.txt's keys and sample.m's rules.
#ifndef OZMIREL_ADM_H
#define OZMIREL_ADM_H

#include "solver_opts.h"

// The scaled cost matrix C_s: a constant matrix (C null, every entry c) or a SymMat.
struct ScaledCost {
  double c;
  const double* C;
};

// Constants a family's setup hook produces (see the head of this file).
struct AdmConstants {
  double sigma;     // posed objective = sigma * scaled objective
  double nb;        // divisor of pinf: 1 + norm of b
  double nc;        // divisor of dinf
  ScaledCost cost;  // C_s, for the dual residual, W and Z
  double gap_unit;  // unit of the relative gap and the bound test; every setup sets it
};

// The hooks. Every one receives the family's context (ctx) first; all are
// required unless marked "may be null". Scaled units throughout, except
// where "posed" is said.
struct ProblemOps {
  // Number of the start point in the iteration count and the print lines
  // (0 for most; BIQ's interface numbers it 1, so mxitr - 1 iterations run).
  int itr0;
  // Third stagnation factor: the solve ends "stagnated" after
  // max_itr_stag_lev3 iterations without progress once errmax <= this times
  // ftol (1000; FAP 500).
  double stag_factor3;
  // printf format of one iteration line; it receives, in order: itr (int), mu,
  // pobj, dobj, gap, pinf, dinf, eigenpairs kept (int), their sign (int), best
  // errmax, errmax's change (doubles), the stagnation count (int) and pinf/dinf;
  // a format may end before the last (theta prints 12, BIQ all 13). Set it:
  // kAdmIterationLine or kAdmIterationLineRatio (tests/unit/hook_contract.h
  // requires it; the core reads null as kAdmIterationLine all the same).
  const char* iteration_line;
  // 1: the family has X >= 0 and a multiplier Z (n*n) of that constraint; the
  // core then forms Z = max(C_s - A^T(y) - S - mu X, 0) itself. 0: no Z.
  int has_Z;

  // Fills every field of k (sigma, nb, nc, cost, gap_unit) and any scaled
  // copy of the cost in ctx. Runs once, before anything else.
  void (*setup)(void* ctx, AdmConstants* k);
  // AC (length m, out) = A(C_s).
  void (*compute_AC)(void* ctx, double* AC);
  // r (length m, out) = A(X) - b.
  void (*primal_residual)(void* ctx, const double* X, double* r);
  // The norm of r (length m) in pinf; may be null: the 2-norm.
  double (*residual_norm)(void* ctx, const double* r);
  // v (length m, out) = A(S + Z); Z is null when has_Z is 0. The y-step is
  // y = A(C_s) - A(S + Z) - mu r, the exact minimiser because A A^T = I.
  void (*ystep_operator)(void* ctx, const double* S, const double* Z, double* v);
  // Adjusts y (length m, in/out) after the y-step; may be null: none.
  void (*correct_y)(void* ctx, double* y);
  // ATy (n*n, in/out) = A^T(y). It must write only the entries A^T can make
  // nonzero (the same set for every y): the buffer is zeroed once, before the
  // first call, and the rest of its upper triangle must stay 0.
  void (*compute_ATy)(void* ctx, const double* y, double* ATy);
  // For each row p of A: pos[p] (out) = i + n*j (i <= j) and coef[p] (out) with
  // A(X)_p = coef[p] * X(i,j) when the row reads one entry of X, pos[p] = -1
  // when it reads several. May be null: the Newton phase's conjugate
  // gradients then run without a preconditioner.
  void (*row_entries)(void* ctx, long* pos, double* coef);
  // Posed objectives: sigma <C_s, X> and sigma b'y.
  double (*primal_objective)(void* ctx, const double* X);
  double (*dual_objective)(void* ctx, const double* y);
  // y (length m, in/out) from scaled units to the posed rows' multipliers
  // (sigma, and each row's normalising factor).
  void (*unscale_y)(void* ctx, double* y);

  // ---- certified bound (option `bound`; may be null: the family offers none) ----
  // Reads M = A^T(y) (n*n upper triangle, scaled units, as compute_ATy wrote it)
  // and returns a lower bound on <M, X> over every feasible X (b'y where all rows
  // are equalities); *err (out) bounds the rounding of that value and of
  // forming C_s from the caller's data, *trace (out) a T with tr X <= T for
  // every feasible X. An entry whose sign the bound cannot use (a negative
  // multiplier of an inequality row) is set to 0 in M, which moves it into the
  // dual slack C_s - M - Z. A family with Z has X >= 0.
  double (*bound_value)(void* ctx, double* M, double* err, double* trace);
};

// The iteration line of the first 12 values (theta's, max-cut's), and of all
// 13 with pinf/dinf last (BIQ's, FAP's).
extern const char* const kAdmIterationLine;
extern const char* const kAdmIterationLineRatio;

// For a setup hook whose sigma is the size of the caller's cost: *norm (out) =
// ||C||_F over count entries, Cs (count, out; may be C itself) = C / sigma,
// and sigma (returned) = *norm, or 1 when C = 0.
double adm_scale_cost(long count, const double* C, double* Cs, double* norm);

// Runs one solve. X (n*n, in/out) holds the starting matrix; S, y (m) and Z
// (n*n, or null for a family without Z) are outputs. On return S and Z are
// un-scaled by sigma, X, S and Z are symmetric, y un-scaled by the family,
// and info is filled. opts->mu is adapted. n >= 1, m >= 1, n*n within int.
void adm_solve(const ProblemOps* ops, void* ctx, int n, int m, SolverOpts* opts, double* X,
               double* S, double* y, double* Z, SolveInfo* info);

#endif
