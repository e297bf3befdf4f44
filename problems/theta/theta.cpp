#include "theta.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../../kernel/ozmirel_host.h"
#include "../../kernel/ozmirel_util.h"

namespace theta {

// Both kinds of row have unit norm: an edge row has 1/sqrt2 at (u,v) and (v,u), which on a
// symmetric X sums to sqrt2 X(u,v), and the trace row is I/sqrt(n). Only the upper entry is read.
void ComputeAX(int n, int m, const double* X, const int* idx, double* out) {
  for (int k = 0; k < m - 1; ++k) out[k] = kSqrt2 * X[idx[k]];
  double tr = X[0];
  for (int i = 1; i < n; ++i) tr += X[i + (long)n * i];
  out[m - 1] = tr / std::sqrt((double)n);
}

// Edge values go to the upper triangle only. Entries outside the edges and the diagonal keep what
// M held before.
void ComputeATy(int n, int m, const double* y, const int* idx, double* M) {
  for (int k = 0; k < m - 1; ++k) M[idx[k]] = y[k] / kSqrt2;
  const double d = y[m - 1] / std::sqrt((double)n);
  for (int i = 0; i < n; ++i) M[i + (long)n * i] = d;
}

// A applied to the matrix with c in every entry, without forming it. For n = 4 and c = -0.2 the
// trace row is -0.8 / 2 = -0.4, the same as c sqrt(4).
void ComputeAC(int n, int m, double c, double* out) {
  for (int k = 0; k < m - 1; ++k) out[k] = c * kSqrt2;
  out[m - 1] = c * std::sqrt((double)n);
}


}  // namespace theta

// idx is borrowed, not copied, so it must outlive the context.
void theta_ctx_init(ThetaCtx* t, int n, int m, const int* idx) {
  t->n = n;
  t->m = m;
  t->idx = idx;
  t->c = -1.0 / (n + 1);
  t->sqrt_n = std::sqrt((double)n);
  t->inv_sqrt_n = 1.0 / t->sqrt_n;
}

// A vertex number as the caller wrote it: valid when its truncation lies in 1..n.
static bool vertex_in_range(double v, int n) { return v >= 1.0 && v < n + 1.0; }

const char* check_edge_list(int n, int nedges, const double* E, char* buf, size_t buflen) {
  for (int k = 0; k < nedges; ++k) {
    // E is stored by columns: the second vertex of row k lies nedges entries after the first.
    const double u = E[k], v = E[(long)nedges + k];
    if (!vertex_in_range(u, n) || !vertex_in_range(v, n)) {
      std::snprintf(buf, buflen, "E(%d,:) = [%g %g] names a vertex outside 1..%d.", k + 1, u, v,
                    n);
      return buf;
    }
    // Compared after truncation, as the index is built: [2.2 2.9] is a loop at vertex 2. The range
    // test has to come first, since converting NaN or a huge double to int is undefined.
    if ((int)u == (int)v) {
      std::snprintf(buf, buflen, "E(%d,:) = [%g %g] is a loop; an edge joins two vertices.",
                    k + 1, u, v);
      return buf;
    }
  }
  return nullptr;
}

// The key (u-1) + n(v-1) of edge row k with u < v, in 64 bits.
static int64_t edge_key(int n, int nedges, const double* E, int k) {
  const int64_t u = (int64_t)E[k], v = (int64_t)E[(long)nedges + k];
  return u < v ? (u - 1) + (int64_t)n * (v - 1) : (v - 1) + (int64_t)n * (u - 1);
}

const char* check_edge_repeats(int n, int nedges, const double* E, int64_t* scratch, char* buf,
                               size_t buflen) {
  for (int k = 0; k < nedges; ++k) scratch[k] = edge_key(n, nedges, E, k);
  std::sort(scratch, scratch + nedges);
  for (int t = 1; t < nedges; ++t) {
    if (scratch[t] != scratch[t - 1]) continue;
    // the two first rows holding this position, in the caller's order
    const int64_t p = scratch[t];
    int rows[2] = {-1, -1}, found = 0;
    for (int k = 0; k < nedges && found < 2; ++k)
      if (edge_key(n, nedges, E, k) == p) rows[found++] = k;
    const int a = rows[0], b = rows[1];
    std::snprintf(buf, buflen,
                  "E(%d,:) = [%g %g] and E(%d,:) = [%g %g] name the same edge {%d,%d}; list each "
                  "edge once.",
                  a + 1, E[a], E[(long)nedges + a], b + 1, E[b], E[(long)nedges + b],
                  (int)(p % n) + 1, (int)(p / n) + 1);
    return buf;
  }
  return nullptr;
}

void build_edge_index(int n, int nedges, const double* E, int* idx) {
  for (int k = 0; k < nedges; ++k) {
    int u = (int)E[k], v = (int)E[(long)nedges + k];
    if (u > v) {
      const int t = u;
      u = v;
      v = t;
    }
    // Zero-based column-major position above the diagonal, the same for both orders of an edge.
    // With n = 5, [4 2] becomes u = 2, v = 4 and gives 1 + 5*3 = 16; back, 16 % 5 + 1 = 2 and 16 /
    // 5 + 1 = 4. The largest value is n*n - 2, so n*n must fit an int.
    idx[k] = (u - 1) + n * (v - 1);
  }
}

// ---- hooks: short adapters onto the operators, shared with theta-plus -------------
namespace theta_hooks {

void theta_setup(void* ctx, AdmConstants* k) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  k->sigma = t->n + 1.0;
  k->nb = 1 + t->inv_sqrt_n;
  // n/(n+1) is the Frobenius norm of the scaled cost, whose n*n entries all equal -1/(n+1).
  k->nc = 1 + (double)t->n / (t->n + 1);
  k->cost = ScaledCost{t->c, nullptr};
  k->gap_unit = 1.0;  // the cost has a fixed scale: the gap in posed units
}

void theta_AC(void* ctx, double* AC) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  theta::ComputeAC(t->n, t->m, t->c, AC);
}

void theta_residual(void* ctx, const double* X, double* r) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  theta::ComputeAX(t->n, t->m, X, t->idx, r);
  // The right-hand side is zero on the edge rows and 1/sqrt(n) on the trace row, so one
  // subtraction completes A(X) - b.
  r[t->m - 1] -= t->inv_sqrt_n;
}

void theta_ystep(void* ctx, const double* S, const double*, double* v) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  theta::ComputeAX(t->n, t->m, S, t->idx, v);
}

void theta_ATy(void* ctx, const double* y, double* ATy) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  theta::ComputeATy(t->n, t->m, y, t->idx, ATy);
}

// The edge rows read one entry each (sqrt 2 X(u,v)); the trace row reads the diagonal.
void theta_row_entries(void* ctx, long* pos, double* coef) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  for (int k = 0; k < t->m - 1; ++k) {
    pos[k] = t->idx[k];
    coef[k] = theta::kSqrt2;
  }
  // The trace row reads n entries, so no single position can stand for it.
  pos[t->m - 1] = -1;
  coef[t->m - 1] = 0.0;
}

double theta_pobj(void* ctx, const double* X) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  return -sumSYMX(t->n, X);
}

double theta_dobj(void* ctx, const double* y) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  // b'y has only the trace term, and n + 1 undoes the cost scaling; y must still be the scaled
  // one.
  return (t->n + 1.0) * t->inv_sqrt_n * y[t->m - 1];
}

// Turns each multiplier into the entry theta_ATy would write for it, times n + 1. The last one
// then equals, up to rounding, what theta_dobj returned for the scaled y.
void theta_unscale_y(void* ctx, double* y) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  for (int k = 0; k < t->m - 1; ++k) y[k] = ((t->n + 1.0) * y[k]) / theta::kSqrt2;
  y[t->m - 1] = ((t->n + 1.0) * y[t->m - 1]) / t->sqrt_n;
}

// For every feasible X, X(u,v) = 0 on the edges and tr X = 1 with X(i,i) >= 0,
// so <M, X> = sum_i M(i,i) X(i,i) >= min_i M(i,i), exactly (no rounding): M holds
// y_(m-1)/sqrt(n) on the whole diagonal, and that stored value is b'y. The edge
// entries of M need no sign. Theta and theta-plus share it (tr X = 1 in both).
double theta_bound_value(void* ctx, double* M, double* err, double* trace) {
  const ThetaCtx* t = (const ThetaCtx*)ctx;
  double v = M[0];
  for (int i = 1; i < t->n; ++i) v = std::fmin(v, M[i + (long)t->n * i]);
  *err = 0.0;
  *trace = 1.0;
  return v;
}

ProblemOps theta_ops() {
  // Value-initialised so that hooks not set below, such as correct_y, stay null.
  ProblemOps o = {};
  o.itr0 = 0;
  o.stag_factor3 = 1000.0;
  o.iteration_line = kAdmIterationLine;
  o.has_Z = 0;
  o.setup = theta_setup;
  o.compute_AC = theta_AC;
  o.primal_residual = theta_residual;
  o.ystep_operator = theta_ystep;
  o.compute_ATy = theta_ATy;
  o.row_entries = theta_row_entries;
  o.primal_objective = theta_pobj;
  o.dual_objective = theta_dobj;
  o.unscale_y = theta_unscale_y;
  o.bound_value = theta_bound_value;
  return o;
}

}  // namespace theta_hooks

const ProblemOps kThetaOps = theta_hooks::theta_ops();

// Expects a checked edge list without repeats; ops selects the problem variant.
void theta_family_solve(const ProblemOps* ops, int n, int m, const double* E, SolverOpts* opts,
                        double* X, double* S, double* y, double* Z, SolveInfo* info) {
  const int nedges = m - 1;
  // With m = 1 there are no edges, and one element is requested instead of zero.
  int* idx = (int*)ozmirel_calloc(nedges > 0 ? (size_t)nedges : 1, sizeof(int));
  build_edge_index(n, nedges, E, idx);
  ThetaCtx t;
  theta_ctx_init(&t, n, m, idx);
  adm_solve(ops, &t, n, m, opts, X, S, y, Z, info);
  // Only after adm_solve, because the hooks read idx through the context.
  ozmirel_free(idx);
}

void theta_print_settings(const SolverOpts* opts) {
  if (opts->record > 9)
    ozmirel_printf(
        "mxitr: %d, ftol: %3.2e, proj: %2d, subopt: %2d, mu: %3.2e, rmu: %3.2e, mu_min: %3.2e, "
        "rho: %3.2e\n",
        opts->mxitr, opts->ftol, opts->proj, 0, opts->mu, opts->rmu, opts->mu_min, opts->rho);
}

void theta_solve(int n, int m, const double* E, SolverOpts* opts, double* X, double* S,
                 double* y, SolveInfo* info) {
  theta_family_solve(&kThetaOps, n, m, E, opts, X, S, y, nullptr, info);
}
