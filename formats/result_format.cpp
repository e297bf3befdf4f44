#include "result_format.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ozmirel_family_registry.h"

uint64_t fnv1a64(const char* bytes, size_t n, uint64_t hash) {
  for (size_t i = 0; i < n; ++i) {
    hash ^= (unsigned char)bytes[i];
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string checksum_line(uint64_t hash) {
  char s[64];
  std::snprintf(s, sizeof s, "checksum fnv1a64 %016llx\n", (unsigned long long)hash);
  return s;
}

namespace {

const char* const kExits[] = {"optimal",           "stagnated",   "exceed max iteration",
                              "numerical failure", "interrupted", "time limit"};
const char* const kNumberKeys[] = {"value", "value_bound", "pobj", "dobj", "gap",
                                   "pinf",  "dinf",        "bound", "mu",
                                   "dsyevd_equivalents"};
const char* const kWholeKeys[] = {"n", "m", "itr", "newton_outer", "newton_steps", "cg_steps",
                                  "projections", "bound_met"};

template <size_t N>
bool listed(std::string_view w, const char* const (&list)[N]) {
  for (const char* s : list)
    if (w == s) return true;
  return false;
}

bool known_family(std::string_view w) {
  for (const FamilyEntry& e : kFamilyRegistry)
    if (w == e.name) return true;
  return false;
}

// "; one of theta, thetaplus, ...": the families of problems/families.txt.
std::string family_choices() {
  std::string s = ": unknown family; one of ";
  for (int i = 0; i < kFamilyRegistryCount; ++i)
    s += std::string(i ? ", " : "") + kFamilyRegistry[i].name;
  return s + ".";
}

// A number of the file: a decimal, or NaN, Inf, -Inf as the program writes
// them (finite_only: those refused).
enum class Value { kOk, kNotNumber, kNotFinite, kUnderflow };
Value parse_value(std::string_view w, bool finite_only, double* v) {
  if (w == "NaN" || w == "Inf" || w == "-Inf") {
    if (finite_only) return Value::kNotFinite;
    *v = w == "NaN" ? NAN : (w == "Inf" ? INFINITY : -INFINITY);
    return Value::kOk;
  }
  switch (parse_decimal(w, v)) {
    case NumberVerdict::kNumber: return Value::kOk;
    case NumberVerdict::kUnderflow: return Value::kUnderflow;
    case NumberVerdict::kNotFinite: return finite_only ? Value::kNotFinite : Value::kNotNumber;
    default: return Value::kNotNumber;
  }
}

struct Reader {
  const std::string& text;
  const std::string& name;
  ResultUse use;
  ResultData* r;
  std::string* error;
  size_t at = 0;      // offset of the next line
  size_t number = 0;  // its line number - 1
  size_t line_start = 0;

  bool fail(size_t line, const std::string& what) {
    *error = line_fault(name, line, what);
    return false;
  }

  // The next line, spaces, tabs and a CR trimmed; false at the end.
  bool next(std::string_view* line) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view s(text.data() + at, end - at);
    line_start = at;
    at = end + 1;
    ++number;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
      s.remove_suffix(1);
    *line = s;
    return true;
  }

  bool block(char key, std::string_view line, const std::string_view* w, size_t count,
             bool more);
  bool run();
};

bool Reader::block(char key, std::string_view line, const std::string_view* w, size_t count,
                   bool more) {
  ResultBlock* b = key == 'y' ? &r->y : key == 'X' ? &r->X : key == 'S' ? &r->S : &r->Z;
  const size_t head = number;
  const std::string k(1, key);
  if (b->line)
    return fail(head, "block " + k + " is given again (first on line " + std::to_string(b->line) + ").");
  uint64_t rows = 0, cols = 0;
  if (count != 3 || more || !parse_whole(w[1], &rows) || !parse_whole(w[2], &cols))
    return fail(head, excerpt(line) + ": a block line reads '" + k + " rows cols'.");
  if (key == 'y' ? cols != 1 : rows != cols)
    return fail(head, "block " + k + " is " + std::to_string(rows) + "-by-" + std::to_string(cols) +
                          (key == 'y' ? "; y is a column (m-by-1)." : "; it must be square."));
  const bool y = key == 'y';
  if (y ? r->has_m && (long)rows != r->m : r->has_n && (long)rows != r->n)
    return fail(head, "block " + k + " is " + std::to_string(rows) + "-by-" + std::to_string(cols) +
                          "; the file's " + (y ? "m = " + std::to_string(r->m) + " makes it m-by-1."
                                               : "n = " + std::to_string(r->n) + " makes it n-by-n."));
  // every number takes at least two bytes (a digit and a blank or line end):
  // a block the rest of the file cannot hold is refused before it is allocated
  const uint64_t rest = text.size() - std::min(at, text.size());
  if (rows > INT_MAX || (cols != 0 && rows > rest / 2 / cols))
    return fail(head, "block " + k + " announces " + std::to_string(rows) + "-by-" +
                          std::to_string(cols) + " numbers, more than the rest of the file holds.");
  b->line = head;
  b->rows = (long)rows;
  b->cols = (long)cols;
  b->values.assign((size_t)(rows * cols), 0.0);
  r->block_order.push_back(key);
  const bool finite_only = use == ResultUse::kStart;
  std::string_view row;
  for (uint64_t i = 0; i < rows; ++i) {
    if (!next(&row))
      return fail(number, "block " + k + " ends early: " + std::to_string(i) + " of its " +
                              std::to_string(rows) + " rows.");
    size_t p = 0;
    for (uint64_t j = 0; j <= cols; ++j) {
      while (p < row.size() && (row[p] == ' ' || row[p] == '\t')) ++p;
      if (p == row.size()) {
        if (j == cols) break;
        return fail(number, "row " + std::to_string(i + 1) + " of block " + k + " holds " +
                                std::to_string(j) + " numbers; it must hold " + std::to_string(cols) +
                                ".");
      }
      size_t q = p;
      while (q < row.size() && row[q] != ' ' && row[q] != '\t') ++q;
      const std::string_view word = row.substr(p, q - p);
      if (j == cols)
        return fail(number, "row " + std::to_string(i + 1) + " of block " + k +
                                " holds more than its " + std::to_string(cols) + " numbers.");
      double v = 0;
      switch (parse_value(word, finite_only, &v)) {
        case Value::kOk: break;
        case Value::kNotFinite:
          return fail(number, "block " + k + " holds a value that is not finite.");
        case Value::kUnderflow:
          return fail(number, excerpt(word) + " in block " + k +
                                  " is too small for a double (it would read as 0).");
        default: return fail(number, excerpt(word) + " in block " + k + " is not a number.");
      }
      b->values[(size_t)(i + rows * j)] = v;
      p = q;
    }
  }
  return true;
}

bool Reader::run() {
  std::string_view line;
  if (!next(&line) || line != "ozmirel_solve_result 1")
    return fail(1, std::string(text.empty() ? "the file is empty" : excerpt(line)) +
                       ": not a result file of ozmirel_solve (its first line reads "
                       "'ozmirel_solve_result 1').");
  std::vector<std::pair<std::string, size_t>> seen;  // key, line
  size_t end_line = 0;
  while (next(&line)) {
    if (line.empty()) continue;
    std::string_view w[3];
    bool more = false;
    const size_t count = split_words(line, w, 3, &more);
    const std::string_view key = w[0];
    if (key == "end") {
      if (count != 1) return fail(number, excerpt(line) + ": the last line reads 'end'.");
      end_line = number;
      break;
    }
    if (key.size() == 1 && std::strchr("yXSZ", key[0])) {
      if (!block(key[0], line, w, count, more)) return false;
      continue;
    }
    if (key == "checksum") {
      if (count != 3 || more || w[1] != "fnv1a64" || w[2].size() != 16)
        return fail(number, excerpt(line) + ": the checksum line reads 'checksum fnv1a64' and 16 hex digits.");
      const std::string expect = checksum_line(fnv1a64(text.data(), line_start));
      if (std::string(line) + "\n" != expect)
        return fail(number, "the checksum does not match the bytes before it: the file was changed "
                            "or damaged after it was written.");
      if (r->has_checksum) return fail(number, "a second checksum line.");
      r->has_checksum = true;
      continue;
    }
    const bool text_key = key == "family" || key == "exit";
    double number_word = 0;
    if (!r->block_order.empty() && parse_value(key, false, &number_word) == Value::kOk) {
      const char last = r->block_order.back();
      const ResultBlock& b = last == 'y' ? r->y : last == 'X' ? r->X : last == 'S' ? r->S : r->Z;
      return fail(number, excerpt(line) + ": a row after the " + std::to_string(b.rows) +
                              " rows of block " + std::string(1, last) + ".");
    }
    if (!text_key && !listed(key, kNumberKeys) && !listed(key, kWholeKeys))
      return fail(number, excerpt(line) + ": unknown key '" + std::string(key.substr(0, 40)) + "'.");
    for (const auto& s : seen)
      if (s.first == key)
        return fail(number, "key '" + s.first + "' is given again (first on line " +
                                std::to_string(s.second) + ").");
    seen.push_back({std::string(key), number});
    ResultKey k;
    k.key = std::string(key);
    if (text_key) {
      // the value is the rest of the line ("exceed max iteration")
      std::string_view value = line.substr(key.size());
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      const bool ok = key == "family" ? known_family(value) : listed(value, kExits);
      if (!ok)
        return fail(number, excerpt(line) + (key == "family"
                                                 ? family_choices()
                                                 : ": unknown exit; one of optimal, stagnated, exceed max "
                                                   "iteration, numerical failure, interrupted, time limit."));
      k.is_text = true;
      k.text = std::string(value);
      (key == "family" ? r->family : r->exit) = k.text;
    } else if (listed(key, kWholeKeys)) {
      uint64_t v = 0;
      const bool flag = key == "bound_met";
      if (count != 2 || more || !parse_whole(w[1], &v) || v > INT_MAX || (flag && v > 1))
        return fail(number, excerpt(line) + ": " + std::string(key) +
                                (flag ? " is 0 or 1." : " takes a whole number (at most 2147483647)."));
      k.number = (double)v;
      if (key == "n") {
        if (v < 1 || v > kMaxOrder)
          return fail(number, "n = " + std::to_string(v) + ": the order is 1 to " +
                                  std::to_string(kMaxOrder) + ".");
        r->has_n = true;
        r->n = (long)v;
      }
      if (key == "m") {
        r->has_m = true;
        r->m = (long)v;
      }
    } else {
      double v = 0;
      if (count != 2 || more || parse_value(w[1], false, &v) != Value::kOk)
        return fail(number, excerpt(line) + ": " + std::string(key) + " takes a number.");
      if (key == "mu") {
        if (use == ResultUse::kStart && !(std::isfinite(v) && v > 0))
          return fail(number, "mu must be a positive finite number.");
        r->has_mu = true;
        r->mu = v;
      }
      k.number = v;
    }
    r->keys.push_back(k);
  }
  if (!end_line) return fail(number, "the file is cut short (no line 'end').");
  while (next(&line))
    if (!line.empty()) return fail(number, excerpt(line) + ": text after the line 'end'.");
  // blocks given before n or m: their shapes checked now
  if (r->has_m && r->y.line && r->y.rows != r->m)
    return fail(r->y.line, "block y is " + std::to_string(r->y.rows) + "-by-1; the file's m = " +
                               std::to_string(r->m) + " makes it m-by-1.");
  for (const ResultBlock* b : {&r->X, &r->S, &r->Z})
    if (r->has_n && b->line && b->rows != r->n)
      return fail(b->line, "a block is " + std::to_string(b->rows) + "-by-" + std::to_string(b->rows) +
                               "; the file's n = " + std::to_string(r->n) + " makes it n-by-n.");
  if (use == ResultUse::kResult) {
    for (const char* need : {"family", "n", "m", "exit", "pobj", "itr"}) {
      bool found = false;
      for (const auto& s : seen) found |= s.first == need;
      if (!found)
        return fail(end_line, std::string("no key '") + need +
                                  "' (a result gives family, n, m, exit, pobj, itr and the block y).");
    }
    if (!r->y.line)
      return fail(end_line, "no block y (a result gives family, n, m, exit, pobj, itr and the block y).");
  } else if (r->block_order.empty()) {
    *error = name + ": no block X, S, Z or y in the start file.";
    return false;
  }
  return true;
}

}  // namespace

bool parse_result_text(const std::string& text, const std::string& name, ResultUse use,
                       ResultData* r, std::string* error) {
  *r = ResultData();
  if (!check_text_bytes(text, name, error)) return false;
  Reader reader{text, name, use, r, error};
  return reader.run();
}
