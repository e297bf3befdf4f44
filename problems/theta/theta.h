// Theta number of a graph: maximise sum(X) s.t. trace(X) = 1, X(u,v) = 0 on the
// edges, X PSD; solved as min <-J, X> after scaling the rows of A to be
// orthonormal (edge rows (e_u e_v' + e_v e_u')/sqrt2, trace row I/sqrt(n)).
// Theta-plus reuses the index table, operators and constants of this unit.
#ifndef OZMIREL_THETA_H
#define OZMIREL_THETA_H

#include <cstddef>
#include <cstdint>

#include "../../adm/adm.h"

namespace theta {

const double kSqrt2 = 1.4142135623730951;

// out (m): sqrt2 X[idx_k] for the m-1 edges, then trace(X)/sqrt(n).
void ComputeAX(int n, int m, const double* X, const int* idx, double* out);
// M[idx_k] = y_k/sqrt2 (a later duplicate wins), M(i,i) = y_(m-1)/sqrt(n); nothing else.
void ComputeATy(int n, int m, const double* y, const int* idx, double* M);
// A applied to the matrix with every entry c.
void ComputeAC(int n, int m, double c, double* out);

}  // namespace theta

// Context of one theta or theta-plus solve.
struct ThetaCtx {
  int n, m;
  const int* idx;     // m-1 upper-triangle positions of the edges
  double c;           // scaled cost entry -1/(n+1)
  double sqrt_n;
  double inv_sqrt_n;
};

void theta_ctx_init(ThetaCtx* t, int n, int m, const int* idx);

// Checks the (m-1)-by-2 edge list E (column-major doubles) of a graph on n
// vertices: every vertex number, truncated toward zero, within 1..n and no loop.
// Returns null when it is sound, else a message written into buf.
const char* check_edge_list(int n, int nedges, const double* E, char* buf, size_t buflen);
// After check_edge_list: finds an edge listed twice, in either order. scratch
// holds nedges 64-bit keys (u-1) + n(v-1), which outgrow an int above n = 46 340.
// Returns null when every edge is listed once, else a message naming both rows,
// written into buf.
const char* check_edge_repeats(int n, int nedges, const double* E, int64_t* scratch, char* buf,
                               size_t buflen);
// idx (nedges): position (u-1) + n(v-1) of each edge with u < v (a reversed row is ordered).
void build_edge_index(int n, int nedges, const double* E, int* idx);

extern const ProblemOps kThetaOps;

// The theta hooks on a ThetaCtx, reused by theta-plus's table.
namespace theta_hooks {
void theta_setup(void* ctx, AdmConstants* k);
void theta_AC(void* ctx, double* AC);
void theta_residual(void* ctx, const double* X, double* r);
void theta_ystep(void* ctx, const double* S, const double* Z, double* v);
void theta_ATy(void* ctx, const double* y, double* ATy);
double theta_pobj(void* ctx, const double* X);
double theta_dobj(void* ctx, const double* y);
void theta_unscale_y(void* ctx, double* y);
double theta_bound_value(void* ctx, double* M, double* err, double* trace);
// theta's table, slot by slot (theta-plus starts from it)
ProblemOps theta_ops();
}  // namespace theta_hooks

// Builds the edge index table and a ThetaCtx, runs ops on it and frees the table.
void theta_family_solve(const ProblemOps* ops, int n, int m, const double* E, SolverOpts* opts,
                        double* X, double* S, double* y, double* Z, SolveInfo* info);

// With opts->record > 9: the settings line(s) the plug-in prints before its
// iteration lines.
void theta_print_settings(const SolverOpts* opts);

// One theta solve on checked data: X (n*n) holds the starting matrix; S (n*n)
// and y (m) receive the results. Allocates its work through the host.
void theta_solve(int n, int m, const double* E, SolverOpts* opts, double* X, double* S,
                 double* y, SolveInfo* info);

#endif
