/*
 * Turns the text of a solver result or start file into a ResultData, or into one message that
 * names the fault. parse_result_text empties the result, refuses control bytes and starts a
 * Reader, whose run loop takes a line at a time and passes it to block for matrices or to key_line
 * for scalars. Both write straight into the shared ResultData, so after a failure it holds what
 * was read before the fault. What a line can prove wrong by itself is refused at once. Checks that
 * depend on the engine, or on dimensions that may come later, wait until the line 'end'.
 */
#include "result_format.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ozmirel_family_registry.h"

// The product wraps modulo 2^64, which unsigned arithmetic defines. The running hash is a
// parameter, so hashing "a" and passing the result on for "b" gives the hash of "ab"; n = 0
// returns hash unchanged.
uint64_t fnv1a64(const char* bytes, size_t n, uint64_t hash) {
  for (size_t i = 0; i < n; ++i) {
    // Without the cast a byte such as 0xE9 would be sign-extended where char is signed, and would
    // flip the upper 56 bits too.
    hash ^= (unsigned char)bytes[i];
    hash *= 1099511628211ULL;
  }
  return hash;
}

// run compares this line as text, so the zero padding, the lowercase digits and the single blanks
// are part of the format. It takes 34 characters, well within the buffer.
std::string checksum_line(uint64_t hash) {
  char s[64];
  std::snprintf(s, sizeof s, "checksum fnv1a64 %016llx\n", (unsigned long long)hash);
  return s;
}

namespace {

// Some of these hold blanks, which is why key_line takes a text value from the rest of the line
// and not from the split words.
const char* const kExits[] = {"optimal",           "stagnated",   "exceed max iteration",
                              "numerical failure", "interrupted", "time limit"};
// the low-rank engine's exits: its own word for the iteration cap
const char* const kLowRankExits[] = {"optimal", "max_itr", "stagnated", "interrupted"};
const char* const kEngines[] = {"adm", "lowrank"};
const char* const kBoundKinds[] = {"certified", "estimate"};
// key_line picks the way to parse a value by which of these three lists holds its key, and refuses
// a key found in none. A new key needs an entry here before a file may use it.
const char* const kNumberKeys[] = {"value", "value_bound", "pobj", "dobj", "gap",
                                   "pinf",  "dinf",        "bound", "mu",
                                   "dsyevd_equivalents", "bound_failure_prob", "cutval"};
const char* const kWholeKeys[] = {"n", "m", "itr", "newton_outer", "newton_steps", "cg_steps",
                                  "projections", "bound_met", "rank"};
const char* const kTextKeys[] = {"family", "exit", "engine", "bound_kind"};
// what only a result of the low-rank engine holds
const char* const kLowRankOnly[] = {"bound_kind", "bound_failure_prob", "rank", "cutval", "V", "cut"};

// A block and its shape: its rows and columns stand for the file's m, n,
// rank, or 1.
struct BlockShape {
  const char* name;
  // A pointer to member lets one table serve any ResultData: r->*shape.block is that block in the
  // result being filled.
  ResultBlock ResultData::*block;
  char rows, cols;  // 'm', 'n', 'r' (rank) or '1'
};
const BlockShape kBlocks[] = {
    {"y", &ResultData::y, 'm', '1'},   {"X", &ResultData::X, 'n', 'n'},
    {"S", &ResultData::S, 'n', 'n'},   {"Z", &ResultData::Z, 'n', 'n'},
    {"V", &ResultData::V, 'n', 'r'},   {"cut", &ResultData::cut, 'n', '1'},
};

// The match is exact, so "x" is no block. The pointer goes into the static table and stays valid;
// null tells run to try the line as something else.
const BlockShape* find_block(std::string_view name) {
  for (const BlockShape& b : kBlocks)
    if (name == b.name) return &b;
  return nullptr;
}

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
// The three spellings are matched first because parse_decimal refuses them. What it calls not
// finite, such as "inf" or 1e999, is reported as that only under finite_only, and otherwise as not
// a number. *v is written only with kOk.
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

// Holds references and pointers to the caller's objects, so it must not outlive the call that
// built it. The first five members are filled by position in parse_result_text; keep their order.
struct Reader {
  const std::string& text;
  const std::string& name;
  ResultUse use;
  ResultData* r;
  std::string* error;
  size_t at = 0;      // offset of the next line
  size_t number = 0;  // its line number - 1
  // Where the current line starts before trimming; the checksum covers the bytes up to here.
  size_t line_start = 0;
  // Lines of the keys n and exit, 0 until given, kept so that the checks after 'end' can still
  // point at them.
  size_t n_line = 0, exit_line = 0;

  bool fail(size_t line, const std::string& what) {
    *error = line_fault(name, line, what);
    return false;
  }

  // The next line, spaces, tabs and a CR trimmed; false at the end.
  bool next(std::string_view* line) {
    // A final newline opens no further line: after "a\n" at is 2, the size, and reading stops.
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view s(text.data() + at, end - at);
    line_start = at;
    // Without a final newline this leaves at one past the size, which block allows for when it
    // counts the remaining bytes.
    at = end + 1;
    ++number;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
      s.remove_suffix(1);
    *line = s;
    return true;
  }

  // The file's value of a dimension ('m', 'n', 'r', '1'); false when the
  // file has not given it (yet).
  bool dimension(char d, long* v) const {
    switch (d) {
      case 'm': *v = r->m; return r->has_m;
      case 'n': *v = r->n; return r->has_n;
      case 'r': *v = r->rank; return r->has_rank;
      default: *v = 1; return true;
    }
  }
  // "" when block b of rows x cols agrees with the dimensions the file has
  // given, else why not.
  std::string shape_fault(const BlockShape& b, uint64_t rows, uint64_t cols) const;

  bool block(const BlockShape& shape, std::string_view line, const std::string_view* w,
             size_t count, bool more);
  bool key_line(std::string_view key, std::string_view line, const std::string_view* w,
                size_t count, bool more, std::vector<std::pair<std::string, size_t>>* seen);
  bool run();
};

// Judges only by the dimensions known so far, so it can run twice: from block at the header, and
// from run after 'end'. With n = 5 and rank not yet given, a V of 5-by-2 passes at first; if rank
// = 3 follows, the second call refuses it.
std::string Reader::shape_fault(const BlockShape& b, uint64_t rows, uint64_t cols) const {
  const std::string is = std::string("block ") + b.name + " is " + std::to_string(rows) + "-by-" +
                         std::to_string(cols);
  const auto dim_name = [](char d) { return d == 'r' ? std::string("rank") : std::string(1, d); };
  const std::string form = dim_name(b.rows) + "-by-" + dim_name(b.cols);
  if (b.cols == '1' && cols != 1)
    return is + "; " + b.name + " is a column (" + form + ").";
  if (b.rows == b.cols && rows != cols) return is + "; it must be square.";
  long want_rows = 0, want_cols = 0;
  // Both are looked up before the test, and a side that is still unknown cannot cause a fault.
  const bool know_rows = dimension(b.rows, &want_rows), know_cols = dimension(b.cols, &want_cols);
  if ((know_rows && rows != (uint64_t)want_rows) || (know_cols && cols != (uint64_t)want_cols)) {
    // the dimensions given that decide it, as "m = 2" or "n = 5 and rank = 3"
    std::string given;
    int count = 0;
    for (char d : {b.rows, b.cols}) {
      long v = 0;
      if (d == '1' || !dimension(d, &v)) continue;
      const std::string one = dim_name(d) + " = " + std::to_string(v);
      // X, S and Z have n on both sides; this keeps "n = 5" from being listed twice, and count
      // then selects "makes" over "make".
      if (given.find(one) != std::string::npos) continue;
      given += (count++ ? " and " : "") + one;
    }
    return is + "; the file's " + given + (count > 1 ? " make" : " makes") + " it " + form + ".";
  }
  return "";
}

// Takes the header already split by run, then pulls the rows through next itself, so run goes on
// after the last row. Blank lines are not skipped here: one inside a block counts as a row with 0
// numbers and is refused if cols is above 0.
bool Reader::block(const BlockShape& shape, std::string_view line, const std::string_view* w,
                   size_t count, bool more) {
  ResultBlock* b = &(r->*shape.block);
  // next moves number on with each row, so the header's line is saved for the faults that concern
  // the header.
  const size_t head = number;
  const std::string k = shape.name;
  // A header line number is never 0, so line also serves as the mark that the block was given.
  if (b->line)
    return fail(head, "block " + k + " is given again (first on line " + std::to_string(b->line) + ").");
  uint64_t rows = 0, cols = 0;
  // The count is tested first, so w[1] and w[2] are parsed only when they were filled.
  if (count != 3 || more || !parse_whole(w[1], &rows) || !parse_whole(w[2], &cols))
    return fail(head, excerpt(line) + ": a block line reads '" + k + " rows cols'.");
  if (const std::string why = shape_fault(shape, rows, cols); !why.empty()) return fail(head, why);
  // every number takes at least two bytes (a digit and a blank or line end):
  // a block the rest of the file cannot hold is refused before it is allocated
  const uint64_t rest = text.size() - std::min(at, text.size());
  // Dividing avoids rows * cols, which could wrap. With 100 bytes left and 10 columns, 100 / 2 /
  // 10 = 5, so 6 rows are refused. The INT_MAX test also bounds the rows of a block with 0
  // columns, where the division is skipped.
  if (rows > INT_MAX || (cols != 0 && rows > rest / 2 / cols))
    return fail(head, "block " + k + " announces " + std::to_string(rows) + "-by-" +
                          std::to_string(cols) + " numbers, more than the rest of the file holds.");
  b->line = head;
  b->rows = (long)rows;
  b->cols = (long)cols;
  b->values.assign((size_t)(rows * cols), 0.0);
  // Recorded in file order; run takes the last entry to name the block when a surplus row follows
  // it.
  r->block_order.push_back(k);
  const bool finite_only = use == ResultUse::kStart;
  std::string_view row;
  for (uint64_t i = 0; i < rows; ++i) {
    if (!next(&row))
      return fail(number, "block " + k + " ends early: " + std::to_string(i) + " of its " +
                              std::to_string(rows) + " rows.");
    size_t p = 0;
    // Runs one step past the last column on purpose: with cols = 3, the step j = 3 must find the
    // end of the row, and a word there is one number too many.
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
      // The file gives rows, the storage is column by column: in a block of 2 rows, the third
      // number of the second row (i = 1, j = 2) goes to index 1 + 2 * 2 = 5.
      b->values[(size_t)(i + rows * j)] = v;
      p = q;
    }
  }
  return true;
}

// Checks one key line and appends its value to r->keys; keys that later checks need are also
// copied to their own fields. seen keeps each key with its line, for the duplicate test here and
// the final checks in run.
bool Reader::key_line(std::string_view key, std::string_view line, const std::string_view* w,
                      size_t count, bool more, std::vector<std::pair<std::string, size_t>>* seen) {
  const bool text_key = listed(key, kTextKeys);
  if (!text_key && !listed(key, kNumberKeys) && !listed(key, kWholeKeys))
    return fail(number, excerpt(line) + ": unknown key '" + std::string(key.substr(0, 40)) + "'.");
  // A linear search is enough: a repeated key ends the parse, so the list stays as short as the
  // set of known names.
  for (const auto& s : *seen)
    if (s.first == key)
      return fail(number, "key '" + s.first + "' is given again (first on line " +
                              std::to_string(s.second) + ").");
  seen->push_back({std::string(key), number});
  ResultKey k;
  k.key = std::string(key);
  if (text_key) {
    // the value is the rest of the line ("exceed max iteration")
    std::string_view value = line.substr(key.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    std::string why;
    if (key == "family") {
      if (!known_family(value)) why = family_choices();
      r->family = std::string(value);
    } else if (key == "exit") {
      // which engine's exits apply is decided once the file is read
      if (!listed(value, kExits) && !listed(value, kLowRankExits))
        why = r->engine == "lowrank"
                  ? ": unknown exit; one of optimal, max_itr, stagnated, interrupted."
                  : ": unknown exit; one of optimal, stagnated, exceed max iteration, numerical "
                    "failure, interrupted, time limit.";
      // Stored even when why is set, since the fault below ends the parse anyway.
      r->exit = std::string(value);
      exit_line = number;
    } else if (key == "engine") {
      if (!listed(value, kEngines)) why = ": unknown engine; adm or lowrank.";
      r->engine = std::string(value);
    } else if (!listed(value, kBoundKinds)) {
      why = ": bound_kind is certified or estimate.";
    }
    if (!why.empty()) return fail(number, excerpt(line) + why);
    k.is_text = true;
    k.text = std::string(value);
  } else if (listed(key, kWholeKeys)) {
    uint64_t v = 0;
    const bool flag = key == "bound_met";
    // The INT_MAX limit makes the casts to long and the double in k.number exact. Signs and
    // fractions already fail in parse_whole, so "-1" and "5.0" are refused here.
    if (count != 2 || more || !parse_whole(w[1], &v) || v > INT_MAX || (flag && v > 1))
      return fail(number, excerpt(line) + ": " + std::string(key) +
                              (flag ? " is 0 or 1." : " takes a whole number (at most 2147483647)."));
    k.number = (double)v;
    if (key == "n") {
      // the ADM engine's bound (n*n within an int) is checked once the
      // engine is known
      const uint64_t most = r->engine == "lowrank" ? kMaxLowRankOrder : kMaxOrder;
      if (v < 1 || v > (uint64_t)kMaxLowRankOrder)
        return fail(number, "n = " + std::to_string(v) + ": the order is 1 to " +
                                std::to_string(most) + ".");
      r->has_n = true;
      r->n = (long)v;
      n_line = number;
    }
    if (key == "m") {
      r->has_m = true;
      r->m = (long)v;
    }
    if (key == "rank") {
      if (v < 1) return fail(number, "rank = 0: V has at least one column.");
      r->has_rank = true;
      r->rank = (long)v;
    }
  } else {
    double v = 0;
    // NaN and Inf are accepted for these keys even in a start file; only mu has a stricter rule
    // there.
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
  // Reached only by a line that passed its checks, so keys holds no refused value.
  r->keys.push_back(k);
  return true;
}

// Reads the signature line, then keys, blocks and checksum in whatever order they come, up to
// 'end'. The checks after the loop rely on the whole file having been seen, so they cannot move
// into it.
bool Reader::run() {
  std::string_view line;
  if (!next(&line) || line != "ozmirel_solve_result 1")
    return fail(1, std::string(text.empty() ? "the file is empty" : excerpt(line)) +
                       ": not a result file of ozmirel_solve (its first line reads "
                       "'ozmirel_solve_result 1').");
  std::vector<std::pair<std::string, size_t>> seen;  // key or block, line
  size_t end_line = 0;
  while (next(&line)) {
    if (line.empty()) continue;
    // Three words cover the longest fixed forms, a block header and the checksum line; more
    // reports anything beyond them. Entries past count stay empty views.
    std::string_view w[3];
    bool more = false;
    const size_t count = split_words(line, w, 3, &more);
    const std::string_view key = w[0];
    if (key == "end") {
      if (count != 1) return fail(number, excerpt(line) + ": the last line reads 'end'.");
      end_line = number;
      break;
    }
    if (const BlockShape* shape = find_block(key)) {
      // Blocks enter seen for the low-rank check at the end; a repeated block is caught by block
      // itself.
      seen.push_back({std::string(key), number});
      if (!block(*shape, line, w, count, more)) return false;
      continue;
    }
    if (key == "checksum") {
      if (count != 3 || more || w[1] != "fnv1a64" || w[2].size() != 16)
        return fail(number, excerpt(line) + ": the checksum line reads 'checksum fnv1a64' and 16 hex digits.");
      // Hashes from the first byte of the text to the raw start of this line, so earlier blanks
      // and line ends count as well.
      const std::string expect = checksum_line(fnv1a64(text.data(), line_start));
      // line has been trimmed, so the newline is put back before comparing; blanks or a CR around
      // the checksum line do no harm.
      if (std::string(line) + "\n" != expect)
        return fail(number, "the checksum does not match the bytes before it: the file was changed "
                            "or damaged after it was written.");
      if (r->has_checksum) return fail(number, "a second checksum line.");
      r->has_checksum = true;
      continue;
    }
    double number_word = 0;
    // A line that starts with a number where a key should stand is most likely a surplus row.
    // After 'y 2 1' and three rows, the third is reported as a row after the 2 rows of block y,
    // which says more than "unknown key".
    if (!r->block_order.empty() && parse_value(key, false, &number_word) == Value::kOk) {
      const std::string& last = r->block_order.back();
      // find_block cannot return null here, because block_order is filled only with names from
      // kBlocks.
      return fail(number, excerpt(line) + ": a row after the " +
                              std::to_string((r->*find_block(last)->block).rows) + " rows of block " +
                              last + ".");
    }
    if (!key_line(key, line, w, count, more, &seen)) return false;
  }
  // end_line is still 0 only if the text ran out first.
  if (!end_line) return fail(number, "the file is cut short (no line 'end').");
  while (next(&line))
    if (!line.empty()) return fail(number, excerpt(line) + ": text after the line 'end'.");

  // what depends on the engine: the order's bound, the exits, the keys and
  // blocks of the low-rank engine
  const bool lowrank = r->engine == "lowrank";
  if (!lowrank && r->has_n && (uint64_t)r->n > kMaxOrder)
    return fail(n_line, "n = " + std::to_string(r->n) + ": the order is 1 to " +
                            std::to_string(kMaxOrder) + ".");
  // "optimal" is in both lists and passes either way; "max_itr" needs 'engine lowrank', and "time
  // limit" is refused with it.
  if (exit_line && !(lowrank ? listed(r->exit, kLowRankExits) : listed(r->exit, kExits)))
    return fail(exit_line, "exit " + r->exit + (lowrank
                                                    ? ": not an exit of the low-rank engine (optimal, "
                                                      "max_itr, stagnated, interrupted)."
                                                    : ": the exit of the low-rank engine, in a file "
                                                      "without 'engine lowrank'."));
  if (!lowrank)
    for (const auto& s : seen)
      if (listed(s.first, kLowRankOnly))
        return fail(s.second, (find_block(s.first) ? "block " : "key ") + s.first +
                                  ": the low-rank engine's, in a file without 'engine lowrank'.");
  // blocks given before the dimensions: their shapes checked now
  for (const BlockShape& b : kBlocks) {
    const ResultBlock& block = r->*b.block;
    if (!block.line) continue;
    if (const std::string why = shape_fault(b, (uint64_t)block.rows, (uint64_t)block.cols);
        !why.empty())
      return fail(block.line, why);
  }
  if (use == ResultUse::kResult) {
    // Searched in seen because pobj and itr have no has_ flag. The fault names the line 'end', as
    // an absent key has no line of its own.
    for (const char* need : {"family", "n", "m", "exit", "pobj", "itr"}) {
      bool found = false;
      for (const auto& s : seen) found |= s.first == need;
      if (!found)
        return fail(end_line, std::string("no key '") + need +
                                  "' (a result gives family, n, m, exit, pobj, itr and the block y).");
    }
    if (!r->y.line)
      return fail(end_line, "no block y (a result gives family, n, m, exit, pobj, itr and the block y).");
    if (lowrank && (!r->has_rank || !r->V.line))
      return fail(end_line, std::string("no ") + (r->has_rank ? "block V" : "key 'rank'") +
                                " (a result of the low-rank engine gives rank and the block V).");
  } else if (r->block_order.empty()) {
    *error = name + ": no block X, S, Z or y in the start file.";
    // The whole file is at fault, not one line, so this message bypasses fail.
    return false;
  }
  // a low-rank result was never written without its checksum
  if (lowrank && !r->has_checksum)
    return fail(end_line, "no checksum line (a result of the low-rank engine carries one).");
  return true;
}

}  // namespace

// Clears *r first, so nothing of an earlier parse is left. *error is written only on failure, and
// *r is complete only when the return is true.
bool parse_result_text(const std::string& text, const std::string& name, ResultUse use,
                       ResultData* r, std::string* error) {
  *r = ResultData();
  if (!check_text_bytes(text, name, error)) return false;
  Reader reader{text, name, use, r, error};
  return reader.run();
}
