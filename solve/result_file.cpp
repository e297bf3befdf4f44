#include "result_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "readers.h"

namespace {

void put_number(FILE* f, double v) {
  if (std::isnan(v))
    std::fputs("NaN", f);
  else if (std::isinf(v))
    std::fputs(v > 0 ? "Inf" : "-Inf", f);
  else
    std::fprintf(f, "%.17g", v);
}

void put_key(FILE* f, const char* key, double v) {
  std::fprintf(f, "%s ", key);
  put_number(f, v);
  std::fputc('\n', f);
}

// rows x cols, column-major a, one row a line.
void put_block(FILE* f, const char* name, const std::vector<double>& a, long rows, long cols) {
  std::fprintf(f, "%s %ld %ld\n", name, rows, cols);
  for (long i = 0; i < rows; ++i) {
    for (long j = 0; j < cols; ++j) {
      if (j) std::fputc(' ', f);
      put_number(f, a[(size_t)(i + rows * j)]);
    }
    std::fputc('\n', f);
  }
}

}  // namespace

bool write_result_file(const std::string& path, const Problem& p, const SolveResult& r,
                       bool write_X, bool write_S, bool write_Z, bool write_mu,
                       std::string* error) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    *error = "cannot write the result file '" + path + "'.";
    return false;
  }
  const SolveInfo& info = r.info;
  // theta, theta-plus and max-cut maximise: their value is -pobj and the
  // certified bound on it -bound (from above); BIQ and FAP minimise
  const double sign = (p.family == "biq" || p.family == "fap") ? 1.0 : -1.0;
  std::fprintf(f, "ozmirel_solve_result 1\nfamily %s\nn %d\nm %ld\nexit %s\n", p.family.c_str(),
               p.n, (long)r.y.size(), solve_exit_text(info.exit));
  put_key(f, "value", sign * info.pobj);
  if (info.has_bound) put_key(f, "value_bound", sign * info.bound);
  put_key(f, "pobj", info.pobj);
  put_key(f, "dobj", info.dobj);
  put_key(f, "gap", info.gap);
  put_key(f, "pinf", info.pinf);
  put_key(f, "dinf", info.dinf);
  std::fprintf(f, "itr %d\n", info.itr);
  if (info.has_bound) put_key(f, "bound", info.bound);
  if (info.has_bound_met) std::fprintf(f, "bound_met %d\n", info.bound_met ? 1 : 0);
  if (info.has_newton) {
    std::fprintf(f, "newton_outer %d\nnewton_steps %d\ncg_steps %d\nprojections %lld\n",
                 info.newton_outer, info.newton_steps, info.cg_steps, info.projections);
    put_key(f, "dsyevd_equivalents", info.dsyevd_equivalents);
  }
  if (write_mu) put_key(f, "mu", r.mu);
  put_block(f, "y", r.y, (long)r.y.size(), 1);
  const long nn = (long)p.n * p.n;
  if (write_X && (long)r.X.size() == nn) put_block(f, "X", r.X, p.n, p.n);
  if (write_S && (long)r.S.size() == nn) put_block(f, "S", r.S, p.n, p.n);
  if (write_Z && (long)r.Z.size() == nn) put_block(f, "Z", r.Z, p.n, p.n);
  std::fputs("end\n", f);
  const bool ok = std::fflush(f) == 0 && !std::ferror(f);
  if (std::fclose(f) != 0 || !ok) {
    *error = "writing the result file '" + path + "' failed.";
    return false;
  }
  return true;
}

bool read_start_file(const std::string& path, StartFile* s, std::string* error) {
  *s = StartFile();
  std::string text;
  if (!read_text_file(path, &text, error)) return false;
  std::istringstream in(text);
  std::string line;
  long lineno = 0;
  auto fail = [&](const std::string& what) {
    *error = path + ", line " + std::to_string(lineno) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineno;
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    if (key == "end") break;
    if (key == "mu") {
      std::string v;
      words >> v;
      char* end = nullptr;
      s->mu = std::strtod(v.c_str(), &end);
      if (v.empty() || *end || !std::isfinite(s->mu) || !(s->mu > 0))
        return fail("mu must be a positive finite number.");
      s->has_mu = true;
      continue;
    }
    if (key != "y" && key != "X" && key != "S" && key != "Z") continue;
    long rows = -1, cols = -1;
    if (!(words >> rows >> cols) || rows < 0 || cols < 0)
      return fail("a block line reads '" + key + " rows cols'.");
    if ((key == "y" && cols != 1) || (key != "y" && rows != cols))
      return fail("block " + key + " has the wrong shape.");
    std::vector<double> a((size_t)(rows * cols));
    for (long i = 0; i < rows; ++i) {
      if (!std::getline(in, line)) return fail("block " + key + " ends early.");
      ++lineno;
      std::istringstream nums(line);
      for (long j = 0; j < cols; ++j) {
        std::string w;
        char* end = nullptr;
        if (!(nums >> w)) return fail("a row of block " + key + " is short.");
        const double v = std::strtod(w.c_str(), &end);
        if (*end) return fail("'" + w + "' is not a number.");
        if (!std::isfinite(v)) return fail("block " + key + " holds a value that is not finite.");
        a[(size_t)(i + rows * j)] = v;
      }
    }
    if (key == "y") s->y = a;
    if (key == "X") { s->X = a; s->X_order = rows; }
    if (key == "S") { s->S = a; s->S_order = rows; }
    if (key == "Z") { s->Z = a; s->Z_order = rows; }
  }
  if (s->X.empty() && s->S.empty() && s->Z.empty() && s->y.empty()) {
    *error = path + ": no block X, S, Z or y in the start file.";
    return false;
  }
  return true;
}
