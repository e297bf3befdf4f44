// The block route: a block subspace eigen-solver for a few kept eigenpairs.
//
// Chebyshev-filtered subspace iteration warm-started from the last projection's
// vectors (the block Q), a Rayleigh-Ritz step, a residual test, and a Cholesky
// certificate that no eigenvalue outside the block lies in the window. It never
// keeps a result it has not certified: when unsure it restores Wwork and the
// caller takes the windowed route. All its memory is the block part of ProjWork.
#include <cmath>

#include "proj_routes.h"

int proj_block_capacity(int n) { return n < 16 + n / 5 ? n : 16 + n / 5; }
int proj_block_width(int kept) { return kept + (kept / 4 > 8 ? kept / 4 : 8); }

void proj_block_set_column(int n, ProjWork* pw, int c, const double* v, double inv, double value) {
  double* q = pw->Q + (long)c * n;
  for (int i = 0; i < n; ++i) q[i] = v[i] * inv;
  pw->theta[c] = value;
}

namespace {

// Deterministic pseudo-random column in [-0.5, 0.5) (xorshift), for new block columns.
void fill_random(int n, unsigned long long seed, double* v) {
  unsigned long long x = 0x9E3779B97F4A7C15ULL ^ (seed * 0xBF58476D1CE4E5B9ULL);
  for (int i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    v[i] = (double)(x >> 11) * (1.0 / 9007199254740992.0) - 0.5;
  }
}

}  // namespace

void proj_block_from_window(int n, ProjWork* pw, int pf_used) {
  const int k = pw->neig;
  if (pw->bmax == 0 || pw->posflag != pf_used || proj_block_width(k) > pw->bmax) {
    pw->qsign = -1;
    return;
  }
  const int b = proj_block_width(k) < n ? proj_block_width(k) : n;
  for (int c = 0; c < k; ++c) {  // descending: evecs are ascending
    const int src = k - 1 - c;
    proj_block_set_column(n, pw, c, pw->evecs + (long)src * n, 1.0 / std::sqrt(pw->evals[src]),
                          pw->evals[src]);
  }
  for (int c = k; c < b; ++c) {
    fill_random(n, (unsigned long long)c + 1, pw->Q + (long)c * n);
    pw->theta[c] = 0.0;
  }
  pw->nb = b;
  pw->qsign = pw->posflag;
  pw->ends_age = 0;
}

namespace {

// Gershgorin bounds of the spectrum of the symmetric matrix in W's upper triangle.
void gershgorin(int n, const double* W, double* lo, double* hi, double* rowabs) {
  for (int i = 0; i < n; ++i) rowabs[i] = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < j; ++i) {
      const double a = std::fabs(W[i + (long)n * j]);
      rowabs[i] += a;
      rowabs[j] += a;
    }
  *lo = 1e300;
  *hi = -1e300;
  for (int i = 0; i < n; ++i) {
    const double d = W[i + (long)n * i];
    if (d - rowabs[i] < *lo) *lo = d - rowabs[i];
    if (d + rowabs[i] > *hi) *hi = d + rowabs[i];
  }
}

// Smallest eigenvalue of the symmetric tridiagonal matrix (diagonal a, off-diagonal
// b, order m) by bisection on Sturm counts.
double tridiag_smallest(int m, const double* a, const double* b) {
  double lo = 1e300, hi = -1e300;
  for (int i = 0; i < m; ++i) {
    const double r = (i > 0 ? std::fabs(b[i - 1]) : 0.0) + (i < m - 1 ? std::fabs(b[i]) : 0.0);
    if (a[i] - r < lo) lo = a[i] - r;
    if (a[i] + r > hi) hi = a[i] + r;
  }
  for (int it = 0; it < 100 && hi - lo > 1e-14 * (std::fabs(lo) + std::fabs(hi)); ++it) {
    const double x = 0.5 * (lo + hi);
    int below = 0;  // eigenvalues below x
    double d = 1.0;
    for (int i = 0; i < m; ++i) {
      d = a[i] - x - (i > 0 ? b[i - 1] * b[i - 1] / d : 0.0);
      if (d == 0.0) d = -1e-300;
      if (d < 0) ++below;
    }
    if (below >= 1) hi = x; else lo = x;
  }
  return lo;
}

// Estimate of the lowest eigenvalue of W from a few Lanczos steps (no
// reorthogonalisation), lowered by the last off-diagonal as a margin; v0, v1
// and w are n-vectors of scratch.
double lanczos_lowest(int n, const double* W, double* v0, double* v1, double* w) {
  const int kSteps = 10;
  double a[kSteps], b[kSteps];
  const BlasInt N = n, one = 1;
  const double onef = 1.0, zero = 0.0;
  fill_random(n, 12345, v1);
  double nrm = blas::dnrm2(&N, v1, &one);
  for (int i = 0; i < n; ++i) {
    v1[i] /= nrm;
    v0[i] = 0.0;
  }
  int m = 0;
  double beta = 0.0;
  for (; m < kSteps; ++m) {
    blas::dsymm("L", "U", &N, &one, &onef, W, &N, v1, &N, &zero, w, &N);
    double alpha = 0.0;
    for (int i = 0; i < n; ++i) alpha += v1[i] * w[i];
    for (int i = 0; i < n; ++i) w[i] -= alpha * v1[i] + beta * v0[i];
    a[m] = alpha;
    beta = blas::dnrm2(&N, w, &one);
    b[m] = beta;
    if (!(beta > 1e-300)) {
      ++m;
      break;
    }
    for (int i = 0; i < n; ++i) {
      v0[i] = v1[i];
      v1[i] = w[i] / beta;
    }
  }
  return tridiag_smallest(m, a, b) - b[m - 1];
}

// Y := p(W) Y, p the Chebyshev polynomial of the given degree that is small on
// [a, c] and 1 at aL > c (scaled recurrence). Y1 and Y2 are scratch (n*b each).
void chebyshev_filter(int n, int b, const double* W, int degree, double a, double c, double aL,
                      double* Y, double* Y1, double* Y2) {
  const BlasInt N = n, B = b;
  const double e = (c - a) / 2, cen = (c + a) / 2;
  double sigma = e / (aL - cen);
  const double tau2 = 2 / sigma;
  const long nb = (long)n * b;
  // Y1 = (W Y - cen Y) sigma / e
  double alpha = sigma / e, beta = 0.0;
  blas::dsymm("L", "U", &N, &B, &alpha, W, &N, Y, &N, &beta, Y1, &N);
  for (long i = 0; i < nb; ++i) Y1[i] -= alpha * cen * Y[i];
  double* prev = Y;   // p_{j-1}
  double* cur = Y1;   // p_j
  double* next = Y2;
  for (int j = 2; j <= degree; ++j) {
    const double sigma1 = 1 / (tau2 - sigma);
    alpha = 2 * sigma1 / e;
    blas::dsymm("L", "U", &N, &B, &alpha, W, &N, cur, &N, &beta, next, &N);
    const double sc = sigma * sigma1;
    for (long i = 0; i < nb; ++i) next[i] -= alpha * cen * cur[i] + sc * prev[i];
    double* t = prev;
    prev = cur;
    cur = next;
    next = t;
    sigma = sigma1;
  }
  if (cur != Y)
    for (long i = 0; i < nb; ++i) Y[i] = cur[i];
}

// True when no eigenvalue of W - P lies at or above tau: Cholesky of
// tau I - W + P (upper triangle) into Wwork. P is the assembled side.
bool nothing_left_above(int n, const double* W, const double* P, double tau, double* Wwork) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const long k = i + (long)n * j;
      Wwork[k] = P[k] - W[k] + (i == j ? tau : 0.0);
    }
  const BlasInt N = n;
  BlasInt info = 0;
  lapack::dpotrf("U", &N, Wwork, &N, &info);
  return info == 0;
}

}  // namespace

bool ozmirel_few_eig(int n, const double* W, double vl, double vu, ProjWork* pw) {
  const int kMaxSweeps = 6;
  const int bmax = pw->bmax;
  int b = pw->nb;
  if (b < 1 || b > bmax) return false;
  const BlasInt N = n;
  double lo, hi;
  // Ends of the spectrum, renewed every 16 calls (W drifts slowly; they only
  // steer the filter, the certificate decides): Gershgorin's, the lower one
  // raised to a Lanczos estimate.
  if (pw->ends_age == 0 || pw->ends_age >= 16) {
    gershgorin(n, W, &lo, &hi, pw->evals);  // evals: n doubles of scratch here
    if (!(hi > lo)) return false;
    const double lz = lanczos_lowest(n, W, pw->Y1, pw->Y1 + n, pw->Y2);
    if (lz > lo) lo = lz;
    pw->lo = lo;
    pw->hi = hi;
    pw->ends_age = 0;
  }
  ++pw->ends_age;
  lo = pw->lo;
  hi = pw->hi > 1.1 * pw->theta[0] ? pw->hi : 1.1 * pw->theta[0];
  if (!(hi > lo)) return false;
  double* Y = pw->Y;
  for (long i = 0; i < (long)n * b; ++i) Y[i] = pw->Q[i];
  // filter degree: what the last call needed in total, trimmed by one each time a
  // single sweep sufficed
  int degree = pw->degree > 1 ? pw->degree : 4;
  // under a budget (the automatic route's) the filter's products with W, degree
  // times width summed over the sweeps, stay within it: the call then costs a
  // fraction of one dsyevd even when it fails and the caller projects again
  const long long budget = pw->block_budget;
  if (budget > 0 && (long long)degree * b > budget)
    degree = (int)(budget / b) > 2 ? (int)(budget / b) : 2;
  long long spent = 0;
  int total_degree = 0;
  bool done = false;
  for (int sweep = 0; sweep < kMaxSweeps && !done; ++sweep) {
    if (budget > 0 && sweep > 0 && spent + (long long)degree * b > budget) break;
    // damp [lo, cut]: cut the smallest Ritz value of the block, at most vl
    double cut = pw->theta[b - 1] < vl ? pw->theta[b - 1] : vl;
    if (cut <= lo) cut = lo + 1e-3 * (hi - lo);
    // The filter also spreads the kept values apart (the largest grows fastest):
    // cap the degree so that the largest kept value gains at most 1e8 over the
    // smallest, else the small ones drown in the rounding of the large ones.
    int deg = degree;
    {
      double tmin = 0.0;
      for (int c = 0; c < b; ++c)
        if (pw->theta[c] > vl) tmin = pw->theta[c];
      const double e = (cut - lo) / 2, cen = (cut + lo) / 2;
      const double xmax = (pw->theta[0] - cen) / e, xmin = (tmin - cen) / e;
      if (xmax > 1 && xmin > 1) {
        const double spread = std::acosh(xmax) - std::acosh(xmin);
        if (spread > 0) {
          const double cap = std::log(1e8) / spread;
          if (cap < deg) deg = cap < 2 ? 2 : (int)cap;
        }
      }
    }
    chebyshev_filter(n, b, W, deg, lo, cut, hi, Y, pw->Y1, pw->Y2);
    ++pw->nsweeps;
    total_degree += deg;
    spent += (long long)deg * b;
    // orthonormal basis of the filtered block
    const BlasInt B = b;
    BlasInt info = 0, LS = pw->lswork;
    lapack::dgeqrf(&N, &B, Y, &N, pw->tau, pw->swork, &LS, &info);
    if (info != 0) return false;
    lapack::dorgqr(&N, &B, &B, Y, &N, pw->tau, pw->swork, &LS, &info);
    if (info != 0) return false;
    // Rayleigh-Ritz: H = Y' W Y, its eigenvectors rotate Y and W Y
    const double one = 1.0, zero = 0.0;
    blas::dsymm("L", "U", &N, &B, &one, W, &N, Y, &N, &zero, pw->Y1, &N);
    blas::dgemm("T", "N", &B, &B, &N, &one, Y, &N, pw->Y1, &N, &zero, pw->H, &B);
    BlasInt LSI = 5 * bmax + 3;
    lapack::dsyevd("V", "U", &B, pw->H, &B, pw->theta, pw->swork, &LS, pw->siwork, &LSI, &info);
    if (info != 0) return false;
    // descending order: reverse the columns of H and the values
    for (int c = 0; c < b / 2; ++c) {
      double* h1 = pw->H + (long)c * b;
      double* h2 = pw->H + (long)(b - 1 - c) * b;
      for (int i = 0; i < b; ++i) {
        const double t = h1[i];
        h1[i] = h2[i];
        h2[i] = t;
      }
      const double t = pw->theta[c];
      pw->theta[c] = pw->theta[b - 1 - c];
      pw->theta[b - 1 - c] = t;
    }
    blas::dgemm("N", "N", &N, &B, &B, &one, Y, &N, pw->H, &B, &zero, pw->Q, &N);
    blas::dgemm("N", "N", &N, &B, &B, &one, pw->Y1, &N, pw->H, &B, &zero, pw->Y2, &N);
    // residuals of the pairs that matter: values above the certificate's margin
    double scale = std::fabs(pw->theta[0]) > std::fabs(pw->theta[b - 1])
                       ? std::fabs(pw->theta[0]) : std::fabs(pw->theta[b - 1]);
    if (scale < 1e-300) scale = 1e-300;
    const double margin = 1e-8 * scale, tol = 1e-10 * scale;
    int above = 0;
    bool converged = true;
    for (int c = 0; c < b; ++c) {
      if (pw->theta[c] > vl) ++above;
      if (pw->theta[c] <= margin) continue;
      const double* q = pw->Q + (long)c * n;
      const double* wq = pw->Y2 + (long)c * n;
      double r2 = 0.0;
      for (int i = 0; i < n; ++i) {
        const double r = wq[i] - pw->theta[c] * q[i];
        r2 += r * r;
      }
      if (r2 > tol * tol) converged = false;
    }
    if (above + 2 > b) {
      // the block holds no guard below the window: widen it
      if (b >= bmax) return false;
      const int nb2 = proj_block_width(above) < bmax ? proj_block_width(above) : bmax;
      for (int c = b; c < nb2; ++c) {
        fill_random(n, (unsigned long long)(c + 1) * 7919ULL + sweep, pw->Q + (long)c * n);
        pw->theta[c] = pw->theta[b - 1];
      }
      b = nb2;
      converged = false;
    }
    if (converged) {
      done = true;
      pw->degree = sweep == 0 ? (degree > 2 ? degree - 1 : 2) : (total_degree < 40 ? total_degree : 40);
    } else {
      for (long i = 0; i < (long)n * b; ++i) Y[i] = pw->Q[i];
      if (degree < 16) degree *= 2;
    }
  }
  pw->nb = b;
  if (!done) return false;
  // kept pairs in (vl, vu], ascending, scaled by sqrt of their values
  int k = 0;
  for (int c = b - 1; c >= 0; --c) {
    const double t = pw->theta[c];
    if (!(t > vl && t <= vu)) continue;
    const double s = std::sqrt(t);
    const double* q = pw->Q + (long)c * n;
    double* v = pw->evecs + (long)k * n;
    for (int i = 0; i < n; ++i) v[i] = q[i] * s;
    pw->evals[k] = t;
    ++k;
  }
  pw->neig = k;
  return true;
}


bool proj_block_route(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw) {
  const double vl = kProjWindowLow, vu = kProjWindowHigh;
  const int pf = pw->posflag;
  double* Sneg = proj_negative_target(pw, S);
  double* side = pf == 1 ? S : Sneg;
  ++pw->nfew;
  if (ozmirel_few_eig(n, pw->W, vl, vu, pw)) {
    proj_assemble(n, nn, pw->neig, pw->evecs, side);
    double scale = std::fabs(pw->theta[0]) > std::fabs(pw->theta[pw->nb - 1])
                       ? std::fabs(pw->theta[0]) : std::fabs(pw->theta[pw->nb - 1]);
    const double tau = 1e-8 * scale > vl ? 1e-8 * scale : vl;
    if (nothing_left_above(n, pw->W, side, tau, pw->Wwork)) {
      pw->used = kProjFew;
      const bool negated = pf == 0;
      proj_primal_step(n, mu, rho, S, X, Sneg, pw->W, negated, negated);
      if (pw->neig > 0.5 * n) pw->posflag = negated ? 1 : 0;
      pw->kept_next = pw->posflag == pf ? pw->neig : n - pw->neig;
      if (pw->posflag != pf) pw->qsign = -1;
      return true;
    }
  }
  // not converged or not certified: the windowed route takes over on a fresh copy of W
  ++pw->nfallback;
  pw->cooldown = 10;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) pw->Wwork[i + (long)n * j] = pw->W[i + (long)n * j];
  return false;
}
