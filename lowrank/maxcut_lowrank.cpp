// Max-cut on the product of spheres: mixing passes, a Riemannian trust region,
// curvature checks with rank growth, a certified (or estimated) bound and the
// rounded cut. Work memory O(n r + |E|) doubles.
//
// The solve runs in its own scale: W times a power of two 2^-e (exact) so that
// the largest |W_ij| lies in [1, 2); all tolerances are relative, so W and
// W * 10^k take the same steps. With F(V) = <A, V V'> / 2, A = W 2^-e / 4 (no
// diagonal), z_i = (A V)_i . v_i, the Riemannian gradient is S V and the
// Hessian U -> Proj_V(S U), S = A - Diag(z). The min-form objective is
// pobj = sum(z) - sum(W)/4, its multipliers y = z - diag(D)/4, and
// sum(y) + n min(0, lambda_min(S)) bounds it from below (trace X = n).
#include "maxcut_lowrank.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <algorithm>

#include "ozmirel_host.h"
#include "ozmirel_lapack.h"

namespace {
double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct SphereState {
  int n, r;
  const LowRankSparse* A;
  int threads;
  double* V;
  double* AV;
  double* z;
  double* G;  // Riemannian gradient S V
  double F;   // <A, V V'> / 2
};

int team(int threads, long long work) { return lowrank_team(threads, work); }

double sum_blocks(int n, const double* x, const double* ones, int threads) {
  return lowrank_dot(n, x, ones, threads);
}

// AV, z, F and G of s->V.
void evaluate(SphereState* s, const double* ones) {
  const int n = s->n, r = s->r;
  lowrank_spmm(s->A, r, s->V, s->AV, s->threads);
  lowrank_rowdot(n, r, s->AV, s->V, s->z, s->threads);
  s->F = 0.5 * sum_blocks(n, s->z, ones, s->threads);
#pragma omp parallel for schedule(static) num_threads(team(s->threads, (long long)n * r))
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < r; ++c)
      s->G[(size_t)i * r + c] = s->AV[(size_t)i * r + c] - s->z[i] * s->V[(size_t)i * r + c];
}

// HU = Proj_V(A U - Diag(z) U), one pass over the rows.
void hessian(const SphereState* s, const double* U, double* HU) {
  const int n = s->n, r = s->r;
  const LowRankSparse* A = s->A;
#pragma omp parallel for schedule(dynamic, 512) num_threads(team(s->threads, A->row_start[n] * r))
  for (int i = 0; i < n; ++i) {
    double* h = HU + (size_t)i * r;
    const double* ui = U + (size_t)i * r;
    const double* v = s->V + (size_t)i * r;
    for (int c = 0; c < r; ++c) h[c] = -s->z[i] * ui[c];
    for (int64_t p = A->row_start[i]; p < A->row_start[i + 1]; ++p) {
      const double a = A->val[p];
      const double* x = U + (size_t)A->col[p] * r;
      for (int c = 0; c < r; ++c) h[c] += a * x[c];
    }
    double t = 0.0;
    for (int c = 0; c < r; ++c) t += h[c] * v[c];
    for (int c = 0; c < r; ++c) h[c] -= t * v[c];
  }
}

// eta += alpha D, Heta += alpha HD, R += alpha HD; returns <R, R> (summed in
// fixed blocks, so independent of the thread count).
double cg_update(long long len, double alpha, const double* D, const double* HD, double* eta,
                 double* Heta, double* R, int threads) {
  const long long block = 4096;
  const long long blocks = (len + block - 1) / block;
  double stack_part[256];
  double* part = blocks <= 256 ? stack_part : (double*)ozmirel_calloc(blocks, sizeof(double));
#pragma omp parallel for schedule(static) num_threads(team(threads, len))
  for (long long b = 0; b < blocks; ++b) {
    const long long lo = b * block;
    const long long hi = lo + block < len ? lo + block : len;
    double acc = 0.0;
    for (long long k = lo; k < hi; ++k) {
      eta[k] += alpha * D[k];
      Heta[k] += alpha * HD[k];
      R[k] += alpha * HD[k];
      acc += R[k] * R[k];
    }
    part[b] = acc;
  }
  double total = 0.0;
  for (long long b = 0; b < blocks; ++b) total += part[b];
  if (part != stack_part) ozmirel_free(part);
  return total;
}

void axpy(long long len, double a, const double* x, double* y, int threads) {
#pragma omp parallel for schedule(static) num_threads(team(threads, len))
  for (long long k = 0; k < len; ++k) y[k] += a * x[k];
}

// One mixing pass: v_i <- -normalize(sum_j A_ij v_j), in vertex order.
void mixing_pass(const LowRankSparse* A, int r, double* V, double* g) {
  const int n = A->n;
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < r; ++c) g[c] = 0.0;
    for (int64_t p = A->row_start[i]; p < A->row_start[i + 1]; ++p) {
      const double a = A->val[p];
      const double* v = V + (size_t)A->col[p] * r;
      for (int c = 0; c < r; ++c) g[c] += a * v[c];
    }
    double nrm = 0.0;
    for (int c = 0; c < r; ++c) nrm += g[c] * g[c];
    if (nrm > 0) {
      nrm = -1.0 / std::sqrt(nrm);
      double* v = V + (size_t)i * r;
      for (int c = 0; c < r; ++c) v[c] = g[c] * nrm;
    }
  }
}

void normalize_rows(int n, int r, double* V) {
  for (int i = 0; i < n; ++i) {
    double* v = V + (size_t)i * r;
    double nrm = 0.0;
    for (int c = 0; c < r; ++c) nrm += v[c] * v[c];
    if (nrm > 0) {
      nrm = 1.0 / std::sqrt(nrm);
      for (int c = 0; c < r; ++c) v[c] *= nrm;
    } else {
      v[0] = 1.0;
    }
  }
}

// The numerical rank of V: rotates V onto the eigenvectors of its Gram matrix
// V'V (r-by-r) and keeps the k columns whose eigenvalue exceeds drop times
// the largest, rows renormalised. Returns k (r: nothing to drop) and, when
// k < r, the new n-by-k V in *out (the caller's to free).
int numerical_rank(int n, int r, const double* V, double drop, double** out) {
  *out = nullptr;
  if (r < 2) return r;
  double* gram = (double*)ozmirel_calloc((size_t)r * r, sizeof(double));
  double* w = (double*)ozmirel_calloc(r, sizeof(double));
  BlasInt br = r, bn = n, info = 0;
  const double one = 1.0, zero = 0.0;
  // V by rows is V' by columns (r-by-n): gram = V' V
  blas::dsyrk("U", "N", &br, &bn, &one, V, &br, &zero, gram, &br);
  BlasInt lwork = 1 + 6 * r + 2 * r * r, liwork = 3 + 5 * r;
  double* work = (double*)ozmirel_calloc(lwork, sizeof(double));
  BlasInt* iwork = (BlasInt*)ozmirel_calloc(liwork, sizeof(BlasInt));
  lapack::dsyevd("V", "U", &br, gram, &br, w, work, &lwork, iwork, &liwork, &info);
  int k = r;
  if (info == 0 && w[r - 1] > 0) {
    k = 0;
    for (int c = 0; c < r; ++c)
      if (w[c] > drop * w[r - 1]) ++k;
    if (k < 1) k = 1;
  }
  if (k < r) {
    // new V' (k-by-n) = Q_k' V' with Q_k the last k eigenvectors
    double* fresh = (double*)ozmirel_calloc((size_t)n * k, sizeof(double));
    BlasInt bk = k;
    blas::dgemm("T", "N", &bk, &bn, &br, &one, gram + (size_t)(r - k) * r, &br, V, &br, &zero, fresh,
                &bk);
    normalize_rows(n, k, fresh);
    *out = fresh;
  }
  ozmirel_free(gram);
  ozmirel_free(w);
  ozmirel_free(work);
  ozmirel_free(iwork);
  return k;
}

double* grow(double* old, int n, int r_old, int r_new) {
  double* fresh = (double*)ozmirel_calloc((size_t)n * r_new, sizeof(double));
  if (old) {
    for (int i = 0; i < n; ++i)
      std::memcpy(fresh + (size_t)i * r_new, old + (size_t)i * r_old,
                  sizeof(double) * (r_old < r_new ? r_old : r_new));
    ozmirel_free(old);
  }
  return fresh;
}
}  // namespace

void maxcut_lowrank_default_opts(MaxcutLowRankOpts* o) {
  o->tol = 1e-6;
  o->rank = 0;
  o->max_rank = 0;
  o->max_itr = 20000;
  o->mix_passes = 10;
  o->mix_tol = 1e-3;
  o->bound_route = kBoundAuto;
  o->fill_max = 2e8;
  o->failure_prob = 1e-3;
  o->lanczos_steps = 300;
  o->hyperplanes = 32;
  o->tabu_moves = -1;
  o->seed = 1;
  o->threads = 1;
  o->verbose = 0;
}

int maxcut_lowrank_rank_cap(int n, int requested) {
  int cap = (int)std::ceil(std::sqrt(2.0 * n)) + 1;
  if (requested > 0) cap = requested;
  return cap < n ? cap : (n > 0 ? n : 1);
}

void maxcut_lowrank_solve(const LowRankSparse* W, const MaxcutLowRankOpts* opts, const double* V0,
                          int r0, double* V_out, double* y, double* cut, MaxcutLowRankInfo* info) {
  double* V = nullptr;
  maxcut_lowrank_solve_alloc(W, opts, V0, r0, &V, y, cut, info);
  std::memcpy(V_out, V, sizeof(double) * W->n * info->rank);
  ozmirel_free(V);
}

void maxcut_lowrank_solve_alloc(const LowRankSparse* W, const MaxcutLowRankOpts* opts,
                                const double* V0, int r0, double** V_out, double* y, double* cut,
                                MaxcutLowRankInfo* info) {
  const auto t_start = std::chrono::steady_clock::now();
  const int n = W->n;
  const int threads = opts->threads > 0 ? opts->threads : 1;
  std::memset(info, 0, sizeof *info);
  info->exit = "optimal";

  // ---- the solve's scale: A = W 2^-e / 4 ------------------------------------------
  const int64_t nnz = W->row_start[n];
  double wmax = 0.0;
  for (int64_t p = 0; p < nnz; ++p) wmax = std::fmax(wmax, std::fabs(W->val[p]));
  int e = 0;
  if (wmax > 0) std::frexp(wmax, &e), e -= 1;  // wmax * 2^-e in [1, 2)
  double* Aval = (double*)ozmirel_calloc(nnz > 0 ? nnz : 1, sizeof(double));
  double wsum = 0.0;  // sum(W) 2^-e, both triangles
  for (int64_t p = 0; p < nnz; ++p) {
    const double ws = std::ldexp(W->val[p], -e);
    Aval[p] = 0.25 * ws;
    wsum += ws;
  }
  const LowRankSparse A = {n, W->row_start, W->col, Aval};
  const double c_sum = -0.25 * wsum;
  double* ones = (double*)ozmirel_calloc(n, sizeof(double));
  for (int i = 0; i < n; ++i) ones[i] = 1.0;

  // ---- the start ----------------------------------------------------------------
  const int rcap = maxcut_lowrank_rank_cap(n, opts->max_rank);
  int r = r0 > 0 && V0 ? r0 : (opts->rank > 0 ? opts->rank : 16);
  if (r > rcap) r = rcap;
  if (r < 1) r = 1;
  SphereState s = {n, r, &A, threads, nullptr, nullptr, nullptr, nullptr, 0.0};
  s.V = (double*)ozmirel_calloc((size_t)n * r, sizeof(double));
  if (V0 && r0 > 0) {
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < r; ++c) s.V[(size_t)i * r + c] = V0[(size_t)c * n + i];
  } else {
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < r; ++c) s.V[(size_t)i * r + c] = lowrank_normal(opts->seed, i, c);
  }
  normalize_rows(n, r, s.V);
  s.AV = (double*)ozmirel_calloc((size_t)n * r, sizeof(double));
  s.G = (double*)ozmirel_calloc((size_t)n * r, sizeof(double));
  s.z = (double*)ozmirel_calloc(n, sizeof(double));
  double* zc = (double*)ozmirel_calloc(n, sizeof(double));
  double* u = (double*)ozmirel_calloc(n, sizeof(double));
  double *Vc = nullptr, *AVc = nullptr, *eta = nullptr, *Heta = nullptr, *R = nullptr,
         *D = nullptr, *HD = nullptr;
  auto alloc_rank = [&](int r_old, int r_new) {
    s.V = grow(s.V, n, r_old, r_new);
    double** bufs[] = {&s.AV, &s.G, &Vc, &AVc, &eta, &Heta, &R, &D, &HD};
    for (double** b : bufs) {
      if (*b) ozmirel_free(*b);
      *b = (double*)ozmirel_calloc((size_t)n * r_new, sizeof(double));
    }
  };
  alloc_rank(r, r);

  // ---- mixing passes: a cheap, monotone approach to the optimum's basin -----------
  {
    double* g = (double*)ozmirel_calloc(r, sizeof(double));
    evaluate(&s, ones);
    for (int pass = 0; pass < opts->mix_passes; ++pass) {
      const double F_before = s.F;
      mixing_pass(&A, r, s.V, g);
      ++info->mix;
      evaluate(&s, ones);
      if (F_before - s.F <= opts->mix_tol * std::fabs(s.F)) break;
    }
    ozmirel_free(g);
  }
  evaluate(&s, ones);

  // ---- the bound's route ------------------------------------------------------------
  LowRankCertWork* cert = nullptr;
  double factor_flops = 0.0;
  // auto: LAPACK's dense Cholesky up to n = kDenseAutoMax (n*n doubles, a few
  // milliseconds at n = 800 and steady, where CHOLMOD's time on the same
  // nearly dense factor varied tenfold on a loaded machine), CHOLMOD above
  const int kDenseAutoMax = 2000;
  bool dense = opts->bound_route == kBoundDense ||
               (opts->bound_route == kBoundAuto && n <= kDenseAutoMax);
  if (!dense && (opts->bound_route == kBoundAuto || opts->bound_route == kBoundSparse)) {
    const auto t0 = std::chrono::steady_clock::now();
    double fnnz = 0.0;
    cert = lowrank_cert_setup(&A, opts->fill_max, &fnnz, &factor_flops, threads);
    info->factor_nnz = cert ? fnnz : 0.0;
    info->seconds_bound += seconds_since(t0);
    if (opts->verbose)
      ozmirel_printf("lowrank factor analysis: %.0f nonzeros, %.3g flops%s, %.2f s\n", fnnz,
                     factor_flops, cert ? "" : " (over fill_max: the bound will be an estimate)",
                     seconds_since(t0));
  }
  const bool can_certify = dense || cert;

  // ---- trust region, curvature checks, rank growth -------------------------------
  const double kappa = 0.1;
  const double Delta_bar = std::sqrt((double)n);
  double Delta = Delta_bar / 8;
  double gfactor = 0.1 * opts->tol;  // stop the trust region at |grad| <= gfactor |z|
  const double gfloor = 1e-15;
  double theta = 0.0;
  double bound_s = -HUGE_VAL;  // lower bound in the solve's scale
  bool done = false, certified = false;
  double failure_prob = 1.0;
  auto denom_of = [&](double pobj, double bnd) {
    double d = std::fmax(std::fabs(pobj), 1.0);
    if (std::isfinite(bnd)) d = std::fmax(d, std::fabs(bnd));
    return d;
  };

  // A trust-region phase that has not lowered the gradient a hundredfold in
  // stall_window iterations goes to a curvature check early: near a rank too
  // small for the optimum the landscape is nearly flat and the phase would
  // crawl; a negative curvature found there grows the rank. A check that finds
  // none doubles the window.
  int stall_window = 30;
  while (!done) {
    // ---- the trust region to |grad| <= gfactor |z| ----
    int phase_itr = 0;
    double phase_g0 = -1.0;
    bool stalled = false;
    for (;;) {
      if (ozmirel_interrupt_pending()) {
        info->exit = "interrupted";
        done = true;
        break;
      }
      const long long len = (long long)n * s.r;
      const double gnorm = std::sqrt(lowrank_dot(len, s.G, s.G, threads));
      const double znorm = std::sqrt(lowrank_dot(n, s.z, s.z, threads));
      const double avnorm = std::sqrt(lowrank_dot(len, s.AV, s.AV, threads));
      if (gnorm <= gfactor * znorm || gnorm == 0.0) break;
      if (phase_g0 < 0) phase_g0 = gnorm;
      if (phase_itr >= stall_window && gnorm > 0.01 * phase_g0) {
        stalled = true;
        break;
      }
      ++phase_itr;
      if (info->itr >= opts->max_itr) {
        info->exit = "max_itr";
        done = true;
        break;
      }
      ++info->itr;
      // truncated CG (Steihaug-Toint) on the model <G, eta> + <eta, H eta> / 2
      std::memset(eta, 0, sizeof(double) * len);
      std::memset(Heta, 0, sizeof(double) * len);
      std::memcpy(R, s.G, sizeof(double) * len);
      for (long long k = 0; k < len; ++k) D[k] = -R[k];
      double rr = gnorm * gnorm, dd = rr, ed = 0.0, ee = 0.0;
      const double r0 = gnorm;
      // inner target |r| <= |r0| min(kappa, (|r0| / |AV|)^(1/2)): superlinear, and loose
      // enough early on (measured on G-set: a tighter one costs 3-10 times the CG steps)
      const double target = r0 * std::fmin(kappa, std::sqrt(r0 / (avnorm > 0 ? avnorm : 1.0)));
      bool boundary = false;
      const int max_cg = 200;
      const int cg_before = info->cg;
      for (int j = 0; j < max_cg; ++j) {
        hessian(&s, D, HD);
        ++info->cg;
        const double dHd = lowrank_dot(len, D, HD, threads);
        const double alpha = rr / dHd;
        const double ee_new = ee + 2 * alpha * ed + alpha * alpha * dd;
        if (dHd <= 0 || ee_new >= Delta * Delta) {
          const double tau = (-ed + std::sqrt(ed * ed + dd * (Delta * Delta - ee))) / dd;
          axpy(len, tau, D, eta, threads);
          axpy(len, tau, HD, Heta, threads);
          boundary = true;
          break;
        }
        ee = ee_new;
        const double rr_new = cg_update(len, alpha, D, HD, eta, Heta, R, threads);
        if (std::sqrt(rr_new) <= target) break;
        const double beta = rr_new / rr;
#pragma omp parallel for schedule(static) num_threads(team(threads, len))
        for (long long k = 0; k < len; ++k) D[k] = -R[k] + beta * D[k];
        ed = beta * (ed + alpha * dd);
        dd = rr_new + beta * beta * dd;
        rr = rr_new;
      }
      const double model_drop =
          -(lowrank_dot(len, s.G, eta, threads) + 0.5 * lowrank_dot(len, eta, Heta, threads));
      // the candidate
      lowrank_retract(n, s.r, s.V, 1.0, eta, Vc, threads);
      lowrank_spmm(&A, s.r, Vc, AVc, threads);
      lowrank_rowdot(n, s.r, AVc, Vc, zc, threads);
      const double Fc = 0.5 * sum_blocks(n, zc, ones, threads);
      const double reg = 1e3 * 2.2e-16 * std::fmax(1.0, std::fabs(s.F));
      const double rho = (s.F - Fc + reg) / (model_drop + reg);
      if (rho < 0.25) {
        Delta *= 0.25;
      } else if (rho > 0.75 && boundary) {
        Delta = std::fmin(2 * Delta, Delta_bar);
      }
      if (rho > 0.1 && model_drop >= 0) {
        std::swap(s.V, Vc);
        std::swap(s.AV, AVc);
        std::swap(s.z, zc);
        s.F = Fc;
#pragma omp parallel for schedule(static) num_threads(team(threads, len))
        for (int i = 0; i < n; ++i)
          for (int c = 0; c < s.r; ++c)
            s.G[(size_t)i * s.r + c] =
                s.AV[(size_t)i * s.r + c] - s.z[i] * s.V[(size_t)i * s.r + c];
      }
      if (opts->verbose)
        ozmirel_printf("lowrank itr %4d  r %3d  pobj %+.12e  |grad| %.2e  rho %+.2f  Delta %.2e  cg %d%s\n",
                       info->itr, s.r, std::ldexp(2 * s.F + c_sum, e), gnorm, rho, Delta, info->cg - cg_before, boundary ? " B" : "");
      if (Delta < 1e-14 * Delta_bar) break;  // no step left: the check below decides
      // columns of V that have died away make the Hessian nearly singular and
      // the convergence slow: drop them (a later check grows the rank again
      // if it was needed)
      if (info->itr % 5 == 0 && s.r > 1) {
        double* fresh = nullptr;
        const int k = numerical_rank(n, s.r, s.V, 1e-8, &fresh);
        if (fresh) {
          alloc_rank(s.r, k);
          ozmirel_free(s.V);
          s.V = fresh;
          s.r = k;
          evaluate(&s, ones);
          ++info->drops;
        }
      }
    }
    if (done) break;

    // ---- curvature check: lambda_min(S) by Lanczos ----
    const auto t0 = std::chrono::steady_clock::now();
    const double pobj_s = 2 * s.F + c_sum;
    const double margin = 0.25 * opts->tol * denom_of(pobj_s, bound_s) / n;
    // first the factorisation just below zero: where it succeeds with a small
    // enough gap no eigenvalue estimate is needed
    // a factorisation in every check only where it is cheap beside the solve
    // (the dense one up to n = 2000, a sparse one of at most kCheapFlops);
    // otherwise Lanczos decides and the factorisation comes at the end
    const double kCheapFlops = 5e8;
    const bool cheap = dense || (cert && factor_flops <= kCheapFlops);
    if (cheap) {
      double lower = 0.0;
      if (lowrank_cert_try(&A, s.z, -margin, dense ? nullptr : cert, &lower, threads)) {
        long double sz = 0.0L;
        for (int i = 0; i < n; ++i) sz += s.z[i];
        const double b = (double)(sz + (long double)c_sum + (long double)n * std::fmin(0.0, lower));
        if ((pobj_s - b) / denom_of(pobj_s, b) <= opts->tol) {
          bound_s = b;
          certified = true;
          failure_prob = 0.0;
          theta = std::fmin(0.0, lower + margin);
          info->seconds_bound += seconds_since(t0);
          break;
        }
      }
    }
    const int steps = opts->lanczos_steps < n ? opts->lanczos_steps : n;
    const bool reorth = (double)n * steps <= 5e7;
    LowRankEig eig = lowrank_min_eig_estimate(&A, s.z, steps, reorth, 0.1 * margin,
                                              opts->seed + 7919ULL * (info->checks + 1), u,
                                              threads);
    ++info->checks;
    theta = eig.theta;
    // S - (-margin) I was not positive definite, so lambda_min < -margin; where
    // Lanczos missed it (a dense spectrum near zero: large toroidal grids),
    // inverse iteration with a factor of S - t I, t below lambda_min, finds
    // the direction
    if (cert && cheap && theta > -2 * margin) {
      bool factored = false;
      double t = -4 * margin, lower = 0.0;
      for (int tries = 0; tries < 20 && !factored; ++tries, t *= 4)
        factored = lowrank_cert_try(&A, s.z, t, cert, &lower, threads);
      double rq = 0.0;
      if (factored && lowrank_cert_inverse_iteration(&A, s.z, cert, 8, u, &rq, threads) &&
          rq < theta) {
        if (opts->verbose)
          ozmirel_printf("lowrank check %d: inverse iteration at t = %+.3e finds u'Su = %+.3e\n",
                         info->checks, std::ldexp(t / 4, e), std::ldexp(rq, e));
        theta = rq;
      }
    }
    double gmax_row = 0.0;
    for (int i = 0; i < n; ++i) {
      double g2 = 0.0;
      for (int c = 0; c < s.r; ++c) g2 += s.G[(size_t)i * s.r + c] * s.G[(size_t)i * s.r + c];
      gmax_row = std::fmax(gmax_row, std::sqrt(g2));
    }
    if (opts->verbose)
      ozmirel_printf("lowrank check %d  r %3d  lambda_min ~ %+.3e  (%d steps)  max row grad %.2e\n",
                     info->checks, s.r, std::ldexp(theta, e), eig.steps, gmax_row);
    bool settled = false;
    bool negative = n * std::fmax(0.0, -theta) > 0.5 * opts->tol * denom_of(pobj_s, bound_s);
    bool lanczos_direction = true;  // u comes from Lanczos (its basis may give more columns)
    if (!negative && cert && !cheap) {
      // ---- one costly factorisation just below the estimate: success ends the
      // solve; failure proves an eigenvalue below t that Lanczos missed, and
      // inverse iteration from a factor further down finds its direction ----
      const double t = std::fmin(theta, 0.0) - margin;
      double lower = 0.0;
      if (lowrank_cert_try(&A, s.z, t, cert, &lower, threads)) {
        long double sz = 0.0L;
        for (int i = 0; i < n; ++i) sz += s.z[i];
        const double b = (double)(sz + (long double)c_sum + (long double)n * std::fmin(0.0, lower));
        if ((pobj_s - b) / denom_of(pobj_s, b) <= opts->tol) {
          bound_s = b;
          certified = true;
          failure_prob = 0.0;
          done = true;
          settled = true;
        }
      } else {
        bool factored = false;
        double t_low = 8 * t;
        for (int tries = 0; tries < 8 && !factored; ++tries, t_low *= 8)
          factored = lowrank_cert_try(&A, s.z, t_low, cert, &lower, threads);
        double rq = 0.0;
        if (factored && lowrank_cert_inverse_iteration(&A, s.z, cert, 8, u, &rq, threads) &&
            rq < theta) {
          if (opts->verbose)
            ozmirel_printf("lowrank check %d: S - t I not positive definite at t = %+.3e; inverse "
                           "iteration finds u'Su = %+.3e\n",
                           info->checks, std::ldexp(t, e), std::ldexp(rq, e));
          theta = rq;
          lanczos_direction = false;
          negative = n * std::fmax(0.0, -theta) > 0.5 * opts->tol * denom_of(pobj_s, bound_s);
        }
      }
    }
    if (done) {
      // certified above
    } else if (negative) {
      if ((stalled || -theta > gmax_row) && s.r < rcap) {
        // ---- a saddle: grow the rank along [0, U] ----
        // several columns at once where the Lanczos basis fits: the Ritz
        // vectors of the most negative Ritz values (up to a quarter of the
        // rank more), so that a slack with many negative eigenvalues costs
        // a few escapes, not one per eigenvalue
        int add = 1;
        double* Unew = u;
        double* ritz = nullptr;
        double curvature = theta;  // sum of u'Su over the new columns
        const int want = std::min(rcap - s.r, std::max(1, s.r / 4));
        if (want > 1 && lanczos_direction && (double)n * steps <= 5e7) {
          double* block = (double*)ozmirel_calloc((size_t)n * want, sizeof(double));
          ritz = (double*)ozmirel_calloc(want, sizeof(double));
          const int got = lowrank_min_eig_block(&A, s.z, steps, opts->seed + 6151ULL * info->checks,
                                                want, 0.25 * theta, block, ritz, threads);
          if (got > 1) {
            add = got;
            Unew = block;
            curvature = 0.0;
            for (int c = 0; c < got; ++c) curvature += ritz[c];
          } else {
            ozmirel_free(block);
          }
        }
        const int r_old = s.r, r_new = s.r + add;
        double* Vold = (double*)ozmirel_calloc((size_t)n * r_old, sizeof(double));
        std::memcpy(Vold, s.V, sizeof(double) * n * r_old);
        alloc_rank(r_old, r_new);
        s.r = r_new;
        const double F0 = s.F;
        double step = 0.5 * std::sqrt((double)n);
        for (int tries = 0; tries < 40; ++tries, step *= 0.5) {
          for (int i = 0; i < n; ++i) {
            double* v = s.V + (size_t)i * r_new;
            std::memcpy(v, Vold + (size_t)i * r_old, sizeof(double) * r_old);
            for (int c = 0; c < add; ++c) v[r_old + c] = step * Unew[(size_t)c * n + i];
          }
          normalize_rows(n, r_new, s.V);
          evaluate(&s, ones);
          if (s.F <= F0 + 0.25 * step * step * curvature) break;
        }
        if (Unew != u) ozmirel_free(Unew);
        if (ritz) ozmirel_free(ritz);
        ozmirel_free(Vold);
        ++info->escapes;
        Delta = Delta_bar / 8;
        settled = true;
      }
    } else if (can_certify && cheap) {
      // ---- the certificate: Cholesky of S - t I just below the estimate ----
      double t = std::fmin(theta, 0.0) - margin;
      for (int tries = 0; tries < 4 && !certified; ++tries, t -= 4 * margin * (1 << (2 * tries))) {
        double lower = 0.0;
        if (lowrank_cert_try(&A, s.z, t, dense ? nullptr : cert, &lower, threads)) {
          long double sz = 0.0L;
          for (int i = 0; i < n; ++i) sz += s.z[i];
          const double b = (double)(sz + (long double)c_sum + (long double)n * std::fmin(0.0, lower));
          if (b > bound_s) bound_s = b;
          certified = true;
        }
      }
      if (certified) {
        failure_prob = 0.0;
        if ((pobj_s - bound_s) / denom_of(pobj_s, bound_s) <= opts->tol) {
          done = true;
          settled = true;
        } else {
          certified = false;  // keep going; a later certificate replaces it
          bound_s = -HUGE_VAL;
        }
      }
    } else if (!can_certify) {
      done = true;  // the final bound below: an estimate
      settled = true;
    }
    info->seconds_bound += seconds_since(t0);
    if (!settled && stalled) {
      stall_window *= 2;  // the phase had not converged: go on with it
    } else if (!settled) {
      gfactor *= 0.01;
      if (gfactor < gfloor) {
        info->exit = "stagnated";
        done = true;
      }
    }
  }

  // ---- the final bound (certified where a factor fits, else an estimate) ----
  {
    const auto t0 = std::chrono::steady_clock::now();
    const double pobj_s = 2 * s.F + c_sum;
    long double sz = 0.0L;
    for (int i = 0; i < n; ++i) sz += s.z[i];
    const double sum_y = (double)(sz + (long double)c_sum);
    const double margin = 0.25 * opts->tol * denom_of(pobj_s, -HUGE_VAL) / n;
    if (!certified && can_certify) {
      double t = std::fmin(theta, 0.0) - margin;
      double step = margin;
      for (int tries = 0; tries < 30 && !certified; ++tries, step *= 4, t = std::fmin(theta, 0.0) - step) {
        double lower = 0.0;
        const auto t1 = std::chrono::steady_clock::now();
        const bool ok = lowrank_cert_try(&A, s.z, t, dense ? nullptr : cert, &lower, threads);
        if (opts->verbose)
          ozmirel_printf("lowrank factorisation at t = %+.3e: %s, %.3f s\n", std::ldexp(t, e),
                         ok ? "positive definite" : "not positive definite", seconds_since(t1));
        if (ok) {
          bound_s = sum_y + n * std::fmin(0.0, lower);
          certified = true;
          failure_prob = 0.0;
        }
      }
    }
    if (!certified) {
      // Lanczos long enough for the Kuczynski-Wozniakowski bound at eps = margin / spread
      const double spread = lowrank_spread_bound(&A, s.z, threads);
      const double eps = spread > 0 ? margin / spread : 1.0;
      int k = lowrank_kw_steps(n, eps, opts->failure_prob);
      if (k > 10000) k = 10000;
      if (k > n) k = n;
      const bool reorth = (double)n * k <= 5e7;
      LowRankEig eig = lowrank_min_eig_estimate(&A, s.z, k, reorth, 0.0, opts->seed + 104729ULL,
                                                nullptr, threads);
      theta = std::fmin(theta, eig.theta);
      failure_prob = lowrank_kw_failure_prob(n, eig.steps, eps);
      bound_s = sum_y + n * std::fmin(0.0, theta - margin);
    }
    info->seconds_bound += seconds_since(t0);
    info->pobj = std::ldexp(pobj_s, e);
    info->bound = std::ldexp(bound_s, e);
    info->gap = (pobj_s - bound_s) / denom_of(pobj_s, bound_s);
    if (std::strcmp(info->exit, "optimal") == 0 && info->gap > opts->tol) info->exit = "stagnated";
    info->lambda_min = std::ldexp(theta, e);
    info->failure_prob = failure_prob;
    info->certified = certified ? 1 : 0;
  }
  info->rank = s.r;
  info->seconds_solve = seconds_since(t_start) - info->seconds_bound;

  // ---- outputs ---------------------------------------------------------------------
  for (int i = 0; i < n; ++i) {
    double d = 0.0;
    for (int64_t p = W->row_start[i]; p < W->row_start[i + 1]; ++p) d += Aval[p];
    y[i] = std::ldexp(s.z[i] - d, e);  // diag(C) = -D/4, so y = z - D/4
  }
  if (cut && opts->hyperplanes > 0) {
    const auto t0 = std::chrono::steady_clock::now();
    const long long moves =
        opts->tabu_moves < 0 ? 10LL * n + 10000 : (long long)opts->tabu_moves;
    info->cutval = lowrank_round_cut(W, s.r, s.V, opts->hyperplanes, opts->seed, moves, cut, threads);
    info->seconds_round = seconds_since(t0);
  }

  lowrank_cert_free(cert);
  double* bufs[] = {s.AV, s.G, s.z, zc, u, Vc, AVc, eta, Heta, R, D, HD, Aval, ones};
  for (double* b : bufs)
    if (b) ozmirel_free(b);
  // V by columns, the work memory already released
  double* out = (double*)ozmirel_calloc((size_t)n * s.r, sizeof(double));
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < s.r; ++c) out[(size_t)c * n + i] = s.V[(size_t)i * s.r + c];
  ozmirel_free(s.V);
  *V_out = out;
}
