// The ADM iteration shared by all solvers and the hook table through which a
// problem family plugs into it.
//
// The iteration never knows a family: it sees one through ProblemOps, a table of
// function pointers that each receive the family's context first. It owns the
// measures, the print lines, the stopping and stagnation tests, the mu rule and
// the finishing of the outputs; it allocates its work memory once, before the
// first iteration, and releases it before it returns.
#ifndef OZMIREL_ADM_H
#define OZMIREL_ADM_H

#include "solver_opts.h"

// The scaled cost matrix C_s: a constant matrix (C null, every entry c) or a SymMat.
struct ScaledCost {
  double c;
  const double* C;
};

// Constants a family's setup hook produces.
struct AdmConstants {
  double sigma;     // posed objective = sigma * scaled objective
  double nb;        // divisor of pinf: 1 + norm of b
  double nc;        // divisor of dinf
  ScaledCost cost;  // C_s, for the dual residual
  // Objective unit of the relative gap |p - d| / (gap_unit + |p| + |d|) and of
  // the bound test, in posed units. 1 (the core's default) where the cost has a
  // fixed scale; sigma where sigma is the size of a caller's cost, which makes
  // every stopping test invariant under scaling C.
  double gap_unit;
};

struct ProblemOps {
  int itr0;                    // number of the start point (BIQ: 1)
  double stag_factor3;         // third stagnation factor (FAP: 500)
  const char* iteration_line;  // printf format; receives the 13 values of the line
  void (*setup)(void* ctx, AdmConstants* k);
  void (*compute_AC)(void* ctx, double* AC);                         // A(C_s), m
  void (*primal_residual)(void* ctx, const double* X, double* r);    // A(X) - b
  double (*residual_norm)(void* ctx, const double* r);               // null: 2-norm
  void (*ystep_operator)(void* ctx, const double* S, const double* Z, double* v);
  void (*correct_y)(void* ctx, double* y);                           // null: none
  void (*compute_ATy)(void* ctx, const double* y, double* ATy);
  // null: the family has no Z. Z = max(C_s - ATy - S - mu X, 0).
  void (*nonneg_step)(void* ctx, const double* ATy, const double* S, double mu, const double* X,
                      double* Z);
  // W = Wwork = V = C_s - ATy (- Z) - mu X when posflag is 1, -V when it is 0.
  void (*compute_W)(void* ctx, const double* ATy, const double* Z, double mu, const double* X,
                    double* W, double* Wwork, int posflag);
  double (*primal_objective)(void* ctx, const double* X);            // posed pobj
  double (*dual_objective)(void* ctx, const double* y);              // posed dobj
  void (*unscale_y)(void* ctx, double* y);

  // ---- certified bound (option `bound`; null: the family offers none) ----
  // Reads M = A^T(y) (n*n upper triangle, scaled units, as compute_ATy wrote it)
  // and returns a lower bound on <M, X> over every feasible X (b'y where all rows
  // are equalities); *err (out) bounds the rounding of that value, *trace (out)
  // a T with tr X <= T for every feasible X. An entry whose sign the bound cannot
  // use (a negative multiplier of an inequality row) is set to 0 in M, which
  // moves it into the dual slack C_s - M - Z. A family with Z has X >= 0.
  double (*bound_value)(void* ctx, double* M, double* err, double* trace);
};

// Runs one solve. X (n*n, in/out) holds the starting matrix; S, y (m) and Z
// (n*n, or null for a family without nonneg_step) are outputs. On return S and Z
// are un-scaled by sigma, X, S and Z are symmetric, y un-scaled by the family,
// and info is filled. opts->mu is adapted. n >= 1, m >= 1, n*n within int.
void adm_solve(const ProblemOps* ops, void* ctx, int n, int m, SolverOpts* opts, double* X,
               double* S, double* y, double* Z, SolveInfo* info);

// Consecutive iterations asking for a smaller, resp. larger mu.
struct MuCounters {
  int dec, inc;
};
// The mu rule on ratio = pinf / dinf: a decrease multiplies by rmu (floored at
// mu_min), an increase divides (capped at mu_max), once a counter exceeds max_mu_itr.
void adm_adapt_mu(SolverOpts* opts, double ratio, MuCounters* counters);

// Upper-triangle passes the families' hooks share (Z may be null).
void form_W(int n, ScaledCost C, const double* ATy, const double* Z, double mu, const double* X,
            double* W, double* Wwork, int posflag);
void form_nonneg_Z(int n, ScaledCost C, const double* ATy, const double* S, double mu,
                   const double* X, double* Z);
// Frobenius norm of ATy (+ Z) + S - C_s from the upper triangle, summed row by
// row; scratch (8n doubles, contents not kept) lets it read memory contiguously.
double dual_residual_norm(int n, ScaledCost C, const double* ATy, const double* Z,
                          const double* S, double* scratch);

#endif
