// The inner solves of the theta low-rank engine: the augmented Lagrangian
// on the sphere ||V||_F = 1, its value, gradient and exact line search on great
// circles, and the L-BFGS inner solver.
#include "theta_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_lapack.h"
#include "lowrank.h"
#include "theta_ops.h"

namespace theta_engine {

double dotv(long len, const double* a, const double* b) {
  double s = 0.0;
  for (long i = 0; i < len; ++i) s += a[i] * b[i];
  return s;
}
double pdot(const Engine* E, long len, const double* a, const double* b) {
  return lowrank_dot(len, a, b, theta_threads_for(E->threads, len));
}

void paxpy(const Engine* E, long len, double alpha, const double* x, double* y) {
#pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, len))
  for (long i = 0; i < len; ++i) y[i] += alpha * x[i];
}

void axpy(long len, double alpha, const double* x, double* y) {
  for (long i = 0; i < len; ++i) y[i] += alpha * x[i];
}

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
  const double nrm = std::sqrt(pdot(E, E->nr, E->V, E->V));
  #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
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
  #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->g->nedges))
  for (long e = 0; e < E->g->nedges; ++e) E->yt[e] = E->y[e] + E->sigma * E->c[e];
  theta_adj_product(E->g, E->threads, E->yt, E->V, E->r, E->G);
  const int r = E->r;
#pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
  for (long i = 0; i < E->n; ++i)
    for (int k = 0; k < r; ++k) E->G[i * r + k] = 2 * (E->G[i * r + k] - E->s[k]);
  E->vg = pdot(E, E->nr, E->V, E->G);
  paxpy(E, E->nr, -E->vg, E->V, E->G);
}

namespace {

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

}  // namespace

// Moves V along the tangent direction D (on the great circle); false when no
// angle lowers f. The L-BFGS pair is written when lbfgs is true.
bool line_step(Engine* E, double phi_guess, bool lbfgs) {
  const ThetaGraph* g = E->g;
  const double dn = std::sqrt(pdot(E, E->nr, E->D, E->D));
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
  #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
  for (long i = 0; i < E->nr; ++i) E->V[i] = co * E->V[i] + si * E->D[i];
  const double cc = co * co, cs = co * si, s2 = si * si;
  #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->g->nedges))
  for (long e = 0; e < g->nedges; ++e) E->c[e] = cc * E->ca[e] + cs * E->cb[e] + s2 * E->cd[e];
  for (int k = 0; k < E->r; ++k) E->s[k] = co * E->s[k] + si * E->sD[k];
  E->f += fnew;
  gradient(E);
  if (lbfgs) {
    #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
    for (long i = 0; i < E->nr; ++i) {
      Sk[i] = E->V[i] - Sk[i];
      Yk[i] = E->G[i] - Yk[i];
    }
    // onto the tangent space at the new V
    const double vs = pdot(E, E->nr, E->V, Sk), vy = pdot(E, E->nr, E->V, Yk);
    paxpy(E, E->nr, -vs, E->V, Sk);
    paxpy(E, E->nr, -vy, E->V, Yk);
    const double sy = pdot(E, E->nr, Sk, Yk);
    if (sy > 1e-12 * std::sqrt(pdot(E, E->nr, Sk, Sk) * pdot(E, E->nr, Yk, Yk))) {
      E->rho[E->mem_next] = 1.0 / sy;
      E->mem_next = (E->mem_next + 1) % kMemory;
      if (E->mem_count < kMemory) ++E->mem_count;
    }
  }
  return true;
}

namespace {

// D = -H G by the two-loop recursion, projected onto the tangent space.
void lbfgs_direction(Engine* E) {
  double alpha[kMemory];
  #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
  for (long i = 0; i < E->nr; ++i) E->D[i] = -E->G[i];
  int idx = E->mem_next;
  for (int j = 0; j < E->mem_count; ++j) {
    idx = (idx - 1 + kMemory) % kMemory;
    const double* Sk = E->S_mem + (long)idx * E->nr;
    const double* Yk = E->Y_mem + (long)idx * E->nr;
    alpha[idx] = E->rho[idx] * pdot(E, E->nr, Sk, E->D);
    paxpy(E, E->nr, -alpha[idx], Yk, E->D);
  }
  if (E->mem_count > 0) {
    const int last = (E->mem_next - 1 + kMemory) % kMemory;
    const double* Yk = E->Y_mem + (long)last * E->nr;
    const double gamma = 1.0 / (E->rho[last] * pdot(E, E->nr, Yk, Yk));
    #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
    for (long i = 0; i < E->nr; ++i) E->D[i] *= gamma;
  }
  for (int j = 0; j < E->mem_count; ++j) {
    const double* Sk = E->S_mem + (long)idx * E->nr;
    const double* Yk = E->Y_mem + (long)idx * E->nr;
    const double beta = E->rho[idx] * pdot(E, E->nr, Yk, E->D);
    paxpy(E, E->nr, alpha[idx] - beta, Sk, E->D);
    idx = (idx + 1) % kMemory;
  }
  const double vd = pdot(E, E->nr, E->V, E->D);
  paxpy(E, E->nr, -vd, E->V, E->D);
}

// Out = Riemannian Hessian of f at V applied to the tangent P:
//   proj(2 (A(y + sigma c) P - e (P' e)' + sigma A(b) V)) - vg P,
// b_e = P_u . V_v + P_v . V_u, vg = V . (Euclidean gradient).
void hessian_product(Engine* E, const double* P, double* Out) {
  const int r = E->r;
  double* b = E->cd;  // free between line steps
  theta_edge_cross(E->g, E->threads, E->V, P, r, b);
  for (long e = 0; e < E->g->nedges; ++e) b[e] *= E->sigma;
  theta_adj_product2(E->g, E->threads, E->yt, P, b, E->V, r, Out);
  theta_col_sums(E->n, P, r, E->sD);
#pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
  for (long i = 0; i < E->n; ++i)
    for (int k = 0; k < r; ++k) Out[i * r + k] = 2 * (Out[i * r + k] - E->sD[k]);
  const double vo = pdot(E, E->nr, E->V, Out);
  paxpy(E, E->nr, -vo, E->V, Out);
  paxpy(E, E->nr, -E->vg, P, Out);
  ++E->hess_products;
}

// D = an approximate solution of H D = -G by conjugate gradients, stopped at
// relative residual eta, after max_cg products, or at a direction of
// non-positive curvature (then the iterate so far, or -G at the first step).
void newton_direction(Engine* E, double eta, int max_cg) {
  const long nr = E->nr;
  double* R = E->S_mem;
  double* P = E->S_mem + nr;
  double* HP = E->S_mem + 2 * nr;
  #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
  for (long i = 0; i < nr; ++i) {
    E->D[i] = 0.0;
    R[i] = -E->G[i];
    P[i] = R[i];
  }
  double rr = pdot(E, nr, R, R);
  const double stop = eta * eta * rr;
  for (int k = 0; k < max_cg; ++k) {
    hessian_product(E, P, HP);
    const double pp = pdot(E, nr, P, P), php = pdot(E, nr, P, HP);
    if (!(php > 1e-14 * std::fabs(E->vg) * pp)) {
      if (k == 0)
        #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
        for (long i = 0; i < nr; ++i) E->D[i] = P[i];
      return;
    }
    const double a = rr / php;
    paxpy(E, nr, a, P, E->D);
    paxpy(E, nr, -a, HP, R);
    const double rr_new = pdot(E, nr, R, R);
    if (rr_new <= stop) return;
    const double beta = rr_new / rr;
    rr = rr_new;
    #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
    for (long i = 0; i < nr; ++i) P[i] = R[i] + beta * P[i];
  }
}

}  // namespace

int inner_solve(Engine* E, double gtol, int max_inner, bool newton) {
  normalise_and_evaluate(E);
  gradient(E);
  E->mem_count = 0;
  E->mem_next = 0;
  const double gn0 = std::sqrt(pdot(E, E->nr, E->G, E->G));
  int it = 0;
  for (; it < max_inner; ++it) {
    const double gn = std::sqrt(pdot(E, E->nr, E->G, E->G));
    if (gn <= gtol) break;
    if (it % 64 == 63 || (newton && it > 0 && it % 8 == 0)) {
      if (ozmirel_interrupt_pending()) break;
      normalise_and_evaluate(E);  // against drift off the sphere
      gradient(E);
    }
    if (newton) {
      // forcing term: superlinear once the gradient is small
      const double eta = std::min(0.5, std::sqrt(gn / std::max(gn0, 1e-300)));
      newton_direction(E, eta, 200);
    } else {
      lbfgs_direction(E);
    }
    double dg = pdot(E, E->nr, E->D, E->G);
    if (!(dg < 0)) {
      #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
      for (long i = 0; i < E->nr; ++i) E->D[i] = -E->G[i];
      E->mem_count = 0;
      E->mem_next = 0;
    }
    const double dn = std::sqrt(pdot(E, E->nr, E->D, E->D));
    if (!line_step(E, std::atan(dn), !newton)) {
      if (newton) {
        #pragma omp parallel for schedule(static) num_threads(theta_threads_for(E->threads, E->nr))
        for (long i = 0; i < E->nr; ++i) E->D[i] = -E->G[i];
        if (!line_step(E, std::atan(gn), false)) break;
        continue;
      }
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

}  // namespace theta_engine
