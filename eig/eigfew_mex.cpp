// [Z, d, flag] = eigfew(A, nev, which, opts)
// A few eigenpairs of the symmetric matrix A (all n*n elements used, so A must be
// symmetric; 0 < nev < n) by ARPACK's
// implicitly restarted Lanczos method: dsaupd asks for products A*x by reverse
// communication, each answered by one dgemv on the caller's array; dseupd then
// forms the Ritz pairs. ARPACK failures come back in flag, never as an error.
#include <cmath>

#include "mex.h"

#include "../kernel/ozmirel_lapack.h"
#include "../kernel/ozmirel_util.h"
#include "../matlab/mex_args.h"
#include "eig_args.h"

namespace {
// The shared checks' messages carry no prefix here: Octave puts "eigfew: " in
// front of every message of this entry.
const char* const kPrefix = "";

// Every message of this entry (Octave puts "eigfew: " in front of them).
const struct {
  const char* inputs_max;
  const char* outputs_max;
  const char* inputs_min;
  const char* too_large;
  const char* nev;
  const char* which;
  const char* opts_struct;
  const char* field_int;  // %s: field name
  const char* order;      // %lld, %lld: n, n
  const char* nev_range;  // %lld, %d: n, nev
} kMsg = {
    "requires at most 4 input arguments.",
    "requires at most 3 output argument.",
    "requires 4 input arguments (A, nev, which, opts).",
    "matrix or nev too large for the ARPACK integer type.",
    "nev must be a non-empty real double within the 32-bit integer range.",
    "which must be a string.",
    "options must be a struct.",
    "option field '%s' must be within the 32-bit integer range.",
    "matrix must be at least 2-by-2: ARPACK finds nev < n eigenpairs (it is %lld-by-%lld).",
    "nev must be at least 1 and below the order n = %lld (it is %d).",
};

// Console lines, by print level: errors and the warning above 0, the rest above 9.
const struct {
  const char* params;
  const char* info_error;
  const char* saupd_done;
  const char* ierr_error;
  const char* seupd_done;
  const char* warning;
  const char* warning_none;
  const char* warning_some;
} kLine = {
    "nev: %d, ncv: %d, bmat: %s, sigma: %s, maxit: %d, disp: %d, tol: %3.2e \n",
    "ARPACK error (info = %d).\n",
    "dsaupd, info: %d, matvec: %d.\n",
    "ARPACK error (ierr = %d).\n",
    "dseupd, ierr: %d, nconv: %d.\n",
    "Warning: %d out of %d evals converged.",
    " None converged: d and Z hold NaN.\n",
    "\n",
};

// As eig_option, truncated toward zero to an int.
int read_int_option(const mxArray* opts, const char* name, int fallback) {
  int v = 0;
  if (!mex_truncate_to_int(eig_option(opts, name, fallback, kPrefix), &v))
    mex_fail(kMsg.field_int, name);
  return v;
}

// ARPACK's arrays for one call; sizes in the comments (n rows, ncv Lanczos vectors).
struct FewWork {
  double* v;           // n*ncv: Lanczos basis, then the Ritz vectors
  double* workl;       // lworkl = (ncv + 8)*ncv
  double* workd;       // 3n: the vectors of each product request
  double* ritz;        // 2*ncv: Ritz values
  double* resid;       // n
  BlasLogical* select; // ncv
};

void free_work(FewWork* w) {
  mxFree(w->select);
  mxFree(w->resid);
  mxFree(w->ritz);
  mxFree(w->workd);
  mxFree(w->workl);
  mxFree(w->v);
}

// out[0], out[1] := 1-by-0, out[2] := code; the call's result when ARPACK fails.
void set_failure(mxArray* out[3], double code) {
  out[0] = mxCreateDoubleMatrix(1, 0, mxREAL);
  out[1] = mxCreateDoubleMatrix(1, 0, mxREAL);
  mxGetPr(out[2])[0] = code;
}
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // ---- argument counts and the matrix -------------------------------------------
  if (nrhs > 4) mexErrMsgTxt(kMsg.inputs_max);
  if (nlhs > 3) mexErrMsgTxt(kMsg.outputs_max);
  if (nrhs < 4) mexErrMsgTxt(kMsg.inputs_min);
  const mxArray* A = prhs[0];
  const long long nl = eig_read_matrix(A, kPrefix);
  eig_require_finite(A, false, kPrefix);  // the products use every element
  eig_require_symmetric(A, kPrefix);      // ... so both triangles must agree
  const double* Ad = mxGetPr(A);

  // ---- nev, which, options ----------------------------------------------------------
  double nev_value = 0.0;
  int nev_int = 0;
  if (eig_read_scalar(prhs[1], &nev_value) != kEigOk || !mex_truncate_to_int(nev_value, &nev_int))
    mexErrMsgTxt(kMsg.nev);
  // ARPACK's range 0 < nev < n, checked here: outside it dsaupd would only
  // report an error code, with empty outputs
  if (nl < 2) mex_fail(kMsg.order, nl, nl);
  if (nev_int < 1 || nev_int >= nl) mex_fail(kMsg.nev_range, nl, nev_int);
  if (!mxIsChar(prhs[2])) mexErrMsgTxt(kMsg.which);
  // At most two letters, handed to ARPACK as they are. Read directly: Octave's
  // mxGetString copies nothing at all from a string longer than the buffer.
  char which[3] = {0, 0, 0};
  const mxChar* letters = mxGetChars(prhs[2]);
  for (size_t k = 0; k < 2 && k < mxGetNumberOfElements(prhs[2]); ++k) which[k] = (char)letters[k];
  const mxArray* opts = prhs[3];
  if (!mxIsStruct(opts)) mexErrMsgTxt(kMsg.opts_struct);
  const int maxit = read_int_option(opts, "maxit", 300);
  const int disp = read_int_option(opts, "disp", 0);
  const double tol = eig_option_finite(opts, "tol", 1e-8, kPrefix);

  // ---- ARPACK parameters ------------------------------------------------------------
  // ncv = 2 nev, at least 20, at most n (so nev < ncv <= n, as ARPACK needs).
  long long ncvl = 2LL * nev_int;
  if (ncvl < 20) ncvl = 20;
  if (ncvl > nl) ncvl = nl;
  BlasInt n = 0, nev = 0, ncv = 0, lworkl = 0, ldv = 0, maxit_b = 0, nv = 0, work3 = 0;
  if (nl > 2147483647LL || !ozmirel_to_blas_int(nl, &n) || !ozmirel_to_blas_int(nev_int, &nev) ||
      !ozmirel_to_blas_int(ncvl, &ncv) || !ozmirel_to_blas_int((ncvl + 8) * ncvl, &lworkl) ||
      !ozmirel_to_blas_int(nl, &ldv) || !ozmirel_to_blas_int(maxit, &maxit_b) ||
      !ozmirel_to_blas_int(nl * ncvl, &nv) || !ozmirel_to_blas_int(3 * nl, &work3))
    mexErrMsgTxt(kMsg.too_large);
  BlasInt iparam[11] = {0}, ipntr[11] = {0};
  iparam[0] = 1;        // exact shifts
  iparam[2] = maxit_b;  // restart iterations
  iparam[6] = 1;        // mode 1: A x = lambda x
  BlasInt ido = 0, info = 0;  // info 0: ARPACK draws its own starting vector

  // ---- outputs and work memory -------------------------------------------------------
  mxArray* out[3] = {nullptr, nullptr, mxCreateDoubleMatrix(1, 1, mxREAL)};
  FewWork w;
  w.v = (double*)eig_calloc(nv, sizeof(double));
  w.workl = (double*)eig_calloc(lworkl, sizeof(double));
  w.workd = (double*)eig_calloc(work3, sizeof(double));
  w.ritz = (double*)eig_calloc(2LL * ncvl, sizeof(double));
  w.resid = (double*)eig_calloc(nl, sizeof(double));
  w.select = (BlasLogical*)eig_calloc(ncvl, sizeof(BlasLogical));

  if (disp > 9) {
    printMat((int)nl, (int)nl, Ad);
    mexPrintf(kLine.params, nev_int, (int)ncv, "I", which, maxit, disp, tol);
  }

  // ---- Lanczos iteration by reverse communication ----------------------------------
  const double one = 1.0, zero = 0.0;
  const BlasInt inc = 1;
  int matvec = 0;
  do {
    arpack::dsaupd(&ido, "I", &n, which, &nev, &tol, w.resid, &ncv, w.v, &ldv, iparam, ipntr,
                   w.workd, w.workl, &lworkl, &info);
    if (ido == 1 || ido == -1) {
      // y = A x with x at workd(ipntr(1)) and y at workd(ipntr(2)), one-based
      blas::dgemv("N", &n, &n, &one, Ad, &ldv, w.workd + ipntr[0] - 1, &inc, &zero,
                  w.workd + ipntr[1] - 1, &inc);
      ++matvec;
    } else if (info < 0) {
      if (disp > 0) mexPrintf(kLine.info_error, (int)info);
      set_failure(out, (double)info);
      free_work(&w);
      eig_hand_outputs(nlhs, plhs, out, 3);
      return;
    }
  } while (ido != 99);
  // A positive info (iteration limit, no shifts applied) is not an error here.
  if (disp > 9) mexPrintf(kLine.saupd_done, (int)info, matvec);

  // ---- Ritz pairs ---------------------------------------------------------------------
  const BlasLogical rvec = 1;
  const double sigma = 0.0;  // not referenced in mode 1
  BlasInt ierr = 0;
  arpack::dseupd(&rvec, "A", w.select, w.ritz, w.v, &ldv, &sigma, "I", &n, which, &nev, &tol,
                 w.resid, &ncv, w.v, &ldv, iparam, ipntr, w.workd, w.workl, &lworkl, &ierr);
  if (ierr != 0) {
    if (disp > 0) mexPrintf(kLine.ierr_error, (int)ierr);
    set_failure(out, (double)ierr);
    free_work(&w);
    eig_hand_outputs(nlhs, plhs, out, 3);
    return;
  }
  const BlasInt nconv = iparam[4];
  if (disp > 9) mexPrintf(kLine.seupd_done, (int)ierr, (int)nconv);
  if (disp > 0 && nconv < nev) {
    mexPrintf(kLine.warning, (int)nconv, nev_int);
    mexPrintf("%s", nconv <= 0 ? kLine.warning_none : kLine.warning_some);
  }

  // ---- results: the first nev Ritz values and vectors ------------------------------
  // ARPACK accepted nev, so 0 < nev < ncv; the bound keeps the copies inside v and
  // ritz whatever it had reported.
  const BlasInt kept = nev < 0 ? 0 : (nev > ncv ? ncv : nev);
  out[0] = mxCreateDoubleMatrix((size_t)nl, (size_t)kept, mxREAL);
  out[1] = mxCreateDoubleMatrix((size_t)kept, 1, mxREAL);
  const BlasInt nkept = n * kept;
  blas::dcopy(&kept, w.ritz, &inc, mxGetPr(out[1]), &inc);
  blas::dcopy(&nkept, w.v, &inc, mxGetPr(out[0]), &inc);
  if (nconv < nev) {
    // dseupd puts the converged pairs first; the rest are no estimates (ARPACK
    // leaves zeros there), so they say NaN rather than eigenvalue 0.
    mxGetPr(out[2])[0] = -1.0;
    double* d = mxGetPr(out[1]);
    double* Z = mxGetPr(out[0]);
    for (BlasInt j = nconv < 0 ? 0 : nconv; j < kept; ++j) {
      d[j] = NAN;
      for (long long i = 0; i < nl; ++i) Z[i + nl * j] = NAN;
    }
  }

  free_work(&w);
  eig_hand_outputs(nlhs, plhs, out, 3);
}
