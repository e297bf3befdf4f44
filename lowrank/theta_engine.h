// The state and the inner solvers of the theta low-rank engine (internal to
// lowrank/theta_*.cpp).
//
// For multipliers y and penalty sigma the inner problem is
//   min f(V) = -||V' e||^2 + 2 sum_e y_e c_e + sigma sum_e c_e^2,  c_e = V_u . V_v,
// over the sphere ||V||_F = 1, with Euclidean gradient 2 (-e s' + A(y + sigma c) V),
// s = V' e. Directions D (tangent) are followed along the great circle
// cos(phi) V + sin(phi) D/||D||, on which f is a trigonometric polynomial of
// degree four whose coefficients cost one pass over the edges: the line search
// is exact. Directions come from L-BFGS or from a truncated Newton-CG on the
// Riemannian Hessian of f on the sphere.
#ifndef OZMIREL_THETA_ENGINE_H
#define OZMIREL_THETA_ENGINE_H

#include "theta_lowrank.h"

namespace theta_engine {

const int kMemory = 6;  // L-BFGS pairs

// The solver's state; arrays sized for the current rank r.
struct Engine {
  const ThetaGraph* g;
  const ThetaLowrankOpts* o;
  int threads;
  int n, r;
  long nr;
  double sigma;
  double* y;       // multipliers (nedges)
  double* V;       // n x r, row-major, ||V||_F = 1
  double* G;       // tangent gradient
  double* D;       // direction
  double* c;       // constraint values V_u . V_v
  double* ca;      // V_u . V_v before a line step
  double* cb;      // line-search coefficients per edge
  double* cd;
  double* yt;      // y + sigma c
  double* s;       // V' e
  double* sD;      // D' e
  double* S_mem;   // L-BFGS pairs, kMemory x nr each (Newton-CG: its vectors)
  double* Y_mem;
  double rho[kMemory];
  int mem_count, mem_next;
  double f;        // Lagrangian value
  double vg;       // V . Euclidean gradient (the sphere's curvature term)
  long inner_total;
  long hess_products;
};

double dotv(long len, const double* a, const double* b);
void axpy(long len, double alpha, const double* x, double* y);
// The same over the engine's threads for long vectors (sums in fixed blocks:
// the result does not depend on the thread count).
double pdot(const Engine* E, long len, const double* a, const double* b);
void paxpy(const Engine* E, long len, double alpha, const double* x, double* y);

void alloc_rank(Engine* E, int r);
void free_rank(Engine* E);
// V to unit Frobenius norm; c, s and f recomputed.
void normalise_and_evaluate(Engine* E);
// G = tangent part of the Euclidean gradient (and vg).
void gradient(Engine* E);
// Moves V along the tangent direction D on the great circle; false when no
// angle lowers f. With lbfgs true the L-BFGS pair of the step is stored.
bool line_step(Engine* E, double phi_guess, bool lbfgs);
// Inner solve until ||G|| <= gtol or max_inner steps; returns the steps taken.
// newton true: truncated Newton-CG directions, else L-BFGS.
int inner_solve(Engine* E, double gtol, int max_inner, bool newton);
// Frobenius norm of X = V V' (from the r x r V' V).
double x_frobenius(const Engine* E);
// Appends u (n) as a new column and moves along it on the circle.
void rank_escape(Engine* E, const double* u);

}  // namespace theta_engine

// Greedy stable set by increasing degree; set (n) receives it, returns its size.
int theta_greedy_stable(const ThetaGraph* g, int* set);

#endif
