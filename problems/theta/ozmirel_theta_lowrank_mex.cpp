// [V, y, info] = ozmirel_theta_lowrank(n, E, opts)
#include "mex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../kernel/ozmirel_host.h"
#include "../../lowrank/theta_lowrank.h"
#include "../../matlab/mex_args.h"

namespace {

const char* const kName = "ozmirel_theta_lowrank";

// The option fields: name, lowest and highest value, whole number or not.
struct OptionField {
  const char* name;
  double lo, hi;
  bool whole;
};
// Each row needs a matching branch in read_opts; without one the option would pass the checks and
// be dropped. The upper limits of the fields that read_opts casts to int fit an int, while seed
// and max_fill can exceed it and are stored as doubles.
const OptionField kFields[] = {
    {"tol", 1e-14, 0.1, false},       {"rank", 0, 1e6, true},
    {"max_rank", 0, 1e6, true},       {"max_outer", 1, 1e7, true},
    {"max_inner", 1, 1e7, true},      {"lanczos_steps", 2, 5000, true},
    {"certify", 0, 1, true},          {"max_fill", 0, 1e12, false},
    {"seed", 0, 4294967295.0, true},  {"threads", 0, 4096, true},
    {"verbose", 0, 1, true},          {"newton", 0, 1, true},
    {"average", 0, 1, true},          {"uniform_start", 0, 1, true},
};

// Defaults go in first and the given fields overwrite them, so a missing field keeps its default.
// An empty non-struct such as [] means all defaults, but an empty struct array is refused because
// it does not have exactly one element.
void read_opts(const mxArray* s, ThetaLowrankOpts* o) {
  theta_lowrank_default_opts(o);
  if (mxIsEmpty(s) && !mxIsStruct(s)) return;
  if (!mxIsStruct(s) || mxGetNumberOfElements(s) != 1)
    mex_fail("%s: opts must be a 1-by-1 struct.", kName);
  const int nf = mxGetNumberOfFields(s);
  for (int f = 0; f < nf; ++f) {
    const char* name = mxGetFieldNameByNumber(s, f);
    const OptionField* field = nullptr;
    for (const OptionField& k : kFields)
      if (std::strcmp(k.name, name) == 0) field = &k;
    if (!field) {
      std::string valid;
      for (const OptionField& k : kFields) valid += (valid.empty() ? "" : ", ") + std::string(k.name);
      mex_fail("%s: unknown option '%s'. Valid options: %s.", kName, name, valid.c_str());
    }
    const mxArray* a = mxGetFieldByNumber(s, 0, f);
    // A struct field that was never assigned comes back as a null pointer, so a is tested before
    // it is used.
    if (!(a && mex_is_real_double(a) && mxGetNumberOfElements(a) == 1))
      mex_fail("%s: option '%s' must be a real double scalar.", kName, name);
    const double v = mxGetPr(a)[0];
    // The range test is written as a negation so that NaN fails it too. For example, tol = 0.2 is
    // out of range and rank = 2.5 fails the whole-number test.
    if (!(v >= field->lo && v <= field->hi) || (field->whole && v != std::floor(v)))
      mex_fail("%s: option '%s' must be %s from %g to %g (it is %g).", kName, name,
               field->whole ? "a whole number" : "a number", field->lo, field->hi, v);
    if (!std::strcmp(name, "tol")) o->tol = v;
    else if (!std::strcmp(name, "rank")) o->rank = (int)v;
    else if (!std::strcmp(name, "max_rank")) o->max_rank = (int)v;
    else if (!std::strcmp(name, "max_outer")) o->max_outer = (int)v;
    else if (!std::strcmp(name, "max_inner")) o->max_inner = (int)v;
    else if (!std::strcmp(name, "lanczos_steps")) o->lanczos_steps = (int)v;
    else if (!std::strcmp(name, "certify")) o->certify = (int)v;
    else if (!std::strcmp(name, "max_fill")) o->max_fill = v;
    else if (!std::strcmp(name, "seed")) o->seed = v;
    else if (!std::strcmp(name, "threads")) o->threads = (int)v;
    else if (!std::strcmp(name, "verbose")) o->verbose = (int)v;
    else if (!std::strcmp(name, "newton")) o->newton = (int)v;
    else if (!std::strcmp(name, "average")) o->average = (int)v;
    else if (!std::strcmp(name, "uniform_start")) o->uniform_start = (int)v;
  }
}

// An exit code without a case of its own is reported as max_iter.
const char* exit_word(int exit) {
  switch (exit) {
    case kLowrankOptimal: return "optimal";
    case kLowrankInterrupted: return "interrupted";
    case kLowrankStalled: return "stalled";
    default: return "max_iter";
  }
}

}  // namespace

// Validates the graph, solves, then copies the results out. The solver's V and the graph g must
// outlive the optional rounding step, so both are released at the very end.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // ---- arguments ----------------------------------------------------------------
  if (nrhs != 3) mex_fail("%s: three inputs required (n, E, opts).", kName);
  if (nlhs > 4) mex_fail("%s: at most four outputs (V, y, info, stable).", kName);
  const int n = mex_scalar_int(prhs[0], "n");
  if (n < 1) mex_fail("%s: n must be a whole number of vertices, at least 1.", kName);
  if (mxIsSparse(prhs[1])) mex_fail("%s: the edge list E must be a full matrix.", kName);
  const double* Ed = mex_real_double_data(prhs[1], "E");
  const long nedges = (long)mxGetM(prhs[1]);
  // An array with no rows passes whatever its width and stands for a graph without edges.
  if (nedges > 0 && mxGetN(prhs[1]) != 2)
    mex_fail("%s: the edge list E must have two columns (it has %ld).", kName, (long)mxGetN(prhs[1]));
  ThetaLowrankOpts opts;
  read_opts(prhs[2], &opts);

  // The extra element keeps data() pointing at real storage when there are no edges.
  std::vector<int> eu(nedges + 1), ev(nedges + 1);
  for (long k = 0; k < nedges; ++k) {
    // E is column-major: row k has its first vertex at k and its second at nedges + k.
    const double a = Ed[k], b = Ed[nedges + k];
    if (!(a >= 1 && a <= n && a == std::floor(a) && b >= 1 && b <= n && b == std::floor(b)))
      mex_fail("%s: E(%ld,:) = [%g %g] names a vertex outside 1..%d.", kName, k + 1, a, b, n);
    if (a == b) mex_fail("%s: E(%ld,:) = [%g %g] is a loop; an edge joins two vertices.", kName, k + 1, a, b);
    // Stored 0-based with the smaller vertex first, so the rows [5 2] and [2 5] both become (1, 4)
    // and the repeat check below sees them as equal.
    eu[k] = (int)std::min(a, b) - 1;
    ev[k] = (int)std::max(a, b) - 1;
  }
  {
    std::vector<long> order(nedges);
    for (long k = 0; k < nedges; ++k) order[k] = k;
    // Sorts row numbers rather than edges, so eu and ev keep the row order of E. Equal edges end
    // up adjacent, and the tie on p < q puts the earlier row first.
    std::sort(order.begin(), order.end(), [&](long p, long q) {
      return eu[p] != eu[q] ? eu[p] < eu[q] : (ev[p] != ev[q] ? ev[p] < ev[q] : p < q);
    });
    // Comparing neighbours is enough after the sort. If rows 1 and 3 are [1 2] and [2 1], the
    // message names rows 1 and 3 and the edge {1, 2}.
    for (long t = 1; t < nedges; ++t)
      if (eu[order[t]] == eu[order[t - 1]] && ev[order[t]] == ev[order[t - 1]])
        mex_fail("%s: rows %ld and %ld of E list the same edge {%d, %d}.", kName,
                 order[t - 1] + 1, order[t] + 1, eu[order[t]] + 1, ev[order[t]] + 1);
  }

  // ---- solve ------------------------------------------------------------------------
  ThetaGraph g;
  theta_graph_build(&g, n, nedges, eu.data(), ev.data());
  mxArray* y = mxCreateDoubleMatrix(nedges, 1, mxREAL);
  double* V = nullptr;
  ThetaLowrankInfo info;
  // V comes back through the pointer and is released with ozmirel_free below, while y is written
  // directly into its MATLAB array. The number of columns of V is known only now, from info.rank,
  // so plhs[0] cannot be created earlier.
  theta_lowrank_solve(&g, &opts, &V, mxGetPr(y), &info);
  const int r = info.rank;

  // ---- outputs ----------------------------------------------------------------------
  plhs[0] = mxCreateDoubleMatrix(n, r, mxREAL);
  double* Vo = mxGetPr(plhs[0]);
  // V is stored by rows and MATLAB stores by columns, so this transposes the layout. With r = 3,
  // the entry for i = 2, k = 1 moves from V[7] to Vo[2 + n].
  for (long i = 0; i < n; ++i)
    for (int k = 0; k < r; ++k) Vo[i + (long)n * k] = V[i * r + k];
  const char* names[] = {"value",  "bound", "bound_kind", "bound_failure", "bound_whp",
                         "whp_failure", "pinf", "gap", "rank", "outer", "inner", "matvecs",
                         "factor_nnz", "rank_escapes", "sigma", "hess_products", "exit"};
  // The count follows the array, but each name must also match its mxSetField call below, which
  // does not add a field the struct lacks.
  const int nnames = sizeof(names) / sizeof(names[0]);
  mxArray* s = mxCreateStructMatrix(1, 1, nnames, names);
  mxSetField(s, 0, "value", mxCreateDoubleScalar(info.value));
  mxSetField(s, 0, "bound", mxCreateDoubleScalar(info.bound));
  mxSetField(s, 0, "bound_kind", mxCreateString(info.certified ? "certified" : "estimate"));
  mxSetField(s, 0, "bound_failure", mxCreateDoubleScalar(info.bound_failure));
  // A certified bound holds without a failure probability, so it is repeated here and whp_failure
  // becomes 0; otherwise the solver's own pair is passed on.
  mxSetField(s, 0, "bound_whp", mxCreateDoubleScalar(info.certified ? info.bound : info.bound_whp));
  mxSetField(s, 0, "whp_failure", mxCreateDoubleScalar(info.certified ? 0.0 : info.whp_failure));
  mxSetField(s, 0, "pinf", mxCreateDoubleScalar(info.pinf));
  mxSetField(s, 0, "gap", mxCreateDoubleScalar(info.gap));
  mxSetField(s, 0, "rank", mxCreateDoubleScalar(info.rank));
  mxSetField(s, 0, "outer", mxCreateDoubleScalar(info.outer));
  mxSetField(s, 0, "inner", mxCreateDoubleScalar(info.inner));
  mxSetField(s, 0, "matvecs", mxCreateDoubleScalar((double)info.matvecs));
  mxSetField(s, 0, "factor_nnz", mxCreateDoubleScalar((double)info.factor_nnz));
  mxSetField(s, 0, "rank_escapes", mxCreateDoubleScalar(info.rank_escapes));
  mxSetField(s, 0, "sigma", mxCreateDoubleScalar(info.sigma));
  mxSetField(s, 0, "hess_products", mxCreateDoubleScalar((double)info.hess_products));
  mxSetField(s, 0, "exit", mxCreateString(exit_word(info.exit)));
  // y had to exist for the solve, so it is destroyed when the caller did not ask for it; the same
  // goes for the info struct.
  if (nlhs > 1) plhs[1] = y;
  else mxDestroyArray(y);
  if (nlhs > 2) plhs[2] = s;
  else mxDestroyArray(s);
  if (nlhs > 3) {
    std::vector<int> st(n);
    // Rounding runs only when a fourth output is requested. st has room for all n vertices, and
    // the first count entries are turned from 0-based into 1-based numbers.
    const int count = theta_lowrank_round(&g, V, r, st.data());
    plhs[3] = mxCreateDoubleMatrix(count, 1, mxREAL);
    double* o = mxGetPr(plhs[3]);
    for (int k = 0; k < count; ++k) o[k] = st[k] + 1;
  }
  ozmirel_free(V);
  theta_graph_free(&g);
}
