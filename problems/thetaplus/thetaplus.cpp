/*
 * Supplies what theta-plus changes in the theta solve: a dual step that applies A to S + Z instead
 * of S alone, the flag for Z and a wider iteration line. The resulting table goes to
 * theta_family_solve, which builds the context the hooks receive.
 */
#include "thetaplus.h"

#include "../../kernel/ozmirel_host.h"

#include <cmath>


namespace thetaplus {

void ComputeASZ(int n, int m, const double* S, const double* Z, const int* idx, double* r) {
  // An edge row holds 1/sqrt2 at both (u,v) and (v,u), so a symmetric matrix gives 2/sqrt2 = sqrt2
  // times one entry. With m = 1 the loop is empty and r[0] is the trace row.
  for (int k = 0; k < m - 1; ++k) r[k] = (S[idx[k]] + Z[idx[k]]) * theta::kSqrt2;
  double tr = 0.0;
  for (int i = 0; i < n; ++i) {
    const long d = i + (long)n * i;
    tr += S[d] + Z[d];
  }
  r[m - 1] = tr / std::sqrt((double)n);
}

}  // namespace thetaplus

// ---- hooks: theta's, except the dual step and Z ----------------------------------------
namespace {

void tp_ystep(void* ctx, const double* S, const double* Z, double* v) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  thetaplus::ComputeASZ(t->n, t->m, S, Z, t->idx, v);
}

// theta's table with Z (X >= 0) and its y-step; theta's bound holds (tr X = 1,
// Z >= 0 pairs with X >= 0)
ProblemOps thetaplus_ops() {
  // Hooks not replaced here stay theta's and expect a ThetaCtx, so tp_ystep must read the same
  // context type.
  ProblemOps o = theta_hooks::theta_ops();
  o.iteration_line =
      "%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d) (%3.2e,   %+3.2e)  %4d"
      "   %3.2e\n";
  o.has_Z = 1;
  o.ystep_operator = tp_ystep;
  return o;
}

}  // namespace

const ProblemOps kThetaPlusOps = thetaplus_ops();

void thetaplus_print_settings(const SolverOpts* opts) {
  if (opts->record > 9)
    ozmirel_printf("mxitr: %d, ftol: %3.2e,  mu: %3.2e, rmu: %3.2e, mu_min: %3.2e\n", opts->mxitr,
                   opts->ftol, opts->mu, opts->rmu, opts->mu_min);
}

void thetaplus_solve(int n, int m, const double* E, SolverOpts* opts, double* X, double* S,
                     double* y, double* Z, SolveInfo* info) {
  theta_family_solve(&kThetaPlusOps, n, m, E, opts, X, S, y, Z, info);
}
