// [V, y, info, cut] = ozmirel_maxcut_lowrank(W, opts)
#include "mex.h"

#include <cmath>
#include <cstring>

#include "../matlab/mex_args.h"
#include "maxcut_lowrank.h"
#include "ozmirel_host.h"

namespace {
// Messages with conversions go to mex_fail and the plain ones to mexErrMsgTxt. Arguments must
// match the conversions in type and order: indices and sizes are cast to long for %ld, values stay
// double for %g.
const char* const kMsgInputs = "Two inputs required: W, opts.";
const char* const kMsgOutputs = "At most four outputs: [V, y, info, cut].";
const char* const kMsgSparse = "W must be a sparse real double matrix.";
const char* const kMsgSquare = "W must be square (it is %ld-by-%ld).";
const char* const kMsgEmpty = "W must not be empty: it needs at least one vertex.";
const char* const kMsgTooLarge = "W has %ld rows; at most 2147483647 vertices.";
const char* const kMsgFinite = "W(%ld,%ld) is %s; every weight must be finite.";
const char* const kMsgDiagonal = "W(%ld,%ld) = %g: the diagonal of W must be zero.";
const char* const kMsgSymmetric = "W must be symmetric: W(%ld,%ld) = %g but W(%ld,%ld) = %g.";
const char* const kMsgOpts = "opts must be a struct.";
const char* const kMsgField = "opts.%s must be a real finite scalar.";
const char* const kMsgRange = "opts.%s = %g is out of range: %s.";
const char* const kMsgBound = "opts.bound must be 'auto', 'dense', 'sparse' or 'estimate'.";
const char* const kMsgStart = "opts.V0 must be a full real finite matrix with %ld rows (it has %ld).";

// opts.<name> as a finite scalar; false when absent.
bool read_scalar(const mxArray* opts, const char* name, double* out) {
  // mxGetField gives null for a field that is not there. The readers below then leave their target
  // untouched, so the solver's default survives.
  const mxArray* f = mxGetField(opts, 0, name);
  if (!f) return false;
  if (!mex_is_real_double(f) || mxGetNumberOfElements(f) != 1 || !std::isfinite(mxGetPr(f)[0]))
    mex_fail(kMsgField, name);
  *out = mxGetPr(f)[0];
  return true;
}

// The range test runs on the double, before the cast, because converting a double that does not
// fit an int is undefined. Whole numbers only: 2.5 is refused, not rounded.
void read_int(const mxArray* opts, const char* name, int lo, int hi, const char* range, int* out) {
  double v;
  if (!read_scalar(opts, name, &v)) return;
  if (v != std::floor(v) || v < lo || v > hi) mex_fail(kMsgRange, name, v, range);
  *out = (int)v;
}

void read_positive(const mxArray* opts, const char* name, double hi, const char* range,
                   double* out) {
  double v;
  if (!read_scalar(opts, name, &v)) return;
  if (!(v > 0) || v > hi) mex_fail(kMsgRange, name, v, range);
  *out = v;
}

// The struct takes ownership of value, so the caller must not destroy it. Fields appear in MATLAB
// in the order of these calls.
void set_field(mxArray* s, const char* name, mxArray* value) {
  mxAddField(s, name);
  mxSetField(s, 0, name, value);
}
}  // namespace

void mexFunction(int nlhs, mxArray* plhs_host[], int nrhs, const mxArray* prhs[]) {
  // Results collect here first, because the host's array only has room for the outputs requested
  // (at least one). They are handed over at the very end.
  mxArray* plhs[4] = {nullptr, nullptr, nullptr, nullptr};
  // ---- argument counts and each argument ------------------------------------------
  if (nrhs != 2) mexErrMsgTxt(kMsgInputs);
  if (nlhs > 4) mexErrMsgTxt(kMsgOutputs);
  const mxArray* Wm = prhs[0];
  // A sparse logical adjacency matrix fails here too, since its class is not double.
  if (!mxIsSparse(Wm) || !mxIsDouble(Wm) || mxIsComplex(Wm)) mexErrMsgTxt(kMsgSparse);
  if (mxGetM(Wm) != mxGetN(Wm)) mex_fail(kMsgSquare, (long)mxGetM(Wm), (long)mxGetN(Wm));
  if (mxGetN(Wm) < 1) mexErrMsgTxt(kMsgEmpty);
  // The solver's matrix holds n as an int and column indices as int32_t, hence this limit.
  if (mxGetN(Wm) > 2147483647UL) mex_fail(kMsgTooLarge, (long)mxGetN(Wm));
  const long n = (long)mxGetN(Wm);
  const mwIndex* jc = mxGetJc(Wm);
  const mwIndex* ir = mxGetIr(Wm);
  const double* pr = mxGetPr(Wm);
  // Checking stored entries is enough for symmetry: a pair with neither side stored is zero on
  // both. If W(3,1) = 2 is stored and W(1,3) is not, the mirror reads as 0 and the call fails. A
  // stored zero without a mirror passes.
  for (long j = 0; j < n; ++j)
    for (mwIndex p = jc[j]; p < jc[j + 1]; ++p) {
      const long i = (long)ir[p];
      if (!std::isfinite(pr[p])) mex_fail(kMsgFinite, i + 1, j + 1, mex_non_finite_word(pr[p]));
      if (i == j && pr[p] != 0) mex_fail(kMsgDiagonal, i + 1, j + 1, pr[p]);
      // the mirror entry (j, i) in column i, whose rows are sorted
      mwIndex lo = jc[i], hi = jc[i + 1];
      // Finds the first position whose row is at least j. With rows 0, 3, 7 in column i, j = 3
      // ends at the entry 3, while j = 4 ends at 7, which the equality test below turns into a
      // mirror of 0.
      while (lo < hi) {
        const mwIndex mid = lo + (hi - lo) / 2;
        if ((long)ir[mid] < j) lo = mid + 1; else hi = mid;
      }
      const double mirror = (lo < jc[i + 1] && (long)ir[lo] == j) ? pr[lo] : 0.0;
      // The comparison is exact, so a W that is symmetric only up to rounding is refused.
      if (mirror != pr[p]) mex_fail(kMsgSymmetric, i + 1, j + 1, pr[p], j + 1, i + 1, mirror);
    }
  // ---- options ----------------------------------------------------------------
  const mxArray* opts = prhs[1];
  // Only element 0 is ever read, so a struct array is refused rather than partly ignored.
  if (!mxIsStruct(opts) || mxGetNumberOfElements(opts) != 1) mexErrMsgTxt(kMsgOpts);
  MaxcutLowRankOpts o;
  // Defaults must come first, since each reader overwrites only the fields the caller supplied.
  maxcut_lowrank_default_opts(&o);
  o.threads = 0;
  read_positive(opts, "tol", 1.0, "0 < tol <= 1", &o.tol);
  read_int(opts, "rank", 0, 1 << 30, "a whole number >= 0", &o.rank);
  read_int(opts, "max_rank", 0, 1 << 30, "a whole number >= 0", &o.max_rank);
  read_int(opts, "max_itr", 0, 1 << 30, "a whole number >= 0", &o.max_itr);
  read_int(opts, "mix_passes", 0, 1 << 30, "a whole number >= 0", &o.mix_passes);
  read_positive(opts, "mix_tol", 1.0, "0 < mix_tol <= 1", &o.mix_tol);
  read_positive(opts, "fill_max", 1e15, "0 < fill_max <= 1e15", &o.fill_max);
  read_positive(opts, "failure_prob", 1.0, "0 < failure_prob <= 1", &o.failure_prob);
  read_int(opts, "lanczos_steps", 1, 1 << 20, "a whole number from 1 to 1048576", &o.lanczos_steps);
  read_int(opts, "hyperplanes", 0, 1 << 20, "a whole number from 0 to 1048576", &o.hyperplanes);
  read_int(opts, "threads", 0, 4096, "a whole number from 0 (all cores) to 4096", &o.threads);
  read_int(opts, "verbose", 0, 10, "a whole number from 0 to 10", &o.verbose);
  // Passing -1 is refused; the automatic number of moves is had by leaving the field out.
  double tabu_moves = -1;
  if (read_scalar(opts, "tabu_moves", &tabu_moves)) {
    if (tabu_moves != std::floor(tabu_moves) || tabu_moves < 0 || tabu_moves > 1e15)
      mex_fail(kMsgRange, "tabu_moves", tabu_moves, "a whole number from 0 to 1e15");
    o.tabu_moves = tabu_moves;
  }
  double seed = 1;
  if (read_scalar(opts, "seed", &seed)) {
    // The limit is 2^53, up to which a double holds every whole number exactly, so the cast keeps
    // the seed as given.
    if (seed != std::floor(seed) || seed < 0 || seed > 9007199254740992.0)
      mex_fail(kMsgRange, "seed", seed, "a whole number >= 0");
    o.seed = (uint64_t)seed;
  }
  if (const mxArray* f = mxGetField(opts, 0, "bound")) {
    // A string too long for the buffer makes mxGetString return nonzero and is reported like an
    // unknown word.
    char word[16] = {0};
    if (!mxIsChar(f) || mxGetString(f, word, sizeof word) != 0) mexErrMsgTxt(kMsgBound);
    if (!std::strcmp(word, "auto")) o.bound_route = kBoundAuto;
    else if (!std::strcmp(word, "dense")) o.bound_route = kBoundDense;
    else if (!std::strcmp(word, "sparse")) o.bound_route = kBoundSparse;
    else if (!std::strcmp(word, "estimate")) o.bound_route = kBoundEstimate;
    else mexErrMsgTxt(kMsgBound);
  }
  // The product is formed in double so that it cannot overflow. n = 46340 passes (2147395600), n =
  // 46341 does not (2147488281).
  if (o.bound_route == kBoundDense && (double)n * n > 2147483647.0)
    mex_fail(kMsgRange, "bound", (double)n, "the dense bound needs n*n <= 2147483647");
  const double* V0 = nullptr;
  int r0 = 0;
  if (const mxArray* f = mxGetField(opts, 0, "V0")) {
    if (!mex_is_real_double(f) || (long)mxGetM(f) != n || mxGetN(f) < 1)
      mex_fail(kMsgStart, n, (long)mxGetM(f));
    mex_require_finite(f, "opts.V0");
    // Points into the caller's array without a copy, so it must only be read.
    V0 = mxGetPr(f);
    r0 = (int)mxGetN(f);
  }
  // The resolved count replaces the request, so the solver and info.threads see the same number.
  o.threads = lowrank_threads(o.threads);

  // ---- work memory: W by rows without its diagonal -------------------------------
  int64_t* row_start = (int64_t*)mxCalloc(n + 1, sizeof(int64_t));
  // The first pass counts and the second fills; both must apply the same test, or the arrays would
  // not fit the entries.
  long long nnz = 0;
  for (long j = 0; j < n; ++j)
    for (mwIndex p = jc[j]; p < jc[j + 1]; ++p)
      if ((long)ir[p] != j && pr[p] != 0) ++nnz;
  int32_t* col = (int32_t*)mxCalloc(nnz > 0 ? nnz : 1, sizeof(int32_t));
  double* val = (double*)mxCalloc(nnz > 0 ? nnz : 1, sizeof(double));
  nnz = 0;
  // Columns of W serve directly as rows because W was found symmetric. Edges 1-2 of weight 5 and
  // 2-3 of weight 4 give row_start 0, 1, 3, 4, col 1, 0, 2, 1 and val 5, 5, 4, 4.
  for (long j = 0; j < n; ++j) {
    row_start[j] = nnz;
    for (mwIndex p = jc[j]; p < jc[j + 1]; ++p)
      if ((long)ir[p] != j && pr[p] != 0) {
        col[nnz] = (int32_t)ir[p];
        val[nnz++] = pr[p];
      }
  }
  // Closing entry, so that the last row also ends at row_start[j + 1].
  row_start[n] = nnz;
  // Only borrows the three arrays, which must stay allocated until the solve returns.
  const LowRankSparse W = {(int)n, row_start, col, val};

  // ---- solve ------------------------------------------------------------------
  plhs[1] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* cut = nullptr;
  if (nlhs == 4) {
    plhs[3] = mxCreateDoubleMatrix(n, 1, mxREAL);
    cut = mxGetPr(plhs[3]);
  } else {
    // Without a fourth output there is nowhere to put a cut, so rounding is switched off.
    o.hyperplanes = 0;
  }
  MaxcutLowRankInfo info;
  double* Vsolve = nullptr;
  maxcut_lowrank_solve_alloc(&W, &o, V0, r0, &Vsolve, mxGetPr(plhs[1]), cut, &info);
  // The width is known only after the solve, from info.rank. V is copied because its buffer comes
  // from ozmirel_calloc, not from MATLAB's allocator, and so cannot be attached to an mxArray.
  plhs[0] = mxCreateDoubleMatrix(n, info.rank, mxREAL);
  std::memcpy(mxGetPr(plhs[0]), Vsolve, sizeof(double) * n * info.rank);
  ozmirel_free(Vsolve);

  // ---- result struct -------------------------------------------------------------
  mxArray* s = mxCreateStructMatrix(1, 1, 0, nullptr);
  set_field(s, "pobj", mxCreateDoubleScalar(info.pobj));
  set_field(s, "bound", mxCreateDoubleScalar(info.bound));
  set_field(s, "gap", mxCreateDoubleScalar(info.gap));
  set_field(s, "itr", mxCreateDoubleScalar(info.itr));
  set_field(s, "exit", mxCreateString(info.exit));
  set_field(s, "rank", mxCreateDoubleScalar(info.rank));
  set_field(s, "bound_kind", mxCreateString(info.certified ? "certified" : "estimate"));
  set_field(s, "bound_failure_prob", mxCreateDoubleScalar(info.failure_prob));
  set_field(s, "lambda_min", mxCreateDoubleScalar(info.lambda_min));
  set_field(s, "cg", mxCreateDoubleScalar(info.cg));
  set_field(s, "mix", mxCreateDoubleScalar(info.mix));
  set_field(s, "escapes", mxCreateDoubleScalar(info.escapes));
  set_field(s, "drops", mxCreateDoubleScalar(info.drops));
  set_field(s, "checks", mxCreateDoubleScalar(info.checks));
  set_field(s, "factor_nnz", mxCreateDoubleScalar(info.factor_nnz));
  // NaN marks that no cut was requested, so it cannot be mistaken for a cut of weight 0.
  set_field(s, "cutval", mxCreateDoubleScalar(nlhs == 4 ? info.cutval : NAN));
  set_field(s, "threads", mxCreateDoubleScalar(o.threads));
  set_field(s, "seconds_solve", mxCreateDoubleScalar(info.seconds_solve));
  set_field(s, "seconds_bound", mxCreateDoubleScalar(info.seconds_bound));
  set_field(s, "seconds_round", mxCreateDoubleScalar(info.seconds_round));
  plhs[2] = s;
  for (int k = 0; k < 4; ++k) {
    // MATLAB accepts one output even when nlhs is 0, to set ans. In that case V is handed over, y
    // and info are destroyed, and the cut slot is still null and skipped.
    if (k < (nlhs > 1 ? nlhs : 1)) plhs_host[k] = plhs[k];
    else if (plhs[k]) mxDestroyArray(plhs[k]);
  }
  mxFree(row_start);
  mxFree(col);
  mxFree(val);
}
