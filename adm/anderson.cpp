#include "anderson.h"

#include <cmath>

#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_lapack.h"

namespace {

// Accept an extrapolation only if its residual is at most this share of the
// residual of the input before it (1: no growth; the plain step never grows it).
const double kSafeguard = 1.0;
// Tikhonov term relative to the trace of dF^T dF: keeps the small system
// positive definite when differences become nearly parallel.
const double kReg = 1e-10;
// An extrapolation must explain at least this share of |f|^2 by the
// differences; below it the fit is rounding noise (the differences of a mere
// translation of the state) and its coefficients are meaningless.
const double kMinFit = 1e-3;
// An extrapolation may move the state by at most this multiple of the state's
// own norm: a larger jump is no refinement of the current point.
const double kMaxJump = 1.0;
// The acceleration stays off for the rest of the solve once the rejected
// extrapolations outnumber kOffBase + kOffRatio times the accepted ones: it
// then fails far more often than it helps, and every failure costs a step.
const int kOffBase = 20;
const double kOffRatio = 4.0;
const double kSqrt2 = 1.4142135623730951;

double* take(long count) { return (double*)ozmirel_calloc((size_t)count, sizeof(double)); }
float* take_float(long count) { return (float*)ozmirel_calloc((size_t)count, sizeof(float)); }

// a'b and a'c in one pass over a, each with four partial sums in a fixed
// order (so the loop vectorises and every run rounds the same).
void dot_pair(long len, const float* a, const float* b, const double* c, double* ab,
              double* ac) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  double t0 = 0.0, t1 = 0.0, t2 = 0.0, t3 = 0.0;
  long i = 0;
  for (; i + 4 <= len; i += 4) {
    const double a0 = a[i], a1 = a[i + 1], a2 = a[i + 2], a3 = a[i + 3];
    s0 += a0 * b[i];
    s1 += a1 * b[i + 1];
    s2 += a2 * b[i + 2];
    s3 += a3 * b[i + 3];
    t0 += a0 * c[i];
    t1 += a1 * c[i + 1];
    t2 += a2 * c[i + 2];
    t3 += a3 * c[i + 3];
  }
  for (; i < len; ++i) {
    s0 += (double)a[i] * b[i];
    t0 += (double)a[i] * c[i];
  }
  *ab = (s0 + s1) + (s2 + s3);
  *ac = (t0 + t1) + (t2 + t3);
}

// ab[c] = column c of A (len by cols, column-major) times b, ac[c] the same times c.
void columns_dot_pair(long len, int cols, const float* A, const float* b, const double* c,
                      double* ab, double* ac) {
  for (int k = 0; k < cols; ++k) dot_pair(len, A + len * k, b, c, ab + k, ac + k);
}

// Entries of x handled together by subtract_combination.
const int kCombineBlock = 256;

// x -= A g, A len by cols; returns |A g|^2. Each entry of A g is summed over
// the columns in order from 0.0, a block of entries at a time (column by
// column, contiguous), and |A g|^2 in the order of the entries.
double subtract_combination(long len, int cols, const float* A, const double* g, double* x) {
  double step2 = 0.0;
  double s[kCombineBlock];
  for (long i0 = 0; i0 < len; i0 += kCombineBlock) {
    const int b = len - i0 < kCombineBlock ? (int)(len - i0) : kCombineBlock;
    for (int i = 0; i < b; ++i) s[i] = 0.0;
    for (int c = 0; c < cols; ++c) {
      const float* col = A + len * c + i0;
      const double gc = g[c];
      for (int i = 0; i < b; ++i) s[i] += gc * col[i];
    }
    double* xb = x + i0;
    for (int i = 0; i < b; ++i) {
      xb[i] -= s[i];
      step2 += s[i] * s[i];
    }
  }
  return step2;
}

void copy(long len, const double* from, double* to) {
  for (long i = 0; i < len; ++i) to[i] = from[i];
}

// Packs the upper triangle of M times scale into p (n(n+1)/2), off-diagonals times sqrt(2).
void pack(int n, const double* M, double scale, double* p) {
  long q = 0;
  for (int j = 0; j < n; ++j) {
    const double* col = M + (long)n * j;
    const double off = scale * kSqrt2;
    for (int i = 0; i < j; ++i) p[q++] = off * col[i];
    p[q++] = scale * col[j];
  }
}

// The inverse of pack into one or two matrices (M2 may be null).
void unpack(int n, const double* p, double scale, double* M, double* M2) {
  long q = 0;
  const double inv = 1.0 / scale, inv_off = inv / kSqrt2;
  for (int j = 0; j < n; ++j) {
    const long c = (long)n * j;
    for (int i = 0; i < j; ++i) {
      const double v = inv_off * p[q++];
      M[c + i] = v;
      if (M2) M2[c + i] = v;
    }
    const double v = inv * p[q++];
    M[c + j] = v;
    if (M2) M2[c + j] = v;
  }
}

}  // namespace

void anderson_alloc_vector(AndersonWork* a, long len, int mem) {
  *a = AndersonWork();
  a->len = len;
  a->mem = mem;
  a->safeguard = kSafeguard;
  a->reg = kReg;
  // dG and dF in one block: the Newton phase borrows it whole (anderson_scratch)
  a->dG = take_float(2 * len * mem);
  a->dF = a->dG + len * mem;
  a->x_prev = take(len);
  a->g_prev = take(len);
  a->f_prev = take(len);
  a->gram = take((long)mem * mem);
  a->sys = take((long)mem * mem + mem);
  a->gamma = take(mem);
  anderson_restart(a);
  a->restarts = 0;
}

void anderson_alloc(AndersonWork* a, int n, int m_a, int mem, int with_X) {
  const long d = (long)n * (n + 1) / 2;
  const long len = d * (with_X ? 2 : 1) + m_a;
  anderson_alloc_vector(a, len, mem);
  a->n = n;
  a->with_X = with_X;
  a->m_a = m_a;
  a->mu = NAN;
  a->state = take(len);
  a->a_shift = take(m_a > 0 ? m_a : 1);
}

void anderson_alloc_in(AndersonWork* a, int n, int m_a, int mem, int with_X, double* Wwork) {
  const long d = (long)n * (n + 1) / 2;
  const long len = d * (with_X ? 2 : 1) + m_a;
  if (len > (long)n * n) {
    anderson_alloc(a, n, m_a, mem, with_X);
    return;
  }
  anderson_alloc_vector(a, len, mem);
  a->n = n;
  a->with_X = with_X;
  a->m_a = m_a;
  a->mu = NAN;
  a->state = Wwork;
  a->state_in_Wwork = 1;
  a->a_shift = take(m_a > 0 ? m_a : 1);
}

void anderson_free(AndersonWork* a) {
  ozmirel_free(a->dG);
  ozmirel_free(a->x_prev);
  ozmirel_free(a->g_prev);
  ozmirel_free(a->f_prev);
  ozmirel_free(a->gram);
  ozmirel_free(a->sys);
  ozmirel_free(a->gamma);
  if (a->state && !a->state_in_Wwork) ozmirel_free(a->state);
  if (a->a_shift) ozmirel_free(a->a_shift);
  *a = AndersonWork();
}

namespace {

// A refused extrapolation: the differences go, the plain step is taken, and
// once refusals dominate the method stays off.
void reject(AndersonWork* a) {
  a->cols = 0;
  a->next = 0;
  a->extrapolated = 0;
  ++a->rejected;
  ++a->restarts;
  if (a->rejected > kOffBase + kOffRatio * a->accepted) a->off = 1;
}

}  // namespace

double* anderson_scratch(const AndersonWork* a, long* doubles, double** prev_a, double** prev_b) {
  *doubles = a->len * a->mem;  // 2 len mem floats
  *prev_a = a->x_prev;
  *prev_b = a->g_prev;
  return (double*)a->dG;
}

void anderson_restart(AndersonWork* a) {
  a->cols = 0;
  a->next = 0;
  a->stage = 0;
  a->extrapolated = 0;
  ++a->restarts;
}

AndersonStep anderson_update(AndersonWork* a, double* x) {
  const long len = a->len;
  if (a->stage == 0) {  // first input of this map: nothing to compare with
    copy(len, x, a->x_prev);
    a->stage = 1;
    a->extrapolated = 0;
    return kAndersonPlain;
  }
  if (a->off) return kAndersonPlain;
  double fn2 = 0.0, gn2 = 0.0;
  for (long i = 0; i < len; ++i) {
    const double f = x[i] - a->x_prev[i];
    fn2 += f * f;
    gn2 += x[i] * x[i];
  }
  if (a->reduce) {
    double v[2] = {fn2, gn2};
    a->reduce(v, 2);
    fn2 = v[0];
    gn2 = v[1];
  }
  const double fn = std::sqrt(fn2);
  if (a->stage == 1) {
    for (long i = 0; i < len; ++i) a->f_prev[i] = x[i] - a->x_prev[i];
    copy(len, x, a->g_prev);
    copy(len, x, a->x_prev);
    a->fprev_norm = fn;
    a->stage = 2;
    return kAndersonPlain;
  }

  // ---- safeguard: the extrapolation must not raise the residual -------------
  if (a->extrapolated && !(fn <= a->safeguard * a->fprev_norm)) {
    // Back to the plain image of the step before; f_prev and g_prev stay, so
    // the next difference pairs two true evaluations of the map.
    copy(len, a->g_prev, x);
    copy(len, a->g_prev, a->x_prev);
    reject(a);
    return kAndersonRejected;
  }
  if (a->extrapolated) ++a->accepted;

  // ---- new columns: dF = f - f_prev, dG = g - g_prev ---------------------------
  const int slot = a->next;
  float* dF = a->dF + len * slot;
  float* dG = a->dG + len * slot;
  for (long i = 0; i < len; ++i) {
    const double f = x[i] - a->x_prev[i];
    dF[i] = (float)(f - a->f_prev[i]);
    dG[i] = (float)(x[i] - a->g_prev[i]);
    a->f_prev[i] = f;
    a->g_prev[i] = x[i];
  }
  a->fprev_norm = fn;
  if (a->cols < a->mem) ++a->cols;
  a->next = (slot + 1) % a->mem;
  const int m = a->cols;
  double* rhs = a->sys + m * m;  // dF^T f, kept for the fit test
  columns_dot_pair(len, m, a->dF, dF, a->f_prev, a->gamma, rhs);
  if (a->reduce) a->reduce(a->gamma, m);
  for (int c = 0; c < m; ++c) {
    a->gram[c + a->mem * slot] = a->gamma[c];
    a->gram[slot + a->mem * c] = a->gamma[c];
  }

  // ---- gamma = (dF^T dF + lambda I)^-1 dF^T f ---------------------------------
  double trace = 0.0;
  for (int c = 0; c < m; ++c) trace += a->gram[c + a->mem * c];
  const double lambda = a->reg * trace;
  for (int c = 0; c < m; ++c) {
    for (int r = 0; r < m; ++r) a->sys[r + m * c] = a->gram[r + a->mem * c];
    a->sys[c + m * c] += lambda;
  }
  if (a->reduce) a->reduce(rhs, m);
  for (int c = 0; c < m; ++c) a->gamma[c] = rhs[c];
  const BlasInt M = m, one = 1;
  BlasInt info = 0;
  lapack::dposv("U", &M, &one, a->sys, &M, a->gamma, &M, &info);
  bool usable = info == 0 && trace > 0;
  for (int c = 0; c < m && usable; ++c) usable = std::isfinite(a->gamma[c]);
  if (usable) {
    // |f - dF gamma|^2 = |f|^2 - 2 gamma^T dF^T f + gamma^T (dF^T dF) gamma
    double fit = 0.0;
    for (int c = 0; c < m; ++c) {
      double Gg = 0.0;
      for (int r = 0; r < m; ++r) Gg += a->gram[r + a->mem * c] * a->gamma[r];
      fit += a->gamma[c] * (2 * rhs[c] - Gg);
    }
    usable = fit >= kMinFit * fn2;
  }
  if (!usable) {  // degenerate or noise-level differences: the plain step
    copy(len, x, a->x_prev);
    a->extrapolated = 0;
    if (!(info == 0 && trace > 0)) {  // no use keeping them
      a->cols = 0;
      a->next = 0;
      ++a->restarts;
    }
    return kAndersonPlain;
  }

  // ---- x = g - dG gamma, unless the jump leaves the neighbourhood of g -----------
  double jump = subtract_combination(len, m, a->dG, a->gamma, x);
  if (a->reduce) a->reduce(&jump, 1);
  if (!(jump <= kMaxJump * kMaxJump * gn2)) {
    copy(len, a->g_prev, x);  // g_prev holds g itself here
    copy(len, x, a->x_prev);
    reject(a);
    return kAndersonPlain;
  }
  copy(len, x, a->x_prev);
  a->extrapolated = 1;
  return kAndersonExtrapolated;
}

void anderson_adm_step(AndersonWork* a, const ProblemOps* ops, void* ctx, double mu,
                       int posflag, double* W, double* Wwork, double* X, const double* Z) {
  a->shifted = 0;
  if (a->off) return;
  const int n = a->n;
  const long d = (long)n * (n + 1) / 2;
  if (!(mu == a->mu)) {  // a new map
    anderson_restart(a);
    a->mu = mu;
  }
  double* p = a->state;
  pack(n, W, posflag ? 1.0 : -1.0, p);
  if (a->with_X) pack(n, X, mu, p + d);
  double* pa = p + (a->with_X ? 2 * d : d);
  if (a->m_a > 0) {  // A(Z + Z) / 2: the operator only offers A(S + Z)
    ops->ystep_operator(ctx, Z, Z, pa);
    for (int i = 0; i < a->m_a; ++i) {
      pa[i] *= 0.5;
      a->a_shift[i] = -pa[i];
    }
  }
  a->shifted = 0;
  const bool in_Wwork = a->state_in_Wwork != 0;
  if (anderson_update(a, p) != kAndersonPlain) {
    if (a->m_a > 0) {
      for (int i = 0; i < a->m_a; ++i) a->a_shift[i] += pa[i];
      a->shifted = 1;
    }
    if (a->with_X) unpack(n, p + d, mu, X, nullptr);
    unpack(n, p, posflag ? 1.0 : -1.0, W, in_Wwork ? nullptr : Wwork);
  }  // else W (and Wwork, unless it held the state) already hold the input
  if (in_Wwork)  // Wwork: the copy of W again
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) Wwork[i + (long)n * j] = W[i + (long)n * j];
}

void anderson_shift_ystep(const AndersonWork* a, double* v) {
  if (!a->shifted) return;
  for (int i = 0; i < a->m_a; ++i) v[i] += a->a_shift[i];
}

double anderson_plain_dual_residual(const AndersonWork* a, ScaledCost C, const double* ATy,
                                    const double* Z, const double* S) {
  // The jump delta = x_prev - g_prev of the last extrapolation, in V.
  const int n = a->n;
  const bool jump = a->extrapolated != 0;
  double s = 0.0;
  long q = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i, ++q) {
      const long k = i + (long)n * j;
      const double w = (i == j) ? 1.0 : kSqrt2;
      double R = ATy[k] + S[k] - (C.C ? C.C[k] : C.c);
      if (Z) R += Z[k];
      R *= w;
      if (jump) R -= a->x_prev[q] - a->g_prev[q];
      s += R * R;
    }
  return std::sqrt(s);
}
