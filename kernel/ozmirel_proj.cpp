#include "ozmirel_proj.h"

#include <dlfcn.h>

#include <cmath>
#ifdef OZMIREL_PROJ_TRACE
#include <cstdio>
#endif

#include "ozmirel_host.h"
#include "ozmirel_util.h"

void projwork_alloc(ProjWork* pw, int n) {
  const size_t nn = (size_t)n * (size_t)n;
  pw->W = (double*)ozmirel_calloc(nn, sizeof(double));
  pw->Wwork = (double*)ozmirel_calloc(nn, sizeof(double));
  pw->evecs = (double*)ozmirel_calloc(nn, sizeof(double));
  pw->evals = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  pw->neig = 0;
  pw->lwork = 8 * n;
  pw->work = (double*)ozmirel_calloc((size_t)pw->lwork, sizeof(double));
  pw->iwork = (BlasInt*)ozmirel_calloc(5 * (size_t)n, sizeof(BlasInt));
  pw->ifail = (BlasInt*)ozmirel_calloc((size_t)n, sizeof(BlasInt));
  pw->Sneg = (double*)ozmirel_calloc(nn, sizeof(double));
  pw->posflag = 1;
  pw->route = kProjWindow;
  pw->threads = 1;
  pw->kept_next = 0;
  pw->used = kProjWindow;
  pw->lwork_full = 0;
  pw->liwork = 5 * n;
  pw->bmax = pw->nb = 0;
  pw->qsign = -1;
  pw->cooldown = 0;
  pw->degree = 0;
  pw->ends_age = 0;
  pw->lo = pw->hi = 0.0;
  pw->Q = pw->theta = pw->Y = pw->Y1 = pw->Y2 = pw->H = pw->tau = pw->swork = nullptr;
  pw->lswork = 0;
  pw->siwork = nullptr;
  pw->nfew = pw->nfallback = pw->nfull = pw->nwindow = pw->nsweeps = 0;
}

void projwork_free(ProjWork* pw) {
#ifdef OZMIREL_PROJ_TRACE
  if (pw->route) fprintf(stderr, "routes: window %d full %d few %d fallback %d sweeps %d\n", pw->nwindow, pw->nfull, pw->nfew, pw->nfallback, pw->nsweeps);
#endif
  ozmirel_free(pw->W);
  ozmirel_free(pw->Wwork);
  ozmirel_free(pw->evecs);
  ozmirel_free(pw->evals);
  ozmirel_free(pw->work);
  ozmirel_free(pw->iwork);
  ozmirel_free(pw->ifail);
  if (pw->lwork_full == 0) ozmirel_free(pw->Sneg);  // else inside the evecs block
  if (pw->Q) {
    ozmirel_free(pw->Q);
    ozmirel_free(pw->Y);
    ozmirel_free(pw->Y1);
    ozmirel_free(pw->Y2);
    ozmirel_free(pw->theta);
    ozmirel_free(pw->H);
    ozmirel_free(pw->tau);
    ozmirel_free(pw->swork);
    ozmirel_free(pw->siwork);
  }
  *pw = ProjWork();
}

void eigdsyevx(int n, double* Wwork, double vl, double vu, double abstol, double* evecs,
               double* evals, int* neig, int lwork, double* work, BlasInt* iwork,
               BlasInt* ifail) {
  const BlasInt N = n, LW = lwork, one = 1;
  const BlasInt il = 1, iu = n;  // not referenced with RANGE "V"
  BlasInt found = 0, info = 0;
  lapack::dsyevx("V", "V", "U", &N, Wwork, &N, &vl, &vu, &il, &iu, &abstol, &found, evals, evecs,
                 &N, work, &LW, iwork, ifail, &info);
  *neig = (int)found;
  for (int k = 0; k < *neig; ++k) {
    const double s = std::sqrt(evals[k]);
    blas::dscal(&N, &s, evecs + (long)k * n, &one);
  }
}

// The primal-step passes below are entrywise (no entry depends on another), so
// they walk the upper triangle column by column, through contiguous memory.

// C := upper triangle of the rank-k product of the k columns starting at V;
// an empty side clears the whole buffer instead.
static void assemble_side(int n, int nn, int k, const double* V, double* C) {
  if (k > 0) {
    const BlasInt N = n, K = k;
    const double alpha = 1.0, beta = 0.0;
    blas::dsyrk("U", "N", &N, &K, &alpha, V, &N, &beta, C, &N);
  } else {
    zeros(nn, C);
  }
}

// The primal step after the kept side of W (neig eigenpairs) has been assembled
// into S (posflag 1) or Sneg (posflag 0); turns posflag over past n/2.
static void window_step(int n, double mu, double* S, double* X, double rho, const double* Sneg,
                        int* posflag, const double* W, int neig) {
  const bool turn = neig > 0.5 * n;
  if (*posflag == 1) {
    // W = V: S = P(V) and S - V is the negative part with its sign reversed.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const long k = i + (long)n * j;
        X[k] = (1 - rho) * X[k] + ((S[k] - W[k]) * rho) / mu;
      }
    if (turn) *posflag = 0;
  } else {
    // W = -V: Sneg = P(-V) and S = P(-V) + V = Sneg - W.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const long k = i + (long)n * j;
        S[k] = Sneg[k] - W[k];
        X[k] = (1 - rho) * X[k] + (rho * Sneg[k]) / mu;
      }
    if (turn) *posflag = 1;
  }
}

void OzmirelPROJ(int n, int nn, double mu, double* S, double* X, double rho, double* Sneg,
                 int* posflag, const double* W, double* Wwork, double vl, double vu,
                 double abstol, double* evecs, double* evals, int* neig, int lwork, double* work,
                 BlasInt* iwork, BlasInt* ifail) {
  eigdsyevx(n, Wwork, vl, vu, abstol, evecs, evals, neig, lwork, work, iwork, ifail);
  assemble_side(n, nn, *neig, evecs, *posflag == 1 ? S : Sneg);
  window_step(n, mu, S, X, rho, Sneg, posflag, W, *neig);
}

void OzmirelPROJFEIG(int n, int nn, double mu, double* S, double* X, double rho, double* Sneg,
                     int* posflag, const double* W, double* A, double* evals, int* neig,
                     double* work, BlasInt* iwork) {
  const long long nl = n;
  BlasInt N = 0, LW = 0, LIW = 0, info = 0;
  ozmirel_to_blas_int(nl, &N);
  ozmirel_to_blas_int(2 * nl * nl + 6 * nl + 1, &LW);
  ozmirel_to_blas_int(5 * nl + 3, &LIW);
  lapack::dsyevd("V", "U", &N, A, &N, evals, work, &LW, iwork, &LIW, &info);

  int neg = 0, pos = 0;
  for (int k = 0; k < n; ++k) {
    if (evals[k] < -1e-16) ++neg;
    if (evals[k] > 1e-16) ++pos;
  }
  const BlasInt one = 1;
  if (neg < pos) {
    *posflag = 0;
    *neig = neg;
    for (int k = 0; k < neg; ++k) {
      const double s = std::sqrt(-evals[k]);
      blas::dscal(&N, &s, A + (long)k * n, &one);
    }
    assemble_side(n, nn, neg, A, Sneg);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const long k = i + (long)n * j;
        S[k] = Sneg[k] + W[k];
        X[k] = (1 - rho) * X[k] + (rho * Sneg[k]) / mu;
      }
  } else {
    *posflag = 1;
    *neig = pos;
    for (int k = n - pos; k < n; ++k) {
      const double s = std::sqrt(evals[k]);
      blas::dscal(&N, &s, A + (long)k * n, &one);
    }
    assemble_side(n, nn, pos, A + (long)(n - pos) * n, S);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const long k = i + (long)n * j;
        X[k] = (1 - rho) * X[k] + ((S[k] - W[k]) * rho) / mu;
      }
  }
}

// ============================================================================
// Routes chosen by the option proj
// ============================================================================

int ozmirel_blas_threads() {
  typedef int (*ThreadCount)(void);
  const char* const names[] = {"openblas_get_num_threads", "MKL_Get_Max_Threads",
                               "mkl_get_max_threads", "bli_thread_get_num_threads"};
  for (const char* name : names) {
    void* f = dlsym(RTLD_DEFAULT, name);
    if (f) {
      const int t = ((ThreadCount)f)();
      return t > 0 ? t : 1;
    }
  }
  return 1;
}

namespace {

// Block capacity of the subspace route and its guard columns beyond the kept count.
int block_capacity(int n) { return n < 16 + n / 5 ? n : 16 + n / 5; }
int block_width(int kept) { return kept + (kept / 4 > 8 ? kept / 4 : 8); }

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

// Column c of the block := the n-vector v times inv (1 / sqrt(value) for a scaled
// eigenvector, else 1); value is its Ritz value.
void set_block_column(int n, ProjWork* pw, int c, const double* v, double inv, double value) {
  double* q = pw->Q + (long)c * n;
  for (int i = 0; i < n; ++i) q[i] = v[i] * inv;
  pw->theta[c] = value;
}

// After a windowed projection of W (posflag pf on entry, neig kept, evecs scaled):
// the kept vectors become the block when the side stays and fits.
void block_from_window(int n, ProjWork* pw, int pf_used) {
  const int k = pw->neig;
  if (pw->bmax == 0 || pw->posflag != pf_used || block_width(k) > pw->bmax) {
    pw->qsign = -1;
    return;
  }
  const int b = block_width(k) < n ? block_width(k) : n;
  for (int c = 0; c < k; ++c) {  // descending: evecs are ascending
    const int src = k - 1 - c;
    set_block_column(n, pw, c, pw->evecs + (long)src * n, 1.0 / std::sqrt(pw->evals[src]),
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
  int total_degree = 0;
  bool done = false;
  for (int sweep = 0; sweep < kMaxSweeps && !done; ++sweep) {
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
      const int nb2 = block_width(above) < bmax ? block_width(above) : bmax;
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

namespace {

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

// Full route on W = V (negated false) or W = -V (negated true): all eigenpairs
// of W by dsyevd, the smaller side of V assembled. With negated false this is
// OzmirelPROJFEIG's arithmetic step by step. When the block route may follow,
// the kept side's eigenvectors (and guards) become the block.
template <bool kNegated>
void full_route(int n, int nn, double mu, double* S, double* X, double rho, double* Sneg,
                int* posflag, const double* W, double* A, double* evals, int* neig,
                double* work, int lwork, BlasInt* iwork, int liwork, ProjWork* pw) {
  BlasInt N = n, LW = lwork, LIW = liwork, info = 0;
  lapack::dsyevd("V", "U", &N, A, &N, evals, work, &LW, iwork, &LIW, &info);
  // eigenvalues of V: evals (ascending) or minus evals (descending)
  int low = 0, high = 0;  // counts of W below -1e-16 and above 1e-16
  for (int k = 0; k < n; ++k) {
    if (evals[k] < -1e-16) ++low;
    if (evals[k] > 1e-16) ++high;
  }
  const int neg = kNegated ? high : low, pos = kNegated ? low : high;
  const bool negative_side = neg < pos;
  *posflag = negative_side ? 0 : 1;
  *neig = negative_side ? neg : pos;
  // kept side of V in terms of W: W's top (high) or bottom (low) columns
  const bool top = kNegated ? negative_side : !negative_side;
  const int k = *neig;
  const int first = top ? n - k : 0;
  if (pw && pw->bmax > 0 && block_width(k) <= pw->bmax) {
    // next W = +/-V as posflag says; its top eigenvectors are these, largest first
    const int b = block_width(k) < n ? block_width(k) : n;
    for (int c = 0; c < b; ++c) {
      const int col = top ? n - 1 - c : c;
      set_block_column(n, pw, c, A + (long)col * n, 1.0, top ? evals[col] : -evals[col]);
    }
    pw->nb = b;
    pw->qsign = *posflag;
    pw->ends_age = 0;
  } else if (pw) {
    pw->qsign = -1;
  }
  const BlasInt one = 1;
  for (int c = first; c < first + k; ++c) {
    const double s = std::sqrt(top ? evals[c] : -evals[c]);
    blas::dscal(&N, &s, A + (long)c * n, &one);
  }
  if (negative_side) {
    assemble_side(n, nn, k, A + (long)first * n, Sneg);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const long q = i + (long)n * j;
        S[q] = kNegated ? Sneg[q] - W[q] : Sneg[q] + W[q];
        X[q] = (1 - rho) * X[q] + (rho * Sneg[q]) / mu;
      }
  } else {
    assemble_side(n, nn, k, A + (long)first * n, S);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const long q = i + (long)n * j;
        X[q] = kNegated ? (1 - rho) * X[q] + ((S[q] + W[q]) * rho) / mu
                        : (1 - rho) * X[q] + ((S[q] - W[q]) * rho) / mu;
      }
  }
}

// Crossovers measured on the development machine (bench/results/proj.md): the
// share of n kept above which the full route beats the windowed one, and below
// which the block route does, by order, for one BLAS thread and for many.
struct Crossover {
  int n;
  double full_share, few_share;
};
const Crossover kCrossOne[] = {{100, 0.20, 0.0}, {200, 0.20, 0.0}, {400, 0.23, 0.10},
                               {800, 0.32, 0.10}, {1600, 0.50, 0.10}};
const Crossover kCrossMany[] = {{100, 0.20, 0.0}, {200, 0.20, 0.0}, {400, 0.20, 0.10},
                                {800, 0.20, 0.10}, {1600, 0.20, 0.10}};

Crossover crossover_at(int n, int threads) {
  const Crossover* t = threads > 1 ? kCrossMany : kCrossOne;
  const int rows = 5;
  if (n <= t[0].n) return t[0];
  for (int r = 1; r < rows; ++r)
    if (n <= t[r].n) {
      const double w = std::log((double)n / t[r - 1].n) / std::log((double)t[r].n / t[r - 1].n);
      Crossover c = {n, t[r - 1].full_share + w * (t[r].full_share - t[r - 1].full_share),
                     t[r - 1].few_share + w * (t[r].few_share - t[r - 1].few_share)};
      return c;
    }
  return t[rows - 1];
}

}  // namespace

void projwork_alloc_route(ProjWork* pw, int n, int route) {
  projwork_alloc(pw, n);
  pw->route = route;
  if (route == kProjWindow) return;
  pw->threads = ozmirel_blas_threads();
  pw->kept_next = n / 2;  // unknown before the first projection
  pw->qsign = -1;
  const long long nl = n;
  // dsyevx workspace by query, floored by 8n (automatic and block routes)
  long long lw = 8 * nl;
  if (route == kProjAuto || route == kProjFew) {
    const BlasInt N = n, il = 1, iu = n, query = -1;
    const double vl = 1e-12, vu = 1e15, abstol = 1e-8;
    BlasInt found = 0, info = 0;
    double best = 0.0;
    lapack::dsyevx("V", "V", "U", &N, pw->Wwork, &N, &vl, &vu, &il, &iu, &abstol, &found,
                   pw->evals, pw->evecs, &N, &best, &query, pw->iwork, pw->ifail, &info);
    if (info == 0 && best > (double)lw) lw = (long long)best;
  }
  pw->lwork = (int)lw;
  if (route == kProjFull || route == kProjAuto) {
    // evecs and Sneg become one block that is also dsyevd's workspace: the full
    // route leaves its eigenvectors in Wwork and writes Sneg only after dsyevd.
    pw->lwork_full = (int)(2 * nl * nl + 6 * nl + 1);
    ozmirel_free(pw->evecs);
    ozmirel_free(pw->Sneg);
    pw->evecs = (double*)ozmirel_calloc((size_t)pw->lwork_full, sizeof(double));
    pw->Sneg = pw->evecs + nl * nl;
  }
  pw->liwork = 5 * n + 3;
  ozmirel_free(pw->work);
  ozmirel_free(pw->iwork);
  pw->work = (double*)ozmirel_calloc((size_t)lw, sizeof(double));
  pw->iwork = (BlasInt*)ozmirel_calloc((size_t)pw->liwork, sizeof(BlasInt));
  if (route == kProjAuto || route == kProjFew) {
    const int b = block_capacity(n);
    pw->bmax = b;
    const size_t nb = (size_t)n * b;
    pw->Q = (double*)ozmirel_calloc(nb, sizeof(double));
    pw->Y = (double*)ozmirel_calloc(nb, sizeof(double));
    pw->Y1 = (double*)ozmirel_calloc(nb, sizeof(double));
    pw->Y2 = (double*)ozmirel_calloc(nb, sizeof(double));
    pw->theta = (double*)ozmirel_calloc((size_t)b, sizeof(double));
    pw->H = (double*)ozmirel_calloc((size_t)b * b, sizeof(double));
    pw->tau = (double*)ozmirel_calloc((size_t)b, sizeof(double));
    // small dsyevd (1 + 6b + 2b^2) and the QR pair (a generous n-independent block size)
    long long ls = 1 + 6LL * b + 2LL * b * b;
    if (64LL * b > ls) ls = 64LL * b;
    pw->lswork = (int)ls;
    pw->swork = (double*)ozmirel_calloc((size_t)ls, sizeof(double));
    pw->siwork = (BlasInt*)ozmirel_calloc(5 * (size_t)b + 3, sizeof(BlasInt));
  }
}

void OzmirelPROJRoute(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw) {
  const double vl = 1e-12, vu = 1e15, abstol = 1e-8;
  const int pf = pw->posflag;
  const int k = pw->kept_next;
  const Crossover c = crossover_at(n, pw->threads);
  const bool few_ok = pw->bmax > 0 && pw->qsign == pf && pw->cooldown == 0 &&
                      block_width(k) <= pw->bmax && pw->nb >= 1;
  int route = kProjWindow;
  if (pw->route == kProjFull) {
    route = kProjFull;
  } else if (pw->route == kProjFew) {
    route = few_ok ? kProjFew : kProjWindow;
  } else if (pw->route == kProjAuto) {
    if (few_ok && k <= c.few_share * n)
      route = kProjFew;
    else if (k > c.full_share * n)
      route = kProjFull;
  }
  if (pw->cooldown > 0) --pw->cooldown;

  if (route == kProjFull) {
    pw->used = kProjFull;
    ++pw->nfull;
    if (pf == 1)
      full_route<false>(n, nn, mu, S, X, rho, pw->Sneg, &pw->posflag, pw->W, pw->Wwork,
                        pw->evals, &pw->neig, pw->evecs, pw->lwork_full, pw->iwork, pw->liwork,
                        pw->route == kProjAuto ? pw : nullptr);
    else
      full_route<true>(n, nn, mu, S, X, rho, pw->Sneg, &pw->posflag, pw->W, pw->Wwork,
                       pw->evals, &pw->neig, pw->evecs, pw->lwork_full, pw->iwork, pw->liwork,
                       pw->route == kProjAuto ? pw : nullptr);
    pw->kept_next = pw->neig;
    return;
  }

  double* side = pf == 1 ? S : pw->Sneg;
  if (route == kProjFew) {
    ++pw->nfew;
    if (ozmirel_few_eig(n, pw->W, vl, vu, pw)) {
      assemble_side(n, nn, pw->neig, pw->evecs, side);
      double scale = std::fabs(pw->theta[0]) > std::fabs(pw->theta[pw->nb - 1])
                         ? std::fabs(pw->theta[0]) : std::fabs(pw->theta[pw->nb - 1]);
      const double tau = 1e-8 * scale > vl ? 1e-8 * scale : vl;
      if (nothing_left_above(n, pw->W, side, tau, pw->Wwork)) {
        pw->used = kProjFew;
        window_step(n, mu, S, X, rho, pw->Sneg, &pw->posflag, pw->W, pw->neig);
        pw->kept_next = pw->posflag == pf ? pw->neig : n - pw->neig;
        if (pw->posflag != pf) pw->qsign = -1;
        return;
      }
    }
    // not converged or not certified: the windowed route on a fresh copy of W
    ++pw->nfallback;
    pw->cooldown = 10;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) pw->Wwork[i + (long)n * j] = pw->W[i + (long)n * j];
  }
  pw->used = kProjWindow;
  ++pw->nwindow;
  eigdsyevx(n, pw->Wwork, vl, vu, abstol, pw->evecs, pw->evals, &pw->neig, pw->lwork, pw->work,
            pw->iwork, pw->ifail);
  assemble_side(n, nn, pw->neig, pw->evecs, side);
  window_step(n, mu, S, X, rho, pw->Sneg, &pw->posflag, pw->W, pw->neig);
  pw->kept_next = pw->posflag == pf ? pw->neig : n - pw->neig;
  block_from_window(n, pw, pf);
}
