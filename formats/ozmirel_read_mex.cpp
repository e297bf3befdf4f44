// ozmirel_read(format, file): the front door's file reader,
// the parsers of the solver program (formats/) behind a MEX entry, so that
// the two read every file alike. See ozmirel_read.m for the outputs.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "mex.h"

#include "problem_formats.h"
#include "result_format.h"
#include "text_input.h"

namespace {

// Returns a text argument as a std::string, or the one-character mark "\x01" for anything that is
// not a char row. No format name equals the mark, so as a format it ends up unknown, and
// mexFunction tests the file name for it directly.
std::string text_argument(const mxArray* a) {
  if (!mxIsChar(a) || (mxGetM(a) > 1) || mxGetNumberOfDimensions(a) > 2) return std::string("\x01");
  char* s = mxArrayToString(a);
  if (!s) return std::string("\x01");
  // The copy stops at the first NUL, so an embedded one leaves it shorter than the array's column
  // count, which the check below compares. It has to be taken before mxFree.
  std::string out(s);
  mxFree(s);
  // a name with a NUL byte cannot name a file
  if (out.size() != mxGetN(a)) return std::string("\x01");
  return out;
}

mxArray* copy_matrix(const double* values, size_t rows, size_t cols) {
  mxArray* a = mxCreateDoubleMatrix(rows, cols, mxREAL);
  // An empty vector's data() may be null, so memcpy is skipped when there is nothing to copy.
  if (rows * cols) std::memcpy(mxGetPr(a), values, rows * cols * sizeof(double));
  return a;
}

mxArray* symmetric_matrix(const std::vector<MatrixEntry>& entries, int n) {
  mxArray* a = mxCreateDoubleMatrix((size_t)n, (size_t)n, mxREAL);
  fill_symmetric(entries, n, mxGetPr(a));
  return a;
}

// The same matrix sparse (rows ascending in each column): what it costs is
// its entries, whatever the order.
mxArray* sparse_symmetric_matrix(std::vector<MatrixEntry> entries, int n) {
  // The count is fixed before the loop because each mirrored entry lengthens the vector. A
  // diagonal entry gets no mirror, or its column would list the same row twice.
  const size_t given = entries.size();
  for (size_t t = 0; t < given; ++t)
    if (entries[t].i != entries[t].j) entries.push_back({entries[t].j, entries[t].i, entries[t].w});
  // Column first, then row: the loop below walks the vector once and would miss the entries of a
  // column that came out of turn.
  std::sort(entries.begin(), entries.end(), [](const MatrixEntry& a, const MatrixEntry& b) {
    return a.j != b.j ? a.j < b.j : a.i < b.i;
  });
  mxArray* a = mxCreateSparse((size_t)n, (size_t)n, entries.empty() ? 1 : entries.size(), mxREAL);
  mwIndex* jc = mxGetJc(a);
  mwIndex* ir = mxGetIr(a);
  double* pr = mxGetPr(a);
  size_t at = 0;
  // jc[col - 1] is where a column starts and jc[n] the total. For n = 3 and the single entry
  // (1,3,5) the sorted list is (3,1,5), (1,3,5), which gives jc = 0,1,1,2 and ir = 2,0. Column 2
  // is empty, so its start equals that of column 3.
  for (int col = 1; col <= n; ++col) {
    jc[col - 1] = (mwIndex)at;
    while (at < entries.size() && entries[at].j == col) {
      ir[at] = (mwIndex)(entries[at].i - 1);
      pr[at] = entries[at].w;
      ++at;
    }
  }
  jc[n] = (mwIndex)at;
  return a;
}

// k x 2 pairs from the column-major rows first..first+count of E (total rows)
mxArray* pair_rows(const std::vector<double>& E, size_t total, size_t first, size_t count) {
  mxArray* a = mxCreateDoubleMatrix(count, 2, mxREAL);
  double* p = mxGetPr(a);
  // With total = 3, first = 2 and count = 1 this takes E[2] and E[5]: the second column of E
  // starts total places after the first.
  for (size_t t = 0; t < count; ++t) {
    p[t] = E[first + t];
    p[count + t] = E[total + first + t];
  }
  return a;
}

mxArray* result_struct(const ResultData& r) {
  mxArray* s = mxCreateStructMatrix(1, 1, 0, nullptr);
  for (const ResultKey& k : r.keys) {
    const int field = mxAddField(s, k.key.c_str());
    mxArray* v;
    if (k.is_text)
      v = mxCreateString(k.text.c_str());
    else if (k.key == "bound_met")
      v = mxCreateLogicalScalar(k.number != 0);
    else
      v = mxCreateDoubleScalar(k.number);
    mxSetFieldByNumber(s, 0, field, v);
  }
  for (const std::string& name : r.block_order) {
    // A block name outside the five tested here takes r.cut.
    const ResultBlock& b = name == "y"   ? r.y
                           : name == "X" ? r.X
                           : name == "S" ? r.S
                           : name == "Z" ? r.Z
                           : name == "V" ? r.V
                                         : r.cut;
    const int field = mxAddField(s, name.c_str());
    mxSetFieldByNumber(s, 0, field, copy_matrix(b.values.data(), (size_t)b.rows, (size_t)b.cols));
  }
  return s;
}

// Reads; fills plhs, or returns false with *error set.
bool read(const std::string& format, const std::string& file, bool as_sparse, int nlhs,
          mxArray* plhs[], std::string* error) {
  std::string text;
  if (!read_input_file(file, &text, error)) return false;
  std::string how;
  const uint64_t memory = machine_memory_bytes(&how);
  // what the front door solves from each format: the same refusal of an
  // order beyond the memory as the solver program's
  auto fits = [&](const char* family, uint64_t lift) {
    // how is captured by reference and the rest by value. The check runs only while a parser
    // called from read is at work, so how is still alive then.
    return OrderCheck([=, &how](uint64_t n, std::string* what) {
      return solve_fits_memory(family, n, lift, memory, how, what);
    });
  };
  if (format == "dimacs") {
    DimacsGraph g;
    if (!parse_dimacs_text(text, file, &g, error, fits("theta", 0))) return false;
    plhs[0] = mxCreateDoubleScalar(g.n);
    // The edge list is built only when a second output is asked for. g.E is already column-major,
    // so a plain copy serves.
    if (nlhs > 1) plhs[1] = copy_matrix(g.E.data(), (size_t)g.nedges, 2);
  } else if (format == "graph" || format == "weighted") {
    const bool weighted = format == "weighted";
    GraphFile g;
    if (!parse_graph_text(text, file, weighted, &g, error, fits(weighted ? "maxcut" : "theta", 0)))
      return false;
    if (weighted) {
      plhs[0] = symmetric_matrix(g.edges, g.n);
    } else {
      plhs[0] = mxCreateDoubleScalar(g.n);
      if (nlhs > 1) {
        const size_t k = g.edges.size();
        mxArray* E = mxCreateDoubleMatrix(k, 2, mxREAL);
        double* e = mxGetPr(E);
        for (size_t t = 0; t < k; ++t) {
          e[t] = g.edges[t].i;
          e[k + t] = g.edges[t].j;
        }
        plhs[1] = E;
      }
    }
  } else if (format == "biqmac" || format == "rudy") {
    const bool rudy = format == "rudy";
    EntryFile f;
    // No order check is passed on this path, so memory does not limit n here. The sparse matrix
    // needs one column start per column plus the entries.
    if (as_sparse) {
      // any order a 32-bit index takes: the caller decides from its engine
      // whether the solve fits
      if (!parse_biqmac_text(text, file, rudy, (long)INT_MAX - 1, &f, error)) return false;
      plhs[0] = sparse_symmetric_matrix(f.entries, f.n);
      return true;
    }
    // A biqmac problem is solved at order n + 1, so its limit is one lower than rudy's and its
    // memory check counts one more.
    if (!parse_biqmac_text(text, file, rudy, rudy ? (long)kMaxOrder : (long)kMaxOrder - 1, &f, error,
                           rudy ? fits("maxcut", 0) : fits("biq", 1)))
      return false;
    plhs[0] = symmetric_matrix(f.entries, f.n);
  } else if (format == "fap") {
    FapFile f;
    if (!parse_fap_text(text, file, &f, error, fits("fap", 0))) return false;
    const char* names[] = {"n", "k", "Epairs", "Ipairs", "C"};
    mxArray* s = mxCreateStructMatrix(1, 1, 5, names);
    // Widened before adding, so the sum is not taken in int. Rows 0..mE-1 of E hold the equality
    // pairs and the mI rows after them the inequality pairs, hence the two starting rows below.
    const size_t total = (size_t)f.mE + f.mI;
    mxSetField(s, 0, "n", mxCreateDoubleScalar(f.n));
    mxSetField(s, 0, "k", mxCreateDoubleScalar(f.k));
    mxSetField(s, 0, "Epairs", pair_rows(f.E, total, 0, (size_t)f.mE));
    mxSetField(s, 0, "Ipairs", pair_rows(f.E, total, (size_t)f.mE, (size_t)f.mI));
    mxSetField(s, 0, "C", symmetric_matrix(f.costs, f.n));
    plhs[0] = s;
  } else {
    ResultData r;
    if (!parse_result_text(text, file, ResultUse::kResult, &r, error)) return false;
    plhs[0] = result_struct(r);
  }
  return true;
}

}  // namespace

// Checks the arguments, has read() fill the outputs, and reports a failure in one of two ways: as
// text in one extra output, or as a MATLAB error. For 'dimacs', which has two outputs, a call with
// three gets the message and a call with fewer raises it.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // the message outlives the C++ objects: raising it leaves this frame
  static char message[1024];
  const std::string format = nrhs >= 1 ? text_argument(prhs[0]) : std::string();
  const bool known = format == "dimacs" || format == "biqmac" || format == "rudy" ||
                     format == "graph" || format == "weighted" || format == "fap" ||
                     format == "result";
  const int outputs = format == "dimacs" || format == "graph" ? 2 : 1;
  // one output more than the format's: the message goes there, nothing raised
  const bool returns_message = known && nlhs == outputs + 1;
  bool ok = true;
  {
    std::string error;
    const bool as_sparse = nrhs == 3 && text_argument(prhs[2]) == "sparse";
    if (nrhs != 2 && !(nrhs == 3 && as_sparse && (format == "biqmac" || format == "rudy"))) {
      error = "give the format and the file name: ozmirel_read(FORMAT, FILE), or "
              "ozmirel_read('biqmac' or 'rudy', FILE, 'sparse').";
    } else if (!known) {
      error = "the format is one of 'dimacs', 'biqmac', 'rudy', 'graph', 'weighted', 'fap', 'result'.";
    } else if (nlhs > outputs + 1) {
      error = "too many outputs for format '" + format + "'.";
    } else {
      const std::string file = text_argument(prhs[1]);
      if (file == "\x01")
        error = "the file name must be text (a char row without NUL bytes).";
      else
        ok = read(format, file, as_sparse, nlhs, plhs, &error);
    }
    // The argument checks above only set error, so ok is brought into line here.
    if (!error.empty()) ok = false;
    if (!ok) std::snprintf(message, sizeof message, "%s", error.c_str());
  }
  if (returns_message) {
    // read() set every output when it succeeded
    if (!ok)
      for (int k = 0; k < outputs; ++k) plhs[k] = mxCreateDoubleMatrix(0, 0, mxREAL);
    plhs[outputs] = mxCreateString(ok ? "" : message);
    return;
  }
  // The message is passed through "%s" because it can quote the file, whose percent signs would
  // otherwise be taken as format codes. The call does not return.
  if (!ok) mexErrMsgIdAndTxt("ozmirel:read", "%s", message);
}
