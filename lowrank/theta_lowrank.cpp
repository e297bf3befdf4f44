// The theta low-rank engine: augmented Lagrangian on the edge constraints of
// X = V V', ||V||_F = 1.
//
// For multipliers y and penalty sigma the inner problem is
//   min f(V) = -||V' e||^2 + 2 sum_e y_e c_e + sigma sum_e c_e^2,  c_e = V_u . V_v,
// over the sphere, with Euclidean gradient 2 (-e s' + A(y + sigma c) V),
// s = V' e. L-BFGS directions D (tangent) are followed along the great circle
// cos(phi) V + sin(phi) D/||D||, on which f is a trigonometric polynomial
// of degree four whose coefficients cost one pass over the edges: the line
// search is exact. After each inner solve y += sigma c (the first-order update)
// and sigma grows when the infeasibility has not fallen enough. The bound is
// lambda_max(J - A(y)); its Ritz vector, when it beats the value, is a
// direction of negative curvature and becomes a new column (rank escape).
#include "theta_lowrank.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_lapack.h"
#include "theta_cert.h"
#include "theta_ops.h"

void theta_graph_build(ThetaGraph* g, int n, long nedges, const int* eu, const int* ev) {
  g->n = n;
  g->nedges = nedges;
  g->eu = eu;
  g->ev = ev;
  g->ptr = (long*)ozmirel_calloc((size_t)n + 1, sizeof(long));
  g->col = (int*)ozmirel_calloc((size_t)(2 * nedges) + 1, sizeof(int));
  g->eid = (long*)ozmirel_calloc((size_t)(2 * nedges) + 1, sizeof(long));
  for (long e = 0; e < nedges; ++e) {
    ++g->ptr[eu[e] + 1];
    ++g->ptr[ev[e] + 1];
  }
  for (int i = 0; i < n; ++i) g->ptr[i + 1] += g->ptr[i];
  long* fill = (long*)ozmirel_calloc((size_t)n, sizeof(long));
  for (int i = 0; i < n; ++i) fill[i] = g->ptr[i];
  for (long e = 0; e < nedges; ++e) {
    g->col[fill[eu[e]]] = ev[e];
    g->eid[fill[eu[e]]++] = e;
    g->col[fill[ev[e]]] = eu[e];
    g->eid[fill[ev[e]]++] = e;
  }
  ozmirel_free(fill);
  // each row in increasing order of neighbour (insertion sort: rows are short)
  for (int i = 0; i < n; ++i) {
    for (long p = g->ptr[i] + 1; p < g->ptr[i + 1]; ++p) {
      const int c = g->col[p];
      const long id = g->eid[p];
      long q = p;
      while (q > g->ptr[i] && g->col[q - 1] > c) {
        g->col[q] = g->col[q - 1];
        g->eid[q] = g->eid[q - 1];
        --q;
      }
      g->col[q] = c;
      g->eid[q] = id;
    }
  }
}

void theta_graph_free(ThetaGraph* g) {
  ozmirel_free(g->eid);
  ozmirel_free(g->col);
  ozmirel_free(g->ptr);
}

bool theta_graph_adjacent(const ThetaGraph* g, int u, int v) {
  long lo = g->ptr[u], hi = g->ptr[u + 1];
  while (lo < hi) {
    const long mid = (lo + hi) / 2;
    if (g->col[mid] < v) lo = mid + 1;
    else hi = mid;
  }
  return lo < g->ptr[u + 1] && g->col[lo] == v;
}

void theta_lowrank_default_opts(ThetaLowrankOpts* o) {
  o->tol = 1e-6;
  o->rank = 0;
  o->max_rank = 0;
  o->max_outer = 500;
  o->max_inner = 2000;
  o->lanczos_steps = 300;
  o->certify = 1;
  o->max_fill = 5e7;
  o->seed = 1;
  o->threads = 0;
  o->verbose = 0;
}

namespace {

const int kMemory = 6;       // L-BFGS pairs
const int kStallChecks = 20;  // bound checks without progress that end a feasible solve

double dotv(long len, const double* a, const double* b) {
  double s = 0.0;
  for (long i = 0; i < len; ++i) s += a[i] * b[i];
  return s;
}
void axpy(long len, double alpha, const double* x, double* y) {
  for (long i = 0; i < len; ++i) y[i] += alpha * x[i];
}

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
  double* S_mem;   // L-BFGS pairs, kMemory x nr each
  double* Y_mem;
  double rho[kMemory];
  int mem_count, mem_next;
  double f;        // Lagrangian value
  long inner_total;
};

void alloc_rank(Engine* E, int r) {
  E->r = r;
  E->nr = (long)E->n * r;
  E->G = (double*)ozmirel_calloc((size_t)E->nr, sizeof(double));
  E->D = (double*)ozmirel_calloc((size_t)E->nr, sizeof(double));
  E->s = (double*)ozmirel_calloc((size_t)r, sizeof(double));
  E->sD = (double*)ozmirel_calloc((size_t)r, sizeof(double));
  E->S_mem = (double*)ozmirel_calloc((size_t)E->nr * kMemory, sizeof(double));
  E->Y_mem = (double*)ozmirel_calloc((size_t)E->nr * kMemory, sizeof(double));
  E->mem_count = 0;
  E->mem_next = 0;
}

void free_rank(Engine* E) {
  ozmirel_free(E->Y_mem);
  ozmirel_free(E->S_mem);
  ozmirel_free(E->sD);
  ozmirel_free(E->s);
  ozmirel_free(E->D);
  ozmirel_free(E->G);
}

// V to unit Frobenius norm; c, s and f recomputed.
void normalise_and_evaluate(Engine* E) {
  const double nrm = std::sqrt(dotv(E->nr, E->V, E->V));
  for (long i = 0; i < E->nr; ++i) E->V[i] /= nrm;
  theta_edge_dots(E->g, E->threads, E->V, E->r, E->c);
  theta_col_sums(E->n, E->V, E->r, E->s);
  double ya = 0.0, aa = 0.0;
  for (long e = 0; e < E->g->nedges; ++e) {
    ya += E->y[e] * E->c[e];
    aa += E->c[e] * E->c[e];
  }
  E->f = -dotv(E->r, E->s, E->s) + 2 * ya + E->sigma * aa;
}

// G = tangent part of 2 (-e s' + A(y + sigma c) V).
void gradient(Engine* E) {
  for (long e = 0; e < E->g->nedges; ++e) E->yt[e] = E->y[e] + E->sigma * E->c[e];
  theta_adj_product(E->g, E->threads, E->yt, E->V, E->r, E->G);
  const int r = E->r;
  for (long i = 0; i < E->n; ++i)
    for (int k = 0; k < r; ++k) E->G[i * r + k] = 2 * (E->G[i * r + k] - E->s[k]);
  const double vg = dotv(E->nr, E->V, E->G);
  axpy(E->nr, -vg, E->V, E->G);
}

// The Lagrangian on the great circle at angle phi, from the coefficients.
struct Circle {
  double ss, ssd, sdsd;            // s.s, s.sD/|D|, sD.sD/|D|^2
  double ya, yb, yd;               // sum y a, sum y b/|D|, sum y d/|D|^2
  double p0, p1, p2, p3, p4;       // sum c(phi)^2 = p0 c^4 + p1 c^3 s + p2 c^2 s^2 + p3 c s^3 + p4 s^4
  double sigma;
};

// f(phi) - f(0), written so that no term of size f cancels: the rounding error
// is of the size of phi times the directional derivative's terms.
double circle_value(const Circle& C, double phi) {
  const double co = std::cos(phi), si = std::sin(phi);
  const double s2 = si * si, cs = co * si, c2 = co * co;
  const double dq = s2 * (C.ss - C.sdsd - 2 * C.ya + 2 * C.yd) + cs * (2 * C.yb - 2 * C.ssd);
  const double dp = -s2 * (1 + c2) * C.p0 + c2 * cs * C.p1 + c2 * s2 * C.p2 + cs * s2 * C.p3 +
                    s2 * s2 * C.p4;
  return dq + C.sigma * dp;
}

// The angle that minimises the Lagrangian on the circle through V along D
// (tangent, norm dn); phi_guess is the angle of the full step.
double circle_search(const Circle& C, double phi_guess, double* fbest) {
  const double pi = 3.141592653589793;
  double cand[128];
  int k = 0;
  cand[k++] = 0.0;
  for (int j = -40; j <= 6; ++j) {
    const double p = phi_guess * std::ldexp(1.0, j);
    if (p > 0 && p < pi) cand[k++] = p;
  }
  // Newton's step on f at 0 and its neighbours
  const double d1 = 2 * C.yb - 2 * C.ssd + C.sigma * C.p1;
  const double d2 = 2 * (C.ss - C.sdsd - 2 * C.ya + 2 * C.yd) + C.sigma * (2 * C.p2 - 4 * C.p0);
  if (d1 < 0 && d2 > 0) {
    for (int j = -3; j <= 3; ++j) {
      const double p = (-d1 / d2) * std::ldexp(1.0, j);
      if (p > 0 && p < pi) cand[k++] = p;
    }
  }
  for (int j = 1; j < 32; ++j) cand[k++] = j * pi / 32;
  std::sort(cand, cand + k);
  int best = 0;
  double fb = circle_value(C, 0.0);
  for (int j = 1; j < k; ++j) {
    const double fj = circle_value(C, cand[j]);
    if (fj < fb) {
      fb = fj;
      best = j;
    }
  }
  if (best == 0) {
    *fbest = fb;
    return 0.0;
  }
  // golden section between the neighbours of the best candidate
  double lo = cand[best - 1], hi = best + 1 < k ? cand[best + 1] : pi;
  const double gr = 0.6180339887498949;
  double x1 = hi - gr * (hi - lo), x2 = lo + gr * (hi - lo);
  double f1 = circle_value(C, x1), f2 = circle_value(C, x2);
  for (int it = 0; it < 60 && hi - lo > 1e-15 * (1 + hi); ++it) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - gr * (hi - lo);
      f1 = circle_value(C, x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + gr * (hi - lo);
      f2 = circle_value(C, x2);
    }
  }
  double phi = f1 < f2 ? x1 : x2, fphi = f1 < f2 ? f1 : f2;
  if (fb < fphi) {
    phi = cand[best];
    fphi = fb;
  }
  *fbest = fphi;
  return phi;
}

// Moves V along the tangent direction D (on the great circle); false when no
// angle lowers f. The L-BFGS pair is written when lbfgs is true.
bool line_step(Engine* E, double phi_guess, bool lbfgs) {
  const ThetaGraph* g = E->g;
  const double dn = std::sqrt(dotv(E->nr, E->D, E->D));
  if (!(dn > 0)) return false;
  double sums[8];
  theta_edge_line(g, E->threads, E->V, E->D, E->r, E->y, E->ca, E->cb, E->cd, sums);
  theta_col_sums(E->n, E->D, E->r, E->sD);
  Circle C;
  C.ss = dotv(E->r, E->s, E->s);
  C.ssd = dotv(E->r, E->s, E->sD) / dn;
  C.sdsd = dotv(E->r, E->sD, E->sD) / (dn * dn);
  C.ya = sums[0];
  C.yb = sums[1] / dn;
  C.yd = sums[2] / (dn * dn);
  C.p0 = sums[3];
  C.p1 = 2 * sums[4] / dn;
  C.p2 = sums[5] / (dn * dn);
  C.p3 = 2 * sums[6] / (dn * dn * dn);
  C.p4 = sums[7] / (dn * dn * dn * dn);
  C.sigma = E->sigma;
  double fnew = 0.0;
  const double phi = circle_search(C, phi_guess, &fnew);
  if (phi == 0.0 || !(fnew < 0)) return false;
  const double co = std::cos(phi), si = std::sin(phi) / dn;
  // pair s_k = V_new - V_old, y_k = G_new - G_old (tangent at the new point after gradient())
  double* Sk = E->S_mem + (long)E->mem_next * E->nr;
  double* Yk = E->Y_mem + (long)E->mem_next * E->nr;
  if (lbfgs) {
    std::memcpy(Sk, E->V, sizeof(double) * E->nr);
    std::memcpy(Yk, E->G, sizeof(double) * E->nr);
  }
  for (long i = 0; i < E->nr; ++i) E->V[i] = co * E->V[i] + si * E->D[i];
  const double cc = co * co, cs = co * si, s2 = si * si;
  for (long e = 0; e < g->nedges; ++e) E->c[e] = cc * E->ca[e] + cs * E->cb[e] + s2 * E->cd[e];
  for (int k = 0; k < E->r; ++k) E->s[k] = co * E->s[k] + si * E->sD[k];
  E->f += fnew;
  gradient(E);
  if (lbfgs) {
    for (long i = 0; i < E->nr; ++i) {
      Sk[i] = E->V[i] - Sk[i];
      Yk[i] = E->G[i] - Yk[i];
    }
    // onto the tangent space at the new V
    const double vs = dotv(E->nr, E->V, Sk), vy = dotv(E->nr, E->V, Yk);
    axpy(E->nr, -vs, E->V, Sk);
    axpy(E->nr, -vy, E->V, Yk);
    const double sy = dotv(E->nr, Sk, Yk);
    if (sy > 1e-12 * std::sqrt(dotv(E->nr, Sk, Sk) * dotv(E->nr, Yk, Yk))) {
      E->rho[E->mem_next] = 1.0 / sy;
      E->mem_next = (E->mem_next + 1) % kMemory;
      if (E->mem_count < kMemory) ++E->mem_count;
    }
  }
  return true;
}

// D = -H G by the two-loop recursion, projected onto the tangent space.
void lbfgs_direction(Engine* E) {
  double alpha[kMemory];
  for (long i = 0; i < E->nr; ++i) E->D[i] = -E->G[i];
  int idx = E->mem_next;
  for (int j = 0; j < E->mem_count; ++j) {
    idx = (idx - 1 + kMemory) % kMemory;
    const double* Sk = E->S_mem + (long)idx * E->nr;
    const double* Yk = E->Y_mem + (long)idx * E->nr;
    alpha[idx] = E->rho[idx] * dotv(E->nr, Sk, E->D);
    axpy(E->nr, -alpha[idx], Yk, E->D);
  }
  if (E->mem_count > 0) {
    const int last = (E->mem_next - 1 + kMemory) % kMemory;
    const double* Yk = E->Y_mem + (long)last * E->nr;
    const double gamma = 1.0 / (E->rho[last] * dotv(E->nr, Yk, Yk));
    for (long i = 0; i < E->nr; ++i) E->D[i] *= gamma;
  }
  for (int j = 0; j < E->mem_count; ++j) {
    const double* Sk = E->S_mem + (long)idx * E->nr;
    const double* Yk = E->Y_mem + (long)idx * E->nr;
    const double beta = E->rho[idx] * dotv(E->nr, Yk, E->D);
    axpy(E->nr, alpha[idx] - beta, Sk, E->D);
    idx = (idx + 1) % kMemory;
  }
  const double vd = dotv(E->nr, E->V, E->D);
  axpy(E->nr, -vd, E->V, E->D);
}

// L-BFGS until ||G|| <= gtol or max_inner steps; returns the steps taken.
int inner_solve(Engine* E, double gtol, int max_inner) {
  normalise_and_evaluate(E);
  gradient(E);
  E->mem_count = 0;
  E->mem_next = 0;
  int it = 0;
  for (; it < max_inner; ++it) {
    const double gn = std::sqrt(dotv(E->nr, E->G, E->G));
    if (gn <= gtol) break;
    if (it % 64 == 63) {
      if (ozmirel_interrupt_pending()) break;
      normalise_and_evaluate(E);  // against drift off the sphere
      gradient(E);
    }
    lbfgs_direction(E);
    double dg = dotv(E->nr, E->D, E->G);
    if (!(dg < 0)) {
      for (long i = 0; i < E->nr; ++i) E->D[i] = -E->G[i];
      E->mem_count = 0;
      E->mem_next = 0;
    }
    const double dn = std::sqrt(dotv(E->nr, E->D, E->D));
    if (!line_step(E, std::atan(dn), true)) {
      if (E->mem_count == 0) break;  // not even the gradient lowers f
      E->mem_count = 0;
      E->mem_next = 0;
    }
  }
  E->inner_total += it;
  return it;
}

// Frobenius norm of X = V'V (r x r).
double x_frobenius(const Engine* E) {
  const int r = E->r;
  double* M = (double*)ozmirel_calloc((size_t)r * r, sizeof(double));
  const BlasInt R = r, N = E->n;
  const double one = 1.0, zero = 0.0;
  blas::dgemm("N", "T", &R, &R, &N, &one, E->V, &R, E->V, &R, &zero, M, &R);
  const double f = std::sqrt(dotv((long)r * r, M, M));
  ozmirel_free(M);
  return f;
}

// Appends u (n) as a new column and moves along it on the circle.
void rank_escape(Engine* E, const double* u) {
  const int r = E->r, r1 = r + 1;
  double* V1 = (double*)ozmirel_calloc((size_t)E->n * r1, sizeof(double));
  for (long i = 0; i < E->n; ++i) {
    for (int k = 0; k < r; ++k) V1[i * r1 + k] = E->V[i * r + k];
  }
  ozmirel_free(E->V);
  free_rank(E);
  E->V = V1;
  alloc_rank(E, r1);
  normalise_and_evaluate(E);
  gradient(E);
  for (long i = 0; i < E->n; ++i) E->D[i * r1 + r] = u[i];
  line_step(E, 0.1, false);
}

// Greedy stable set by increasing degree, as the starting point.
int greedy_min_degree(const ThetaGraph* g, int* set) {
  const int n = g->n;
  int* order = (int*)ozmirel_calloc((size_t)n, sizeof(int));
  char* blocked = (char*)ozmirel_calloc((size_t)n, 1);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order, order + n, [g](int a, int b) {
    return g->ptr[a + 1] - g->ptr[a] < g->ptr[b + 1] - g->ptr[b];
  });
  int count = 0;
  for (int k = 0; k < n; ++k) {
    const int v = order[k];
    if (blocked[v]) continue;
    set[count++] = v;
    blocked[v] = 1;
    for (long p = g->ptr[v]; p < g->ptr[v + 1]; ++p) blocked[g->col[p]] = 1;
  }
  ozmirel_free(blocked);
  ozmirel_free(order);
  return count;
}


// Least-change correction of the multipliers for the current V: the least-norm
// delta with A(delta) V = (J - A(y)) V - theta V, theta the Rayleigh quotient,
// by CGLS (at most max_it steps), written to ynew. A stationary V then has
// (J - A(ynew)) V = theta V, as the optimal multipliers have.
void polish_multipliers(Engine* E, int max_it, double* ynew, double* R, double* Q, double* work) {
  const ThetaGraph* g = E->g;
  const long m = g->nedges, nr = E->nr;
  const int r = E->r;
  // R = (J - A(y)) V - theta V
  theta_adj_product(g, E->threads, E->y, E->V, r, R);
  theta_col_sums(E->n, E->V, r, E->s);
  for (long i = 0; i < E->n; ++i)
    for (int k = 0; k < r; ++k) R[i * r + k] = E->s[k] - R[i * r + k];
  const double theta = dotv(nr, E->V, R);
  axpy(nr, -theta, E->V, R);
  double* x = ynew;  // the correction, then y + correction
  double* sv = E->yt;
  double* p = E->cb;
  for (long e = 0; e < m; ++e) x[e] = 0.0;
  theta_edge_cross(g, E->threads, E->V, R, r, sv);
  for (long e = 0; e < m; ++e) p[e] = sv[e];
  double gamma = dotv(m, sv, sv);
  const double r0 = std::sqrt(dotv(nr, R, R));
  for (int it = 0; it < max_it && gamma > 0; ++it) {
    theta_adj_product(g, E->threads, p, E->V, r, Q);
    const double qq = dotv(nr, Q, Q);
    if (!(qq > 0)) break;
    const double a = gamma / qq;
    axpy(m, a, p, x);
    axpy(nr, -a, Q, R);
    if (std::sqrt(dotv(nr, R, R)) <= 1e-10 * r0) break;
    theta_edge_cross(g, E->threads, E->V, R, r, sv);
    const double gnew = dotv(m, sv, sv);
    const double b = gnew / gamma;
    gamma = gnew;
    for (long e = 0; e < m; ++e) p[e] = sv[e] + b * p[e];
  }
  (void)work;
  for (long e = 0; e < m; ++e) x[e] += E->y[e];
}
}  // namespace

void theta_lowrank_solve(const ThetaGraph* g, const ThetaLowrankOpts* o, double** Vout, double* yout,
                         ThetaLowrankInfo* info) {
  std::memset(info, 0, sizeof(*info));
  const int n = g->n;
  const long m = g->nedges;
  Engine E;
  std::memset(&E, 0, sizeof(E));
  E.g = g;
  E.o = o;
  E.n = n;
  E.threads = o->threads;
  // rank cap: r (r + 1) / 2 <= m + 1 suffices for some optimum
  int rcap = (int)std::floor((std::sqrt(8.0 * (m + 1) + 1) - 1) / 2) + 1;
  if (o->max_rank > 0 && o->max_rank < rcap) rcap = o->max_rank;
  if (rcap > n) rcap = n;
  if (rcap < 1) rcap = 1;
  int r0 = o->rank > 0 ? o->rank : 16;
  if (r0 > rcap) r0 = rcap;

  E.y = (double*)ozmirel_calloc((size_t)m + 1, sizeof(double));
  E.c = (double*)ozmirel_calloc((size_t)m + 1, sizeof(double));
  E.ca = (double*)ozmirel_calloc((size_t)m + 1, sizeof(double));
  E.cb = (double*)ozmirel_calloc((size_t)m + 1, sizeof(double));
  E.cd = (double*)ozmirel_calloc((size_t)m + 1, sizeof(double));
  E.yt = (double*)ozmirel_calloc((size_t)m + 1, sizeof(double));
  E.V = (double*)ozmirel_calloc((size_t)n * r0, sizeof(double));
  alloc_rank(&E, r0);
  double* u = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  double* ynew = (double*)ozmirel_calloc((size_t)m + 1, sizeof(double));
  double* ybest = (double*)ozmirel_calloc((size_t)m + 1, sizeof(double));
  double best_bound = INFINITY;
  int stall = 0;
  double* R = nullptr;  // n x r buffers of the multiplier correction, sized on use
  double* Q = nullptr;

  // start: a greedy stable set in the first column, small random columns beside it
  int* set = (int*)ozmirel_calloc((size_t)n, sizeof(int));
  const int alpha0 = greedy_min_degree(g, set);
  unsigned long long state = (unsigned long long)(o->seed * 2654435761.0) + 88172645463325252ULL;
  for (long i = 0; i < E.nr; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    E.V[i] = (((state >> 11) + 0.5) / 9007199254740992.0 - 0.5) * 0.2 / std::sqrt((double)n);
  }
  for (int k = 0; k < alpha0; ++k) E.V[(long)set[k] * r0] += 1.0 / std::sqrt((double)alpha0);
  ozmirel_free(set);

  // penalty in units that follow the scale of the problem: entries of X are
  // about 1/theta, the objective about theta
  const double avg_degree = n > 0 ? 2.0 * m / n : 0.0;
  E.sigma = (double)alpha0 * alpha0 / (1.0 + avg_degree);
  const double tol = o->tol;
  const double sigma_test = 0.25, sigma_grow = 4;  // grow sigma when pinf fell less than 4-fold
  const int max_inner = o->max_inner;
  // a Ritz value this far (relative) above the Lagrangian's value grows the
  // rank even before the inner solve is stationary
  const double escape_far = 1e-4;
  double pinf = INFINITY, pinf_last = INFINITY, value = 0.0;
  double gtol_rel = 1e-2;
  ThetaTopEig top;
  std::memset(&top, 0, sizeof(top));
  bool have_top = false, converged = false, interrupted = false;
  int outer = 0;
  unsigned long long eig_seed = (unsigned long long)o->seed + 1;
  for (outer = 1; outer <= o->max_outer; ++outer) {
    normalise_and_evaluate(&E);
    value = dotv(E.r, E.s, E.s);
    const double scale = std::max(1.0, value);
    const int steps = inner_solve(&E, gtol_rel * scale, max_inner);
    const bool stationary = steps < max_inner;
    if (ozmirel_interrupt_pending()) {
      interrupted = true;
      break;
    }
    value = dotv(E.r, E.s, E.s);
    double aa = 0.0;
    for (long e = 0; e < m; ++e) aa += E.c[e] * E.c[e];
    pinf = std::sqrt(2 * aa) / x_frobenius(&E);
    for (long e = 0; e < m; ++e) E.y[e] += E.sigma * E.c[e];
    // the dual value of the Lagrangian's stationary point: value - 2 sum y c
    double yc = 0.0;
    for (long e = 0; e < m; ++e) yc += E.y[e] * E.c[e];
    double lagr = value - 2 * yc;
    have_top = false;
    double gap = INFINITY, shown_bound = NAN;
    if (pinf <= std::max(10 * tol, 1e-3) || outer % 10 == 0) {
      // The top eigenpair of J - A(y) for the iteration's multipliers (the
      // escape test and direction), and the top eigenvalue for the multipliers
      // made stationary for V; the bound is the better of the two.
      theta_top_eig(g, E.threads, E.y, o->lanczos_steps, tol * 0.1, eig_seed++, u, &top);
      info->matvecs += top.steps;
      have_top = true;
      R = (double*)ozmirel_calloc((size_t)E.nr, sizeof(double));
      Q = (double*)ozmirel_calloc((size_t)E.nr, sizeof(double));
      polish_multipliers(&E, 100, ynew, R, Q, nullptr);
      ozmirel_free(Q);
      ozmirel_free(R);
      ThetaTopEig top_p;
      theta_top_eig(g, E.threads, ynew, o->lanczos_steps, tol * 0.1, eig_seed++, nullptr, &top_p);
      info->matvecs += top_p.steps;
      const bool polished_better = top_p.ritz + top_p.resid < top.ritz + top.resid;
      const double now = polished_better ? top_p.ritz + top_p.resid : top.ritz + top.resid;
      gap = (now - value) / scale;
      if (now < best_bound - 0.1 * tol * scale) {
        stall = 0;
      } else if (pinf <= tol) {
        ++stall;  // feasible, and the bound no longer falls
      }
      if (now < best_bound) {
        best_bound = now;
        std::memcpy(ybest, polished_better ? ynew : E.y, sizeof(double) * m);
      }
      shown_bound = now;
      if (pinf <= tol && gap <= tol) {
        // confirmed by a longer, more accurate Lanczos run on the same multipliers
        // (a short run can stop at a Ritz value below a cluster at the top)
        ThetaTopEig top_c;
        theta_top_eig(g, E.threads, ybest, n <= 2 * o->lanczos_steps ? n : o->lanczos_steps,
                      tol * 1e-3, eig_seed++, nullptr, &top_c);
        info->matvecs += top_c.steps;
        const double confirmed = top_c.ritz + top_c.resid;
        gap = (confirmed - value) / scale;
        shown_bound = confirmed;
        best_bound = confirmed;
        if (gap <= tol) converged = true;
      }
      // negative curvature: the top eigenvalue beats the Lagrangian's value
      const double excess = (top.ritz - lagr) / scale;
      if (!converged && (stationary || excess > escape_far) && excess > std::max(tol, 0.1 * gtol_rel) && E.r < rcap) {
        rank_escape(&E, u);
        ++info->rank_escapes;
      }
    }
    if (o->verbose)
      ozmirel_printf("lowrank %4d  rank %3d  value %.10g  bound %.10g  pinf %.2e  gap %.2e  sigma %.2e  inner %ld\n",
                     outer, E.r, value, have_top ? shown_bound : NAN, pinf,
                     have_top ? gap : NAN, E.sigma, E.inner_total);
    if (converged || stall >= kStallChecks) break;
    // penalty and inner accuracy
    // (a feasible enough iterate needs no more penalty: only the multipliers move)
    if (pinf > tol && pinf > sigma_test * pinf_last) E.sigma *= sigma_grow;
    pinf_last = std::min(pinf_last, pinf);
    gtol_rel = std::max(std::min(gtol_rel, std::max(pinf, 0.1 * tol)) * 0.5, 0.1 * tol);
  }
  if (outer > o->max_outer) outer = o->max_outer;

  // final bound: the Lanczos estimate, proved by a factorisation where it fits
  // (a fresh, more accurate estimate: a small graph gets the whole Krylov space)
  if (std::isfinite(best_bound)) std::memcpy(E.y, ybest, sizeof(double) * m);
  theta_top_eig(g, E.threads, E.y, n <= 2 * o->lanczos_steps ? n : o->lanczos_steps, tol * 1e-3,
                eig_seed++, nullptr, &top);
  info->matvecs += top.steps;
  (void)have_top;
  const double scale = std::max(1.0, value);
  const double est = top.ritz + top.resid;
  info->lambda_est = top.ritz;
  info->bound = est;
  info->certified = false;
  info->whp_failure = 1e-9;
  info->bound_whp = theta_estimate_bound(n, &top, info->whp_failure);
  info->bound_failure = theta_estimate_failure(n, &top, est);
  if (o->certify) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      const double margin = scale * std::max(tol, 1e-12) * 0.05 * std::pow(10.0, attempt) + top.resid;
      const double t = est + margin;
      long nnz = 0;
      const bool ok = theta_certify(g, E.y, t, 0.5 * margin, o->max_fill, &nnz);
      info->factor_nnz = nnz;
      if (ok) {
        info->bound = t;
        info->certified = true;
        info->bound_failure = 0.0;
        break;
      }
      if (nnz == 0) break;  // the factor does not fit: an estimate it stays
    }
  }
  info->value = value;
  info->pinf = pinf;
  info->gap = (info->bound - value) / scale;
  info->sigma = E.sigma;
  info->rank = E.r;
  info->outer = outer;
  info->inner = (int)E.inner_total;
  info->exit = converged ? kLowrankOptimal
                         : interrupted ? kLowrankInterrupted
                         : stall >= kStallChecks ? kLowrankStalled : kLowrankMaxIter;

  std::memcpy(yout, E.y, sizeof(double) * m);
  *Vout = E.V;
  free_rank(&E);
  ozmirel_free(ybest);
  ozmirel_free(ynew);
  ozmirel_free(u);
  ozmirel_free(E.yt);
  ozmirel_free(E.cd);
  ozmirel_free(E.cb);
  ozmirel_free(E.ca);
  ozmirel_free(E.c);
  ozmirel_free(E.y);
}

int theta_lowrank_round(const ThetaGraph* g, const double* V, int r, int* stable) {
  const int n = g->n;
  double* s = (double*)ozmirel_calloc((size_t)r + 1, sizeof(double));
  double* w = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  int* order = (int*)ozmirel_calloc((size_t)n, sizeof(int));
  int* tight = (int*)ozmirel_calloc((size_t)n, sizeof(int));  // neighbours in the set
  char* in = (char*)ozmirel_calloc((size_t)n, 1);
  theta_col_sums(n, V, r, s);
  for (long i = 0; i < n; ++i) w[i] = dotv(r, V + i * r, s);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order, order + n, [w](int a, int b) { return w[a] > w[b]; });
  auto add = [&](int v) {
    in[v] = 1;
    for (long p = g->ptr[v]; p < g->ptr[v + 1]; ++p) ++tight[g->col[p]];
  };
  auto drop = [&](int v) {
    in[v] = 0;
    for (long p = g->ptr[v]; p < g->ptr[v + 1]; ++p) --tight[g->col[p]];
  };
  for (int k = 0; k < n; ++k)
    if (!in[order[k]] && tight[order[k]] == 0) add(order[k]);
  // (1,2)-swaps: x out, two non-adjacent neighbours of x whose only set neighbour is x in
  int* cand = (int*)ozmirel_calloc((size_t)n + 1, sizeof(int));
  bool improved = true;
  for (int pass = 0; improved && pass < 100; ++pass) {
    improved = false;
    for (int x = 0; x < n; ++x) {
      if (!in[x]) continue;
      int nc = 0;
      for (long p = g->ptr[x]; p < g->ptr[x + 1]; ++p)
        if (tight[g->col[p]] == 1) cand[nc++] = g->col[p];
      bool done = false;
      for (int a = 0; a < nc && !done; ++a)
        for (int b = a + 1; b < nc && !done; ++b)
          if (!theta_graph_adjacent(g, cand[a], cand[b])) {
            drop(x);
            add(cand[a]);
            add(cand[b]);
            // and whatever became free around x
            for (long p = g->ptr[x]; p < g->ptr[x + 1]; ++p)
              if (!in[g->col[p]] && tight[g->col[p]] == 0) add(g->col[p]);
            done = true;
            improved = true;
          }
    }
  }
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (in[i]) stable[count++] = i;
  ozmirel_free(cand);
  ozmirel_free(in);
  ozmirel_free(tight);
  ozmirel_free(order);
  ozmirel_free(w);
  ozmirel_free(s);
  return count;
}
