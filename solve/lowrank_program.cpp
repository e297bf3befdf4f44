// ozmirel_solve maxcut FILE RESULT --engine lowrank [--ftol t] [--threads k]
// [--record 1]: the low-rank max-cut engine from a G-set (rudy) file, read
// straight into a sparse matrix (no n-by-n array), to a result file with the
// factor V, the multipliers y and the rounded cut.
#include "lowrank_program.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../formats/problem_formats.h"
#include "../formats/text_input.h"
#include "../lowrank/maxcut_lowrank.h"
#include "../kernel/ozmirel_host.h"
#include "program_host.h"
#include "result_file.h"

namespace {
[[noreturn]] void fail(const std::string& m) { program_fail(m.c_str()); }

// The rudy file by the program's own parser (formats/), read sparse whatever
// its order: W by rows, both triangles, zero weights left out.
void read_rudy(const std::string& path, int* n_out, std::vector<int64_t>* row_start,
               std::vector<int32_t>* col, std::vector<double>* val) {
  std::string text, error;
  EntryFile f;
  if (!read_input_file(path, &text, &error) ||
      !parse_biqmac_text(text, path, true, (long)INT_MAX - 1, &f, &error))
    fail(error);
  const int64_t n = f.n;
  std::vector<int64_t> count(n + 1, 0);
  for (const MatrixEntry& e : f.entries)
    if (e.w != 0) ++count[e.i], ++count[e.j];
  for (int64_t i = 0; i < n; ++i) count[i + 1] += count[i];
  row_start->assign(count.begin(), count.end());
  col->resize(count[n]);
  val->resize(count[n]);
  std::vector<int64_t> fill(count.begin(), count.end() - 1);
  for (const MatrixEntry& e : f.entries) {
    if (e.w == 0) continue;
    const int i = e.i - 1, j = e.j - 1;
    (*col)[fill[i]] = j, (*val)[fill[i]++] = e.w;
    (*col)[fill[j]] = i, (*val)[fill[j]++] = e.w;
  }
  // each row's columns ascending, as the file's order need not give them
  for (int64_t i = 0; i < n; ++i) {
    std::vector<std::pair<int32_t, double>> row;
    for (int64_t k = count[i]; k < count[i + 1]; ++k) row.emplace_back((*col)[k], (*val)[k]);
    std::sort(row.begin(), row.end());
    for (size_t k = 0; k < row.size(); ++k) (*col)[count[i] + k] = row[k].first, (*val)[count[i] + k] = row[k].second;
  }
  *n_out = (int)n;
}

double number(const char* name, const char* text) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end || !std::isfinite(v))
    fail(std::string("--") + name + " needs a finite number (it is '" + text + "').");
  return v;
}
}  // namespace

int lowrank_program_engine(int* argc, char** argv) {
  int at = -1;
  for (int k = 1; k < *argc; ++k)
    if (!std::strcmp(argv[k], "--engine")) at = k;
  if (at < 0) return -1;
  if (at + 1 >= *argc) fail("--engine needs a value: adm or lowrank.");
  const std::string engine = argv[at + 1];
  if (engine != "adm" && engine != "lowrank")
    fail("--engine must be adm or lowrank (it is '" + engine + "').");
  for (int k = at; k + 2 <= *argc; ++k) argv[k] = argv[k + 2];
  *argc -= 2;
  if (engine == "adm") return -1;

  // ---- arguments ------------------------------------------------------------------
  std::vector<std::string> positional;
  MaxcutLowRankOpts o;
  maxcut_lowrank_default_opts(&o);
  o.threads = 0;   // the cores not busy with other work, chosen below
  for (int k = 1; k < *argc; ++k) {
    const char* w = argv[k];
    if (std::strncmp(w, "--", 2) != 0) {
      positional.push_back(w);
      continue;
    }
    const std::string name = w + 2;
    if (k + 1 >= *argc) fail("--" + name + " needs a value.");
    const char* v = argv[++k];
    if (name == "ftol") {
      o.tol = number("ftol", v);
      if (!(o.tol > 0 && o.tol <= 1)) fail("--ftol must lie in (0, 1].");
    } else if (name == "threads") {
      const double t = number("threads", v);
      if (t != std::floor(t) || t < 0 || t > 4096) fail("--threads must be a whole number from 0 to 4096.");
      o.threads = (int)t;
    } else if (name == "record") {
      o.verbose = number("record", v) != 0;
    } else if (name == "max_itr") {
      const double t = number("max_itr", v);
      if (t != std::floor(t) || t < 0 || t > 2147483647.0) fail("--max_itr must be a whole number >= 0.");
      o.max_itr = (int)t;
    } else {
      fail("--engine lowrank takes --ftol, --threads, --record and --max_itr (not --" + name + ").");
    }
  }
  if (positional.size() != 3)
    fail("give maxcut PROBLEM_FILE RESULT_FILE --engine lowrank (see --help).");
  if (positional[0] != "maxcut")
    fail("--engine lowrank solves the family maxcut only (not " + positional[0] + ").");

  // ---- problem, solve, result ---------------------------------------------------------
  // the result path refused before anything is read or solved
  std::string error;
  if (!check_result_path(positional[2], {positional[1]}, &error)) fail(error);
  int n = 0;
  std::vector<int64_t> row_start;
  std::vector<int32_t> col;
  std::vector<double> val;
  read_rudy(positional[1], &n, &row_start, &col, &val);
  const LowRankSparse W = {n, row_start.data(), col.data(), val.data()};
  o.threads = lowrank_threads(o.threads);
  std::vector<double> y(n), cut(n);
  program_host_catch_interrupt();
  MaxcutLowRankInfo info;
  // V comes back at its final rank, not in a buffer sized by the rank cap
  double* V = nullptr;
  maxcut_lowrank_solve_alloc(&W, &o, nullptr, 0, &V, y.data(), cut.data(), &info);

  // the same file as the ADM engine's, with the engine's keys and blocks:
  // written beside its name and renamed into place, with its checksum
  ResultSink f;
  if (!open_result_sink(positional[2], &f, &error)) fail(error);
  f.text("family", "maxcut");
  f.text("engine", "lowrank");
  f.whole("n", n);
  f.whole("m", n);
  f.text("exit", info.exit);
  f.key("value", -info.pobj);
  f.key("value_bound", -info.bound);
  f.key("pobj", info.pobj);
  f.key("dobj", info.bound);
  f.key("gap", info.gap);
  f.whole("itr", info.itr);
  f.key("bound", info.bound);
  f.text("bound_kind", info.certified ? "certified" : "estimate");
  f.key("bound_failure_prob", info.failure_prob);
  f.whole("rank", info.rank);
  f.key("cutval", info.cutval);
  f.block("y", y.data(), n, 1);
  f.block("V", V, n, info.rank);
  ozmirel_free(V);
  f.block("cut", cut.data(), n, 1);
  if (!commit_result_sink(&f, &error)) fail(error);
  std::printf("ozmirel_solve: maxcut (low-rank engine), n = %d: %.10g (bound %.10g, %s), %s, rank %d, "
              "best cut %.10g\n",
              n, -info.pobj, -info.bound, info.certified ? "certified" : "estimate", info.exit,
              info.rank, info.cutval);
  return 0;
}
