// The theta low-rank engine's outer loop: an augmented Lagrangian on the edge
// constraints of X = V V', ||V||_F = 1 (the inner solves: theta_inner.cpp).
//
// After each inner solve y += sigma c (the first-order update) and sigma grows
// when the infeasibility has not fallen enough. The bound is
// lambda_max(J - A(y)) for the best of the candidate multipliers (the
// iteration's, those made stationary for V, optionally their running mean);
// its Ritz vector, when it beats the Lagrangian's value, is a direction of
// negative curvature and becomes a new column (rank escape). The stop: the
// gap proved by a factorisation where the factor is cheap, else a Lanczos
// estimate confirmed by a longer run; the final bound is proved where the
// factor fits, else labelled an estimate.
#include "theta_lowrank.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_lapack.h"
#include "theta_cert.h"
#include "theta_engine.h"
#include "theta_ops.h"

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
  o->newton = 0;
  o->average = 0;
  o->uniform_start = 0;
}

using namespace theta_engine;

namespace {

const int kStallChecks = 20;  // bound checks without progress that end a feasible solve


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
  const double theta = pdot(E, nr, E->V, R);
  paxpy(E, nr, -theta, E->V, R);
  double* x = ynew;  // the correction, then y + correction
  double* sv = E->yt;
  double* p = E->cb;
  for (long e = 0; e < m; ++e) x[e] = 0.0;
  theta_edge_cross(g, E->threads, E->V, R, r, sv);
  for (long e = 0; e < m; ++e) p[e] = sv[e];
  double gamma = pdot(E, m, sv, sv);
  const double r0 = std::sqrt(pdot(E, nr, R, R));
  for (int it = 0; it < max_it && gamma > 0; ++it) {
    theta_adj_product(g, E->threads, p, E->V, r, Q);
    const double qq = pdot(E, nr, Q, Q);
    if (!(qq > 0)) break;
    const double a = gamma / qq;
    paxpy(E, m, a, p, x);
    paxpy(E, nr, -a, Q, R);
    if (std::sqrt(pdot(E, nr, R, R)) <= 1e-10 * r0) break;
    theta_edge_cross(g, E->threads, E->V, R, r, sv);
    const double gnew = pdot(E, m, sv, sv);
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
  // running mean of the multipliers of the near-feasible updates: the bound is
  // convex in y, so lambda_max at the mean is at most the mean of the bounds,
  // and the noise that inexact inner solves put into each update averages out
  double* ysum = o->average ? (double*)ozmirel_calloc((size_t)m + 1, sizeof(double)) : nullptr;
  double* ymean = o->average ? (double*)ozmirel_calloc((size_t)m + 1, sizeof(double)) : nullptr;
  int nsum = 0;
  double best_bound = INFINITY;
  int stall = 0;
  double* R = nullptr;  // n x r buffers of the multiplier correction, sized on use
  double* Q = nullptr;

  // start: a greedy stable set in the first column, small random columns beside it
  int* set = (int*)ozmirel_calloc((size_t)n, sizeof(int));
  const int alpha0 = theta_greedy_stable(g, set);
  unsigned long long state = (unsigned long long)(o->seed * 2654435761.0) + 88172645463325252ULL;
  for (long i = 0; i < E.nr; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    E.V[i] = (((state >> 11) + 0.5) / 9007199254740992.0 - 0.5) * 0.2 / std::sqrt((double)n);
  }
  for (int k = 0; k < alpha0; ++k) E.V[(long)set[k] * r0] += 1.0 / std::sqrt((double)alpha0);
  ozmirel_free(set);

  unsigned long long eig_seed = (unsigned long long)o->seed + 1;
  // multipliers at the start: one value c on every edge, the c that minimises
  // lambda_max(J - c A) (for a regular graph the ratio bound n (-lambda_min) /
  // (d - lambda_min)): the right scale of y, so that the first inner solves do
  // not leave the stable set for the infeasible ee'/n
  if (o->uniform_start && m > 0) {
    long dmax = 0;
    for (int i = 0; i < n; ++i) dmax = std::max(dmax, g->ptr[i + 1] - g->ptr[i]);
    double lo = std::log(n / (4.0 * (dmax + 1))), hi = std::log((double)n);
    auto bound_at = [&](double logc) {
      const double c = std::exp(logc);
      for (long e = 0; e < m; ++e) E.y[e] = c;
      ThetaTopEig t0;
      theta_top_eig(g, E.threads, E.y, 60, 1e-3, eig_seed++, nullptr, &t0);
      info->matvecs += t0.steps;
      return t0.ritz + t0.resid;
    };
    const double gr = 0.6180339887498949;
    double x1 = hi - gr * (hi - lo), x2 = lo + gr * (hi - lo);
    double f1 = bound_at(x1), f2 = bound_at(x2);
    for (int it = 0; it < 12; ++it) {
      if (f1 < f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - gr * (hi - lo);
        f1 = bound_at(x1);
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + gr * (hi - lo);
        f2 = bound_at(x2);
      }
    }
    const double c = std::exp(f1 < f2 ? x1 : x2);
    for (long e = 0; e < m; ++e) E.y[e] = c;
  }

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
  // Where the factor of t I + A(y) is cheap (chordal and interval graphs factor
  // without fill), the stop is decided by the proof itself: a candidate y is
  // accepted when theta <= value + tol (relative) is proved for it.
  double factor_nnz = 0.0, factor_flops = 0.0;
  const bool cheap_proof = o->certify &&
                           theta_factor_size(g, o->max_fill, &factor_nnz, &factor_flops) &&
                           factor_flops <= 1600.0 * ((double)n + 2.0 * m);
  if (o->verbose)
    ozmirel_printf("lowrank factor of t I + A(y): %.4g entries, %.4g flops%s\n", factor_nnz,
                   factor_flops, cheap_proof ? ": the stop is proved" : "");
  bool proved_in_loop = false;
  double proved_bound = INFINITY;
  double pinf = INFINITY, pinf_last = INFINITY, value = 0.0;
  double gtol_rel = 1e-2;
  ThetaTopEig top;
  std::memset(&top, 0, sizeof(top));
  bool have_top = false, converged = false, interrupted = false;
  int outer = 0;
  for (outer = 1; outer <= o->max_outer; ++outer) {
    normalise_and_evaluate(&E);
    value = dotv(E.r, E.s, E.s);
    const double scale = std::max(1.0, value);
    const int steps = inner_solve(&E, gtol_rel * scale, max_inner, o->newton != 0);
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
    if (pinf <= 10 * tol && o->average) {
      for (long e = 0; e < m; ++e) ysum[e] += E.y[e];
      ++nsum;
    }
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
      // candidates: the iteration's multipliers, the polished ones, the mean
      const double* cand_y[3] = {E.y, ynew, nullptr};
      double cand_ritz[3] = {top.ritz, top_p.ritz, INFINITY};
      double cand_est[3] = {top.ritz + top.resid, top_p.ritz + top_p.resid, INFINITY};
      int ncand = 2;
      if (nsum >= 2) {
        for (long e = 0; e < m; ++e) ymean[e] = ysum[e] / nsum;
        ThetaTopEig top_m;
        theta_top_eig(g, E.threads, ymean, o->lanczos_steps, tol * 0.1, eig_seed++, nullptr, &top_m);
        info->matvecs += top_m.steps;
        cand_y[2] = ymean;
        cand_ritz[2] = top_m.ritz;
        cand_est[2] = top_m.ritz + top_m.resid;
        ncand = 3;
      }
      int chosen = 0;
      for (int k = 1; k < ncand; ++k)
        if (cand_est[k] < cand_est[chosen]) chosen = k;
      const double now = cand_est[chosen];
      gap = (now - value) / scale;
      if (now < best_bound - 0.1 * tol * scale) {
        stall = 0;
      } else if (pinf <= tol) {
        ++stall;  // feasible, and the bound no longer falls
      }
      if (now < best_bound) {
        best_bound = now;
        std::memcpy(ybest, cand_y[chosen], sizeof(double) * m);
      }
      shown_bound = now;
      if (cheap_proof && pinf <= tol) {
        // the stop by proof: the candidates whose Ritz value leaves room, best first
        const double t = value + tol * scale;
        for (int pass = 0; pass < ncand && !converged; ++pass) {
          int k = -1;
          for (int j = 0; j < ncand; ++j)
            if (cand_ritz[j] < t && (k < 0 || cand_est[j] < cand_est[k])) k = j;
          if (k < 0) break;
          long nnz = 0;
          if (theta_certify(g, cand_y[k], t, 0.1 * tol * scale, o->max_fill, &nnz)) {
            converged = true;
            proved_in_loop = true;
            proved_bound = t;
            std::memcpy(ybest, cand_y[k], sizeof(double) * m);
            best_bound = t;
            shown_bound = t;
            gap = (t - value) / scale;
          }
          cand_ritz[k] = INFINITY;
        }
      } else if (pinf <= tol && gap <= tol) {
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
        if (t < proved_bound) {
          info->bound = t;
          info->certified = true;
          info->bound_failure = 0.0;
        }
        break;
      }
      if (nnz == 0) break;  // the factor does not fit: an estimate it stays
    }
  }
  if (proved_in_loop && !(info->certified && info->bound <= proved_bound)) {
    info->bound = proved_bound;
    info->certified = true;
    info->bound_failure = 0.0;
  }
  info->value = value;
  info->pinf = pinf;
  info->gap = (info->bound - value) / scale;
  info->sigma = E.sigma;
  info->rank = E.r;
  info->outer = outer;
  info->inner = (int)E.inner_total;
  info->hess_products = E.hess_products;
  info->exit = converged ? kLowrankOptimal
                         : interrupted ? kLowrankInterrupted
                         : stall >= kStallChecks ? kLowrankStalled : kLowrankMaxIter;

  std::memcpy(yout, E.y, sizeof(double) * m);
  *Vout = E.V;
  free_rank(&E);
  ozmirel_free(ybest);
  if (ymean) ozmirel_free(ymean);
  if (ysum) ozmirel_free(ysum);
  ozmirel_free(ynew);
  ozmirel_free(u);
  ozmirel_free(E.yt);
  ozmirel_free(E.cd);
  ozmirel_free(E.cb);
  ozmirel_free(E.ca);
  ozmirel_free(E.c);
  ozmirel_free(E.y);
}
