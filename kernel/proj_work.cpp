// The projection's memory: every buffer of a ProjWork is taken here, once per
// solve before the first iteration, and given back by projwork_free. Sizes that
// reach LAPACK pass through the checked BlasInt helper.
#ifdef OZMIREL_PROJ_TRACE
#include <cstdio>
#endif

#include "ozmirel_host.h"
#include "proj_routes.h"

namespace {

// Every field but the buffers, as route 0 has them; no memory is taken.
void projwork_init(ProjWork* pw, int n) {
  *pw = ProjWork();
  pw->neig = 0;
  pw->lwork = 8 * n;
  pw->posflag = 1;
  pw->route = kProjWindow;
  pw->threads = 1;
  pw->kept_next = 0;
  pw->used = kProjWindow;
  pw->lwork_full = 0;
  pw->lwork_dc = 0;
  pw->block_in_wwork = false;
  pw->liwork = 5 * n;
  pw->bmax = pw->nb = 0;
  pw->qsign = -1;
  pw->cooldown = 0;
  pw->degree = 0;
  pw->block_budget = 0;
  pw->ends_age = 0;
  pw->lo = pw->hi = 0.0;
  pw->Q = pw->theta = pw->Y = pw->Y1 = pw->Y2 = pw->H = pw->tau = pw->swork = nullptr;
  pw->lswork = 0;
  pw->siwork = nullptr;
  pw->tri = nullptr;
  pw->isuppz = nullptr;
  pw->nfew = pw->nfallback = pw->nfull = pw->nwindow = pw->npartial = pw->nmrrr = 0;
  pw->nsweeps = 0;
}

// The dsyevx workspace a lwork = -1 query asks for on order n, floored by 8n;
// 8n where the answer does not fit an int.
int dsyevx_workspace(int n, ProjWork* pw) {
  const BlasInt N = n, il = 1, iu = n, query = -1;
  const double vl = kProjWindowLow, vu = kProjWindowHigh, abstol = kProjEigTol;
  BlasInt found = 0, info = 0;
  double best = 0.0;
  lapack::dsyevx("V", "V", "U", &N, pw->Wwork, &N, &vl, &vu, &il, &iu, &abstol, &found,
                 pw->evals, pw->evecs, &N, &best, &query, pw->iwork, pw->ifail, &info);
  const int floor = 8 * n;
  if (info != 0 || !(best > (double)floor) || best > 2147483647.0) return floor;
  return (int)best;
}

// The partial route's workspace for dsytrd and dormtr (n columns at most): what
// a lwork = -1 query asks for, floored by 8n; 8n where that does not fit an int.
int partial_workspace(int n, ProjWork* pw) {
  const BlasInt N = n, query = -1;
  BlasInt info = 0;
  double best = 8.0 * n, q = 0.0;
  lapack::dsytrd("U", &N, pw->Wwork, &N, pw->evals, pw->evals, pw->evals, &q, &query, &info);
  if (info == 0 && q > best) best = q;
  lapack::dormtr("L", "U", "N", &N, &N, pw->Wwork, &N, pw->evals, pw->evecs, &N, &q, &query,
                 &info);
  if (info == 0 && q > best) best = q;
  return best > 2147483647.0 ? 8 * n : (int)best;
}

void alloc_block(ProjWork* pw, int n) {
  const int b = proj_block_capacity(n);
  pw->bmax = b;
  const size_t nb = (size_t)n * b;
  pw->Q = (double*)ozmirel_calloc(nb, sizeof(double));
  // the filter's scratch lives in Wwork when it fits there: the block route reads
  // only W and writes Wwork only after its last sweep (the certificate)
  pw->block_in_wwork = 3 * (long long)b <= n;
  if (pw->block_in_wwork) {
    pw->Y = pw->Wwork;
    pw->Y1 = pw->Wwork + nb;
    pw->Y2 = pw->Wwork + 2 * nb;
  } else {
    pw->Y = (double*)ozmirel_calloc(nb, sizeof(double));
    pw->Y1 = (double*)ozmirel_calloc(nb, sizeof(double));
    pw->Y2 = (double*)ozmirel_calloc(nb, sizeof(double));
  }
  pw->theta = (double*)ozmirel_calloc((size_t)b, sizeof(double));
  pw->H = (double*)ozmirel_calloc((size_t)b * b, sizeof(double));
  pw->tau = (double*)ozmirel_calloc((size_t)b, sizeof(double));
  // small dsyevd (1 + 6b + 2b^2) and the QR pair (a generous n-independent block size);
  // b <= 16 + n/5 with n*n within int keeps this within BlasInt
  long long ls = 1 + 6LL * b + 2LL * b * b;
  if (64LL * b > ls) ls = 64LL * b;
  ozmirel_to_blas_int(ls, &pw->lswork);
  pw->swork = (double*)ozmirel_calloc((size_t)ls, sizeof(double));
  pw->siwork = (BlasInt*)ozmirel_calloc(5 * (size_t)b + 3, sizeof(BlasInt));
}

}  // namespace

void projwork_alloc(ProjWork* pw, int n) {
  const size_t nn = (size_t)n * (size_t)n;
  projwork_init(pw, n);
  pw->W = (double*)ozmirel_calloc(nn, sizeof(double));
  pw->Wwork = (double*)ozmirel_calloc(nn, sizeof(double));
  pw->evecs = (double*)ozmirel_calloc(nn, sizeof(double));
  pw->evals = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  pw->work = (double*)ozmirel_calloc((size_t)pw->lwork, sizeof(double));
  pw->iwork = (BlasInt*)ozmirel_calloc(5 * (size_t)n, sizeof(BlasInt));
  pw->ifail = (BlasInt*)ozmirel_calloc((size_t)n, sizeof(BlasInt));
  pw->Sneg = (double*)ozmirel_calloc(nn, sizeof(double));
}

void projwork_alloc_route(ProjWork* pw, int n, int route, int threads) {
  if (route == kProjWindow) {
    projwork_alloc(pw, n);
    return;
  }
  // each buffer once, at the size its route needs (no larger block taken and
  // given back on the way)
  const size_t nn = (size_t)n * (size_t)n;
  projwork_init(pw, n);
  pw->route = route;
  pw->W = (double*)ozmirel_calloc(nn, sizeof(double));
  pw->Wwork = (double*)ozmirel_calloc(nn, sizeof(double));
  pw->evals = (double*)ozmirel_calloc((size_t)n, sizeof(double));
  pw->ifail = (BlasInt*)ozmirel_calloc((size_t)n, sizeof(BlasInt));
  const bool mrrr = route == kProjAuto || route == kProjMrrr;
  // dstemr asks for 10n integers
  pw->liwork = mrrr ? 10 * n + 3 : 5 * n + 3;
  pw->iwork = (BlasInt*)ozmirel_calloc((size_t)pw->liwork, sizeof(BlasInt));
  pw->evecs = pw->W;  // the queries below reference no array
  pw->threads = threads > 0 ? threads : 1;
  pw->kept_next = n / 2;  // unknown before the first projection
  pw->qsign = -1;
  const long long nl = n;
  const bool block = route == kProjAuto || route == kProjFew;
  const bool partial = route == kProjAuto || route == kProjPartial;
  int lw = block ? dsyevx_workspace(n, pw) : 8 * n;
  if (partial || mrrr) {
    const int lp = partial_workspace(n, pw);
    if (lp > lw) lw = lp;
  }
  if (mrrr && 18LL * n > lw) lw = 18 * n;  // dstemr's
  if (route == kProjFull && ozmirel_to_blas_int(2 * nl * nl + 6 * nl + 1, &pw->lwork_full)) {
    // evecs and Sneg become one block that is also dsyevd's workspace: the full
    // route leaves its eigenvectors in Wwork and writes Sneg only after dsyevd.
    pw->evecs = (double*)ozmirel_calloc((size_t)pw->lwork_full, sizeof(double));
    pw->Sneg = pw->evecs + nl * nl;
  } else if (partial && ozmirel_to_blas_int(nl * nl + 4 * nl + 1, &pw->lwork_dc)) {
    // dstedc's workspace (n^2 + 4n + 1), then the vectors taken back; no Sneg:
    // the other routes assemble P(-V) in S
    pw->evecs = (double*)ozmirel_calloc((size_t)pw->lwork_dc, sizeof(double));
  } else {
    pw->evecs = (double*)ozmirel_calloc((size_t)(nl * nl), sizeof(double));
  }
  pw->lwork = lw;
  pw->work = (double*)ozmirel_calloc((size_t)lw, sizeof(double));
  if (block) alloc_block(pw, n);
  // route 2: the block route's filter may cost about 0.3 of a dsyevd (products
  // of W with 3n/4 columns in all, 1.5 n^3 flops; one dsyevd takes the time of
  // about 5 n^3 flops of dgemm) before it gives up, so that a failed attempt and
  // the route after it stay within about one dsyevd
  if (route == kProjAuto) pw->block_budget = 3LL * n / 4 > 8 ? 3LL * n / 4 : 8;
  if (partial || mrrr) pw->tri = (double*)ozmirel_calloc(3 * (size_t)n, sizeof(double));
  if (mrrr) pw->isuppz = (BlasInt*)ozmirel_calloc(2 * (size_t)n, sizeof(BlasInt));
}

void projwork_free(ProjWork* pw) {
#ifdef OZMIREL_PROJ_TRACE
  if (pw->route)
    fprintf(stderr, "routes: window %d full %d partial %d mrrr %d few %d fallback %d sweeps %d\n",
            pw->nwindow, pw->nfull, pw->npartial, pw->nmrrr, pw->nfew, pw->nfallback,
            pw->nsweeps);
#endif
  ozmirel_free(pw->W);
  ozmirel_free(pw->Wwork);
  ozmirel_free(pw->evecs);
  ozmirel_free(pw->evals);
  ozmirel_free(pw->work);
  ozmirel_free(pw->iwork);
  ozmirel_free(pw->ifail);
  if (pw->lwork_full == 0) ozmirel_free(pw->Sneg);  // else inside the evecs block (or null)
  if (pw->tri) ozmirel_free(pw->tri);
  if (pw->isuppz) ozmirel_free(pw->isuppz);
  if (pw->Q) {
    ozmirel_free(pw->Q);
    if (!pw->block_in_wwork) {
      ozmirel_free(pw->Y);
      ozmirel_free(pw->Y1);
      ozmirel_free(pw->Y2);
    }
    ozmirel_free(pw->theta);
    ozmirel_free(pw->H);
    ozmirel_free(pw->tau);
    ozmirel_free(pw->swork);
    ozmirel_free(pw->siwork);
  }
  *pw = ProjWork();
}
