// The Newton phase's eigen routes (newton_eig.h): W's decomposition by dsyevd
// or by the reduction to tridiagonal form with the smaller side's pairs only,
// and the Jacobian's weighing of a block of columns on either route. Nothing
// here allocates: every buffer is the caller's (NewtonEig's fields).
#include "newton_eig.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ozmirel_util.h"

namespace {

// The tridiagonal route serves sides of at most this share of n (it then costs
// about half a dsyevd), from this order on, while the CG steps an evaluation
// takes stay below kTridiagonalCg n / s: its products cost 1.1 to 1.4 times
// the full route's, and the break-even measured lies at 2 to 3.5 n / s. On one
// BLAS thread only: its reflector products and tridiagonal solves gain
// nothing from threads, the full route's dgemm products do (G(1000, 0.01) on
// 2 threads: 7.4 ms a product against 3.7 ms).
const double kTridiagonalShare = 0.2;
const int kTridiagonalMinOrder = 64;
const double kTridiagonalCg = 2.0;
const int kNewtonReflectorBlock = 32;   // reflectors a block of V takes (its factor once per W)

// C (n*s, in/out) = V C (trans "N") or V' C ("T"), V = the reduction's
// orthogonal factor, by its blocks of reflectors (dsytrd's upper storage: the
// product of n - 1 reflectors acting on the first n - 1 rows, blocked the
// way dormql blocks it) with the factors in vt; work: s * kNewtonReflectorBlock.
void apply_reflectors(const NewtonEig* w, const char* trans, int s, double* C, double* work) {
  const int k = w->n - 1, nb = kNewtonReflectorBlock;
  if (k <= 0 || s <= 0) return;
  const int nblocks = (k + nb - 1) / nb;
  const BlasInt ldv = w->n, ldt = nb, S = s;
  const bool forward = trans[0] == 'N';
  for (int t = 0; t < nblocks; ++t) {
    const int blk = forward ? t : nblocks - 1 - t;
    const int i = blk * nb;  // first reflector, 0-based
    const BlasInt ib = std::min(nb, k - i), mi = i + ib;
    lapack::dlarfb("L", trans, "B", "C", &mi, &S, &ib, w->Q + (long)w->n * (i + 1), &ldv,
                   w->vt + (long)blk * nb * nb, &ldt, C, &ldv, work, &S);
  }
}

// The factors of V's blocks, after dsytrd (it leaves the reflectors in Q).
void factor_reflectors(NewtonEig* w) {
  const int k = w->n - 1, nb = kNewtonReflectorBlock;
  const double* tau = w->tri + 2 * (long)w->n;
  const BlasInt ldv = w->n, ldt = nb;
  for (int blk = 0; blk * nb < k; ++blk) {
    const int i = blk * nb;
    const BlasInt ib = std::min(nb, k - i), mi = i + ib;
    lapack::dlarft("B", "C", &mi, &ib, w->Q + (long)w->n * (i + 1), &ldv, tau + i,
                   w->vt + (long)blk * nb * nb, &ldt);
  }
}

}  // namespace

// The side of the spectrum J is applied on: the positive eigenvalues (first
// index n - npos) when they are the fewer, else the nonpositive ones (from 0).
void newton_eig_side(const NewtonEig* w, int* s0, int* s, bool* positive) {
  const int n = w->n, r = w->npos;
  *positive = r <= n - r;
  *s0 = *positive ? n - r : 0;
  *s = *positive ? r : n - r;
}

// Column c (s0 <= c < s0 + s) of the side's eigenvectors of W.
const double* newton_eig_side_vector(const NewtonEig* w, int s0, int c) {
  return w->tridiagonal ? w->Qs + (long)w->n * (c - s0) : w->Q + (long)w->n * c;
}

// T (n*s, in/out): H Qs in, G = Q (Omega o Q' H Qs) out, by the full
// eigenvectors. Omega on the side-by-side block 1 (halved: G Qs' + Qs G'
// counts it twice), across |lam_c| / |lam_c - lam_i|, 0 on the other side's
// own block.
void newton_eig_weigh_full(NewtonEig* w, int s0, int s, double* T, double* space) {
  const int n = w->n;
  double* U = space;  // n*s: Q' H Qs, weighted
  const BlasInt N = n, Sn = s;
  const double one = 1.0, zero = 0.0;
  blas::dgemm("T", "N", &N, &Sn, &N, &one, w->Q, &N, T, &N, &zero, U, &N);
  for (int c = 0; c < s; ++c) {
    const double lc = w->lam[s0 + c];
    double* u = U + (long)n * c;
    for (int i = 0; i < n; ++i) {
      if (i >= s0 && i < s0 + s)
        u[i] *= 0.5;
      else
        u[i] *= std::fabs(lc) / std::fabs(lc - w->lam[i]);
    }
  }
  blas::dgemm("N", "N", &N, &Sn, &N, &one, w->Q, &N, U, &N, &zero, T, &N);
}

void newton_eig_weigh_inverse(NewtonEig* w, int s0, int s, bool positive, double eps, double* T,
                              double* space) {
  const int n = w->n;
  double* U = space;  // n*s: Q' H Qs, weighted
  const BlasInt N = n, Sn = s;
  const double one = 1.0, zero = 0.0;
  const double side = 0.5 / (1.0 + eps), floor = eps / (1.0 + eps);
  blas::dgemm("T", "N", &N, &Sn, &N, &one, w->Q, &N, T, &N, &zero, U, &N);
  for (int c = 0; c < s; ++c) {
    const double lc = w->lam[s0 + c];
    double* u = U + (long)n * c;
    for (int i = 0; i < n; ++i) {
      if (i >= s0 && i < s0 + s) {
        u[i] *= side;
      } else {
        // Omega of the pair: the positive one's eigenvalue over the gap
        const double li = w->lam[i];
        const double om = positive ? lc / (lc - li) : li / (li - lc);
        u[i] *= positive ? om / (om + eps) : eps / (om + eps) - floor;
      }
    }
  }
  blas::dgemm("N", "N", &N, &Sn, &N, &one, w->Q, &N, U, &N, &zero, T, &N);
}

// The same on the tridiagonal route: in T's coordinates R = V' H Qs splits into
// the side's part Zs Y (Y = Zs' R, halved) and the other side's P R
// (P = I - Zs Zs'), whose column c takes the weights by the resolvent:
// |lam_c| P (sigma_c - T)^-1 P R_c (negated on the nonpositive side, where
// sigma_c - lam_i < 0 across); then V takes G back.
void newton_eig_weigh_tridiagonal(NewtonEig* w, int s0, int s, bool positive, double* T,
                                  double* space) {
  const int n = w->n;
  double* Y = space;                     // s*s
  double* Y2 = Y + (long)s * s;          // s*s
  double* dl = Y2 + (long)s * s;         // 3n: the shifted T for dgtsv
  double* dd = dl + n;
  double* du = dd + n;
  double* refl = du + n;                 // s * kNewtonReflectorBlock
  const BlasInt N = n, Sn = s, one_rhs = 1;
  BlasInt info = 0;
  const double one = 1.0, zero = 0.0, minus = -1.0, half = 0.5;
  const double* diag = w->tri;
  const double* off = w->tri + n;
  apply_reflectors(w, "T", s, T, refl);
  blas::dgemm("T", "N", &Sn, &Sn, &N, &one, w->Zs, &N, T, &N, &zero, Y, &Sn);
  blas::dgemm("N", "N", &N, &Sn, &Sn, &minus, w->Zs, &N, Y, &Sn, &one, T, &N);
  for (int c = 0; c < s; ++c) {
    double* t = T + (long)n * c;
    const double sigma = w->sigma[c];
    for (int i = 0; i < n; ++i) dd[i] = sigma - diag[i];
    for (int i = 0; i + 1 < n; ++i) dl[i] = du[i] = -off[i];
    lapack::dgtsv(&N, &one_rhs, dl, dd, du, t, &N, &info);
    if (info != 0) zeros(n, t);  // a singular shift: this column's cross weights dropped
  }
  // the weights, then P and the side's part in one product:
  // T = X + Zs (Y / 2 - Zs' X)
  for (int c = 0; c < s; ++c) {
    const double a = positive ? std::fabs(w->lam[s0 + c]) : -std::fabs(w->lam[s0 + c]);
    double* t = T + (long)n * c;
    for (int i = 0; i < n; ++i) t[i] *= a;
  }
  blas::dgemm("T", "N", &Sn, &Sn, &N, &minus, w->Zs, &N, T, &N, &zero, Y2, &Sn);
  for (long k = 0; k < (long)s * s; ++k) Y2[k] += half * Y[k];
  blas::dgemm("N", "N", &N, &Sn, &Sn, &one, w->Zs, &N, Y2, &Sn, &one, T, &N);
  apply_reflectors(w, "N", s, T, refl);
}

namespace {

// v (m, out) = A(J(A^T(d))) by the low-rank form on the pattern.
// The full route: every pair of W (in Q) by dsyevd.
bool decompose_full(NewtonEig* w) {
  const BlasInt N = w->n;
  BlasInt info = 0;
  w->tridiagonal = false;
  w->scratch = w->work;
  w->scratch_len = w->lwork;
  lapack::dsyevd("V", "U", &N, w->Q, &N, w->lam, w->work, &w->lwork, w->iwork, &w->liwork,
                 &info);
  return info == 0;
}

// The tridiagonal route (W in Q): false when the smaller side does not fit
// the route or dstemr fails (Q then holds the reduction, not W).
bool decompose_tridiagonal(NewtonEig* w, bool automatic) {
  const int n = w->n;
  const BlasInt N = n;
  BlasInt info = 0;
  double* diag = w->tri;
  double* off = w->tri + n;
  double* tau = w->tri + 2 * (long)n;
  BlasInt lw = w->lwork;
  lapack::dsytrd("U", &N, w->Q, &N, diag, off, tau, w->work, &lw, &info);
  if (info != 0) return false;
  off[n - 1] = 0.0;
  double* e = w->work;  // dsterf's copy of the off-diagonal
  for (int i = 0; i < n; ++i) {
    w->lam[i] = diag[i];
    e[i] = off[i];
  }
  lapack::dsterf(&N, w->lam, e, &info);
  if (info != 0) return false;
  int r = 0;
  for (int i = 0; i < n; ++i) r += w->lam[i] > 0;
  const bool positive = r <= n - r;
  const int s = positive ? r : n - r, s0 = positive ? n - r : 0;
  // the pairs and their rows (3ns), the CG's products (2ns + 2s^2 + 3n + 32s)
  // and dstemr's 21n must fit work
  const long need = 5 * (long)n * s + 2 * (long)s * s + 22 * (long)n + 33 * (long)s;
  if ((automatic && s > kTridiagonalShare * n) || need > (long)w->lwork) return false;
  w->side_prev = s;
  w->Qs = w->work;
  w->Zs = w->work + (long)n * s;
  w->scratch = w->Zs + (long)n * s;
  w->scratch_len = (long)w->lwork - 2 * (long)n * s;
  w->tridiagonal = true;
  if (s == 0) return true;
  double* dc = w->scratch;  // dstemr destroys its d and e; its n values follow
  double* ec = dc + n;
  double* vals = ec + n;
  double* wk = vals + n;
  for (int i = 0; i < n; ++i) {
    dc[i] = diag[i];
    ec[i] = off[i];
  }
  const BlasInt il = s0 + 1, iu = s0 + s, Sn = s;
  const double vl = 0.0, vu = 0.0;  // not referenced with RANGE "I"
  BlasInt found = 0, lwk = 18 * (BlasInt)n, liw = 10 * (BlasInt)n;
  BlasLogical tryrac = 0;
  lapack::dstemr("V", "I", &N, dc, ec, &vl, &vu, &il, &iu, &found, vals, w->Zs, &N, &Sn,
                 w->iwork + 10 * (long)n, &tryrac, wk, &lwk, w->iwork, &liw, &info);
  if (info != 0 || found != s) return false;
  // lam keeps dsterf's values (equal to rounding): the sides' counts stay as found
  for (long k = 0; k < (long)n * s; ++k) w->Qs[k] = w->Zs[k];
  factor_reflectors(w);
  apply_reflectors(w, "N", s, w->Qs, w->scratch);
  // the resolvents' shifts: away from the other side by eta, small beside the
  // gap to it (the weights' error is eta over that gap) but far above T's
  // rounding (which the solve amplifies by |T| / eta along the side), clear
  // of the side's other eigenvalues by half a step
  const double tnorm = std::fmax(std::fabs(w->lam[0]), std::fabs(w->lam[n - 1]));
  const double dir = positive ? 1.0 : -1.0;
  const double across = n > s ? w->lam[positive ? s0 - 1 : s] : 0.0;  // the other side's nearest
  for (int c = 0; c < s; ++c) {
    const double lc = w->lam[s0 + c];
    const double gap = std::fabs(lc - across);
    const double eta =
        std::fmax(std::fmax(1e-14 * tnorm, std::fmin(1e-12 * tnorm, 1e-4 * gap)), DBL_MIN);
    double sigma = lc + dir * eta;
    for (int tries = 0; tries < s; ++tries) {
      bool near = false;
      for (int j = 0; j < s && !near; ++j)
        near = j != c && std::fabs(sigma - w->lam[s0 + j]) < 0.5 * eta;
      if (!near) break;
      sigma += dir * eta;
    }
    w->sigma[c] = sigma;
  }
  return true;
}

// Qt (s*n) = the side's vectors by rows, at the start of scratch, which
// then starts after them.
void side_rows(NewtonEig* w) {
  const int n = w->n;
  int s0, s;
  bool positive;
  newton_eig_side(w, &s0, &s, &positive);
  w->Qt = w->scratch;
  for (int c = 0; c < s; ++c) {
    const double* q = newton_eig_side_vector(w, s0, s0 + c);
    for (int i = 0; i < n; ++i) w->Qt[c + (long)s * i] = q[i];
  }
  w->scratch += (long)n * s;
  w->scratch_len -= (long)n * s;
}

}  // namespace

// W's decomposition by the route in force (the tridiagonal one automatically
// when the side was small at the last evaluation); W itself is kept.
bool newton_eig_decompose(NewtonEig* w) {
  const int n = w->n;
  const bool automatic = w->route == 0;
  const bool few_cg = w->side_prev == 0 || w->evaluations < 4 ||
                      w->cg_total <= kTridiagonalCg * n / w->side_prev * w->evaluations;
  const bool try_tridiagonal =
      w->route == 2 || (automatic && w->blas_threads <= 1 && n >= kTridiagonalMinOrder &&
                        w->side_prev <= kTridiagonalShare * n && few_cg);
  ++w->evaluations;
  int r = 0;
  if (try_tridiagonal && decompose_tridiagonal(w, automatic)) {
    for (int i = 0; i < n; ++i) r += w->lam[i] > 0;
    w->npos = r;
    side_rows(w);
    return true;
  }
  if (try_tridiagonal)  // the reduction took Q: W again
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) w->Q[i + (long)n * j] = w->W[i + (long)n * j];
  if (!decompose_full(w)) return false;
  for (int i = 0; i < n; ++i) r += w->lam[i] > 0;
  w->npos = r;
  w->side_prev = r <= n - r ? r : n - r;
  side_rows(w);
  return true;
}
