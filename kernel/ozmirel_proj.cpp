#include "ozmirel_proj.h"

#include <cmath>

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
}

void projwork_free(ProjWork* pw) {
  ozmirel_free(pw->W);
  ozmirel_free(pw->Wwork);
  ozmirel_free(pw->evecs);
  ozmirel_free(pw->evals);
  ozmirel_free(pw->work);
  ozmirel_free(pw->iwork);
  ozmirel_free(pw->ifail);
  ozmirel_free(pw->Sneg);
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

void OzmirelPROJ(int n, int nn, double mu, double* S, double* X, double rho, double* Sneg,
                 int* posflag, const double* W, double* Wwork, double vl, double vu,
                 double abstol, double* evecs, double* evals, int* neig, int lwork, double* work,
                 BlasInt* iwork, BlasInt* ifail) {
  eigdsyevx(n, Wwork, vl, vu, abstol, evecs, evals, neig, lwork, work, iwork, ifail);
  const bool turn = *neig > 0.5 * n;
  if (*posflag == 1) {
    // W = V: S = P(V) and S - V is the negative part with its sign reversed.
    assemble_side(n, nn, *neig, evecs, S);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const long k = i + (long)n * j;
        X[k] = (1 - rho) * X[k] + ((S[k] - W[k]) * rho) / mu;
      }
    if (turn) *posflag = 0;
  } else {
    // W = -V: Sneg = P(-V) and S = P(-V) + V = Sneg - W.
    assemble_side(n, nn, *neig, evecs, Sneg);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const long k = i + (long)n * j;
        S[k] = Sneg[k] - W[k];
        X[k] = (1 - rho) * X[k] + (rho * Sneg[k]) / mu;
      }
    if (turn) *posflag = 1;
  }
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
