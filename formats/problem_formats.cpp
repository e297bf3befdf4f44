/*
 * Turns the text of a problem file into range-checked, merged and ordered entries, and estimates
 * whether a solve of a given order fits the memory. A parser clears its output, checks the bytes,
 * validates the header line, runs the caller's order check and the fixed limit, and only then
 * reads the entry lines. Matrix entries and FAP pairs become Position records sorted by position
 * and line, so a contradiction can name both lines and an agreeing repeat drops out; DIMACS edges
 * carry no value and go through integer keys instead. A failure returns false with the message in
 * *error, and the output may then be partly filled.
 */
#include "problem_formats.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ozmirel_family_registry.h"

namespace {

// Returns false so that a parser can set the message and refuse the file in one return statement.
bool fail(std::string* error, const std::string& name, size_t line, const std::string& what) {
  *error = line_fault(name, line, what);
  return false;
}

std::string order_too_large(uint64_t n, const char* limit) {
  return "n = " + whole_text(n) +
         " is too large: " + limit + " must not exceed 2147483647.";
}

// The problem line of a DIMACS-style file: every line (a blank one counts as
// a comment) of a kind in allowed, e.g. "cpe", and exactly one 'p' line.
// head names that line in a message ('p edge n m').
bool find_problem_line(std::string_view text, const char* allowed, const char* head,
                       const std::string& name, std::string_view* pline, size_t* pnumber,
                       std::string* error) {
  const std::string_view ok(allowed);
  LineCursor lines(text);
  std::string_view line;
  size_t number = 0;
  // The first pass looks only at the first character of each line. A blank line counts as 'c', so
  // allowed must contain 'c' for blank lines to pass.
  while (lines.next(&line, &number)) {
    const char kind = line.empty() ? 'c' : line[0];
    if (ok.find(kind) == std::string_view::npos) {
      std::string list;
      // For "cpe" the list reads "c, p or e".
      for (size_t c = 0; c < ok.size(); ++c)
        list += std::string(c == 0 ? "" : (c + 1 == ok.size() ? " or " : ", ")) + ok[c];
      return fail(error, name, number, excerpt(line) + ": a line starts with " + list + ".");
    }
  }
  *pnumber = 0;
  // A second pass, so a line of an unknown kind is reported ahead of a repeated or missing problem
  // line, wherever they stand. *pline is a view into text and is valid only as long as text is.
  LineCursor again(text);
  while (again.next(&line, &number)) {
    if (line.empty() || line[0] != 'p') continue;
    if (*pnumber) return fail(error, name, number, "a second problem line.");
    *pnumber = number;
    *pline = line;
  }
  if (*pnumber == 0)
    return fail(error, name, lines.count(), std::string("no problem line '") + head + "' in the file.");
  return true;
}

// One entry line with its place in the symmetric matrix. lo and hi are the ordered indices, so the
// lines '3 1 w' and '1 3 w' share a position, while i and j keep the order of the line for
// messages and output.
struct Position {
  int lo, hi;
  int i, j;     // as the line gives them
  size_t line;
  double w;
};

// The line number breaks ties, which puts the earliest line of a position first in its group.
// first_conflict and the merging steps depend on that.
bool position_less(const Position& a, const Position& b) {
  if (a.lo != b.lo) return a.lo < b.lo;
  if (a.hi != b.hi) return a.hi < b.hi;
  return a.line < b.line;
}

// Leaves w out on purpose: whether two lines of one position agree is decided separately, by
// first_conflict.
bool same_position(const Position& a, const Position& b) { return a.lo == b.lo && a.hi == b.hi; }

// An index word: a decimal number, whole, in 1..n.
enum class IndexVerdict { kIndex, kNotNumber, kOutside };
// *index is written only for kIndex. A number that is not whole, such as 2.5, is kOutside rather
// than kNotNumber, so it is reported as a bad index and not as a badly formed line.
IndexVerdict parse_index(std::string_view w, long n, int* index) {
  double v = 0;
  const NumberVerdict verdict = parse_decimal(w, &v);
  if (verdict == NumberVerdict::kNotNumber || verdict == NumberVerdict::kNotFinite)
    return verdict == NumberVerdict::kNotNumber ? IndexVerdict::kNotNumber : IndexVerdict::kOutside;
  // The range is tested before the conversion to int, which would be undefined for a value int
  // cannot hold.
  if (verdict != NumberVerdict::kNumber || !(v >= 1 && v <= (double)n) || v != std::trunc(v))
    return IndexVerdict::kOutside;
  *index = (int)v;
  return IndexVerdict::kIndex;
}

// The entry 'i j w' in words[0..2] of a line: the form (else bad_form), the
// indices and the value. Appends it to *out.
bool read_entry(const std::string_view* words, size_t count, bool more, std::string_view line,
                size_t number, long n, const std::string& name, const char* bad_form,
                std::vector<Position>* out, std::string* error) {
  // The count comes first, since with fewer than three words the later ones hold nothing to parse.
  // After that a malformed word is reported before an index out of range, and that before a value
  // that is not finite or too small.
  if (count != 3 || more) return fail(error, name, number, excerpt(line) + bad_form);
  int a = 0, b = 0;
  const IndexVerdict ia = parse_index(words[0], n, &a), ib = parse_index(words[1], n, &b);
  double v = 0;
  const NumberVerdict value = parse_decimal(words[2], &v);
  if (ia == IndexVerdict::kNotNumber || ib == IndexVerdict::kNotNumber ||
      value == NumberVerdict::kNotNumber)
    return fail(error, name, number, excerpt(line) + bad_form);
  if (ia != IndexVerdict::kIndex || ib != IndexVerdict::kIndex)
    return fail(error, name, number,
                excerpt(line) + " names an index outside 1.." + std::to_string(n) + ".");
  if (value == NumberVerdict::kNotFinite)
    return fail(error, name, number, excerpt(line) + ": the value is not finite.");
  if (value == NumberVerdict::kUnderflow)
    return fail(error, name, number,
                excerpt(line) + ": the value is too small for a double (it would read as 0).");
  out->push_back({std::min(a, b), std::max(a, b), a, b, number, v});
  return true;
}

// Among items sorted by (position, line): the line that first contradicts an
// earlier line of its position (another value w) and the earliest line it
// contradicts; both null when none does.
void first_conflict(const std::vector<Position>& items, const Position** worst,
                    const Position** first_of) {
  *worst = *first_of = nullptr;
  // Index of the first item of the current position; items of one position are adjacent because of
  // the sort.
  size_t group = 0;
  for (size_t t = 1; t < items.size(); ++t) {
    if (!same_position(items[t], items[group])) {
      group = t;
      continue;
    }
    for (size_t s = group; s < t; ++s)
      if (items[t].w != items[s].w) {
        // Groups follow positions, not lines, so a later group can hold an earlier conflict; the
        // smallest line number wins. The pointers refer into items and last only until the vector
        // is changed.
        if (!*worst || items[t].line < (*worst)->line) {
          *worst = &items[t];
          *first_of = &items[s];
        }
        break;
      }
  }
}

// A position given again with the same value is the same entry and merged;
// given again with another value it is refused ("<what> (i,j) is given
// again with another value (first on line L)."). Then moves the entries, in
// position order, to *entries.
bool take_entries(std::vector<Position>* items, const std::string& name, const char* what,
                  std::vector<MatrixEntry>* entries, std::string* error) {
  // The sort must precede both first_conflict and the comparison with the previous item below,
  // since each finds repeats only among neighbours.
  std::sort(items->begin(), items->end(), position_less);
  const Position* worst = nullptr;
  const Position* first_of = nullptr;
  first_conflict(*items, &worst, &first_of);
  if (worst)
    return fail(error, name, worst->line,
                std::string(what) + " (" + std::to_string(worst->i) + "," + std::to_string(worst->j) +
                    ") is given again with another value (first on line " +
                    std::to_string(first_of->line) + ").");
  entries->clear();
  entries->reserve(items->size());
  for (size_t t = 0; t < items->size(); ++t) {
    const Position& p = (*items)[t];
    if (t > 0 && same_position(p, (*items)[t - 1])) continue;  // an agreeing repeat
    // The first item of a group is the one kept, so the entry carries the earliest line that gives
    // it, with i and j in that line's order.
    entries->push_back({p.i, p.j, p.w, p.line});
  }
  return true;
}

}  // namespace

// ---- DIMACS ------------------------------------------------------------------
bool parse_dimacs_text(const std::string& text, const std::string& name, DimacsGraph* g,
                       std::string* error, const OrderCheck& check) {
  *g = DimacsGraph();
  if (!check_text_bytes(text, name, error)) return false;
  std::string_view pline;
  size_t pnumber = 0;
  if (!find_problem_line(text, "cpe", "p edge n m", name, &pline, &pnumber, error)) return false;
  std::string_view head[4];
  bool more = false;
  uint64_t n = 0, m = 0;
  // Asking for four words and testing more refuses a line with extra words as well as one with too
  // few.
  if (split_words(pline, head, 4, &more) != 4 || more || head[0] != "p" ||
      (head[1] != "edge" && head[1] != "col") || !parse_whole(head[2], &n) ||
      !parse_whole(head[3], &m))
    return fail(error, name, pnumber,
                excerpt(pline) + ": the problem line reads 'p edge n m' or 'p col n m'.");
  if (n < 1) return fail(error, name, pnumber, "the graph has no vertex (n = 0).");
  // The caller's check runs before the fixed limit, so an order that fails both gets the caller's
  // message.
  if (std::string what; check && !check(n, &what)) return fail(error, name, pnumber, what);
  // Past this point n fits an int, and the edge keys formed below stay under n*n, far inside 64
  // bits.
  if (n > kMaxOrder) return fail(error, name, pnumber, order_too_large(n, "n*n"));
  std::vector<uint64_t> keys;
  LineCursor lines(text);
  std::string_view line;
  size_t number = 0;
  while (lines.next(&line, &number)) {
    if (line.empty() || line[0] != 'e') continue;
    if (number < pnumber) return fail(error, name, number, "an edge line before the problem line.");
    std::string_view w[3];
    uint64_t u = 0, v = 0;
    if (split_words(line, w, 3, &more) != 3 || more || w[0] != "e" || !parse_whole(w[1], &u) ||
        !parse_whole(w[2], &v))
      return fail(error, name, number,
                  excerpt(line) + ": an edge line reads 'e u v' with two vertex numbers.");
    if (u < 1 || u > n || v < 1 || v > n)
      return fail(error, name, number,
                  excerpt(line) + " names a vertex outside 1.." + std::to_string(n) + ".");
    if (u == v)
      return fail(error, name, number, excerpt(line) + " is a loop; an edge joins two vertices.");
    // One integer per undirected edge, ordered by smaller and then larger vertex. For n = 5 the
    // line 'e 4 2' gives (2 - 1) * 5 + 4 = 9, the same as 'e 2 4', so sorting the keys brings
    // repeats together.
    keys.push_back((std::min(u, v) - 1) * n + std::max(u, v));
  }
  // Taken before the repeats are erased, because the header may count lines instead of distinct
  // edges.
  const uint64_t edge_lines = keys.size();
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  const uint64_t edges = keys.size();
  // For the lines 'e 1 2', 'e 2 1' and 'e 2 3' there are 2 distinct edges on 3 lines, so m may be
  // 2, 4 or 3.
  if (m != edges && m != 2 * edges && m != edge_lines)
    return fail(error, name, pnumber,
                excerpt(pline) + " announces " +
                    whole_text(m) +
                    " edges, but the file has " + std::to_string(edge_lines) + " edge lines (" +
                    std::to_string(edges) + " distinct edges); m counts each edge once or twice.");
  // edges <= n(n-1)/2 < 2^31 - 1 for n <= kMaxOrder: m = edges + 1 fits
  g->n = (int)n;
  g->header_line = pnumber;
  g->nedges = (long)edges;
  g->edge_lines = (long)edge_lines;
  g->E.assign(2 * keys.size(), 0.0);
  for (size_t t = 0; t < keys.size(); ++t) {
    // Undoes the key. For n = 5, key 9 gives u = 8 / 5 + 1 = 2 and v = 9 - 5 = 4. Subtracting 1
    // first matters when v = n: key 5 is the edge (1,5), and 5 / 5 + 1 would make u = 2.
    const uint64_t u = (keys[t] - 1) / n + 1;
    g->E[t] = (double)u;
    g->E[keys.size() + t] = (double)(keys[t] - (u - 1) * n);
  }
  return true;
}

// ---- BiqMac / rudy -------------------------------------------------------------
namespace {

// What an entry file's lines may hold, beyond the form.
struct EntryRules {
  const char* loop_why = nullptr;    // a diagonal entry is refused with this, or taken
  const char* weight_why = nullptr;  // a value other than 1 is refused with this, or taken
  const char* what = "position";     // the word for an entry in a message
};

// Reads 'n m' and the 'i j w' lines for BiqMac, rudy and G-set files alike; rules carries what
// differs. It goes over the text twice, first to count the lines and then to read the entries, so
// m is verified before it sizes anything.
bool parse_entry_text(const std::string& text, const std::string& name, const EntryRules& rules,
                      long max_order, EntryFile* f, std::string* error, const OrderCheck& check) {
  *f = EntryFile();
  if (!check_text_bytes(text, name, error)) return false;
  LineCursor lines(text);
  std::string_view line, head_line;
  size_t number = 0, first = 0, full = 0;
  // Blank lines are skipped wherever they stand, so the header is the first line that is not blank
  // and full counts it along with the entries.
  while (lines.next(&line, &number))
    if (!line.empty()) {
      if (!first) {
        first = number;
        head_line = line;
      }
      ++full;
    }
  if (!first) {
    *error = name + " is empty.";
    return false;
  }
  std::string_view head[2];
  bool more = false;
  double hn = 0, hm = 0;
  if (split_words(head_line, head, 2, &more) != 2 || more ||
      parse_decimal(head[0], &hn) != NumberVerdict::kNumber ||
      parse_decimal(head[1], &hm) != NumberVerdict::kNumber || !(hn >= 0) || !(hm >= 0) ||
      hn != std::trunc(hn) || hm != std::trunc(hm))
    return fail(error, name, first, excerpt(head_line) + ": the first line reads 'n m'.");
  // Converting a double beyond the range of uint64_t is undefined, so huge values are replaced by
  // a marker before the cast.
  const uint64_t n = hn >= 1e18 ? kWholeTooLarge : (uint64_t)hn;
  const uint64_t m = hm >= 1e18 ? kWholeTooLarge : (uint64_t)hm;
  // m is compared with the lines as listed, before merging, so an agreeing repeat counts towards
  // it.
  if (full - 1 != m)
    return fail(error, name, first,
                "it announces " + whole_text(m) +
                    " entries, the file has " + std::to_string(full - 1) + ".");
  if (n < 1) return fail(error, name, first, "the problem has no variable (n = 0).");
  if (std::string what; check && !check(n, &what)) return fail(error, name, first, what);
  if (n > (uint64_t)max_order)
    return fail(error, name, first,
                order_too_large(n, max_order < (long)kMaxOrder ? "(n+1)*(n+1), the order lifted,"
                                                               : "n*n"));
  std::vector<Position> items;
  // m equals the number of entry lines found, so the reservation is bounded by the file and not by
  // a number it merely claims.
  items.reserve((size_t)m);
  LineCursor again(text);
  while (again.next(&line, &number)) {
    // The header is recognised by its line number, since its text alone could not tell it from a
    // malformed entry.
    if (line.empty() || number == first) continue;
    std::string_view w[3];
    const size_t count = split_words(line, w, 3, &more);
    if (!read_entry(w, count, more, line, number, (long)n, name, ": an entry line reads 'i j w'.",
                    &items, error))
      return false;
    // read_entry has just appended this line's entry, so items.back() is the one to test against
    // the rules.
    if (rules.loop_why && items.back().lo == items.back().hi)
      return fail(error, name, number, excerpt(line) + " is a loop; " + rules.loop_why);
    if (rules.weight_why && items.back().w != 1)
      return fail(error, name, number, excerpt(line) + ": " + rules.weight_why);
  }
  if (!take_entries(&items, name, rules.what, &f->entries, error)) return false;
  f->n = (int)n;
  f->header_line = first;
  return true;
}

}  // namespace

bool parse_biqmac_text(const std::string& text, const std::string& name, bool no_loops,
                       long max_order, EntryFile* f, std::string* error,
                       const OrderCheck& check) {
  // With the default rules a diagonal entry and any finite weight are taken; no_loops adds only
  // the refusal of the diagonal and a fitting word for the messages.
  EntryRules rules;
  if (no_loops) {
    rules.loop_why = "a cut has no loops.";
    rules.what = "edge";
  }
  return parse_entry_text(text, name, rules, max_order, f, error, check);
}

// ---- graph files: DIMACS or G-set -------------------------------------------------
bool looks_dimacs(const std::string& text) {
  LineCursor lines(text);
  std::string_view line;
  size_t number = 0;
  while (lines.next(&line, &number)) {
    if (line.empty()) continue;
    // a byte-order mark was dropped when the file was read; a G-set file
    // starts with its numbers
    const unsigned char c = (unsigned char)line[0];
    // The first line that is not blank decides, and the loop ends there.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  // Text with only blank lines goes to the G-set reader, which reports the file as empty.
  return false;
}

bool parse_graph_text(const std::string& text, const std::string& name, bool weighted,
                      GraphFile* g, std::string* error, const OrderCheck& check) {
  *g = GraphFile();
  // Both branches deliver the same form: i < j, sorted, no repeats. The DIMACS branch gets it from
  // its keys, the G-set branch from the swap and sort at the end.
  if (looks_dimacs(text)) {
    DimacsGraph d;
    if (!parse_dimacs_text(text, name, &d, error, check)) return false;
    g->n = d.n;
    g->dimacs = true;
    g->header_line = d.header_line;
    g->edges.reserve((size_t)d.nedges);
    // The DIMACS reader keeps no line number per edge, so line is 0 here. The second vertex of
    // edge t lies nedges places after the first.
    for (long t = 0; t < d.nedges; ++t)
      g->edges.push_back({(int)d.E[(size_t)t], (int)d.E[(size_t)(d.nedges + t)], 1.0, 0});
    return true;
  }
  EntryRules rules;
  rules.what = "edge";
  if (weighted) {
    rules.loop_why = "a cut has no loops.";
  } else {
    rules.loop_why = "an edge joins two vertices.";
    rules.weight_why =
        "the graph's edges have weight 1 here (a weighted G-set graph is for max-cut).";
  }
  EntryFile f;
  if (!parse_entry_text(text, name, rules, (long)kMaxOrder, &f, error, check)) return false;
  g->n = f.n;
  g->header_line = f.header_line;
  g->edges = std::move(f.entries);
  // Merged entries still have i and j as their lines gave them, so '3 1 w' is turned into (1,3)
  // here.
  for (MatrixEntry& e : g->edges)
    if (e.i > e.j) std::swap(e.i, e.j);
  // Positions are unique after merging, so no two edges compare equal and the order is fully
  // determined.
  std::sort(g->edges.begin(), g->edges.end(), [](const MatrixEntry& a, const MatrixEntry& b) {
    return a.i != b.i ? a.i < b.i : a.j < b.j;
  });
  return true;
}

// ---- FAP -----------------------------------------------------------------------
bool parse_fap_text(const std::string& text, const std::string& name, FapFile* f,
                    std::string* error, const OrderCheck& check) {
  *f = FapFile();
  if (!check_text_bytes(text, name, error)) return false;
  std::string_view pline;
  size_t pnumber = 0;
  if (!find_problem_line(text, "cpeiw", "p fap n k", name, &pline, &pnumber, error)) return false;
  std::string_view head[4];
  bool more = false;
  uint64_t n = 0, k = 0;
  if (split_words(pline, head, 4, &more) != 4 || more || head[0] != "p" || head[1] != "fap" ||
      !parse_whole(head[2], &n) || !parse_whole(head[3], &k))
    return fail(error, name, pnumber, excerpt(pline) + ": the problem line reads 'p fap n k'.");
  if (n < 1) return fail(error, name, pnumber, "the problem has no vertex (n = 0).");
  if (std::string what; check && !check(n, &what)) return fail(error, name, pnumber, what);
  if (n > kMaxOrder) return fail(error, name, pnumber, order_too_large(n, "n*n"));
  // Both bounds are tested while k is still 64 bits wide, before it is stored as an int.
  if (k < 2 || k > INT_MAX)
    return fail(error, name, pnumber,
                "k = " + whole_text(k) +
                    ": the classes number at least 2" + (k < 2 ? "." : " and at most 2147483647."));
  std::vector<Position> pairs, costs;
  LineCursor lines(text);
  std::string_view line;
  size_t number = 0;
  while (lines.next(&line, &number)) {
    // Blank lines pass as comments, as in find_problem_line, and the one problem line is skipped
    // by its number. That leaves 'e', 'i' and 'w' lines, since find_problem_line has refused the
    // other kinds.
    const char c = line.empty() ? 'c' : line[0];
    if (c == 'c' || number == pnumber) continue;
    if (number < pnumber) return fail(error, name, number, "a data line before the problem line.");
    std::string_view w[4];
    const size_t count = split_words(line, w, 4, &more);
    if (c == 'e' || c == 'i') {
      uint64_t u = 0, v = 0;
      // Only the first character chose this branch, so the length test is what refuses a word such
      // as 'edge'.
      if (count != 3 || more || w[0].size() != 1 || !parse_whole(w[1], &u) || !parse_whole(w[2], &v))
        return fail(error, name, number,
                    excerpt(line) + ": a pair line reads 'e u v' or 'i u v' with two vertex numbers.");
      if (u < 1 || u > n || v < 1 || v > n)
        return fail(error, name, number,
                    excerpt(line) + " names a vertex outside 1.." + std::to_string(n) + ".");
      if (u == v) return fail(error, name, number, excerpt(line) + " pairs a vertex with itself.");
      const int lo = (int)std::min(u, v), hi = (int)std::max(u, v);
      // The value stands for the kind, 1 for equality and 0 for inequality. That lets
      // first_conflict find a pair listed as both kinds just as it finds two different values.
      pairs.push_back({lo, hi, lo, hi, number, c == 'e' ? 1.0 : 0.0});
    } else {
      if (w[0] != "w")
        return fail(error, name, number, excerpt(line) + ": a cost line reads 'w i j c'.");
      // Skipping the word 'w' leaves the same 'i j w' form that read_entry takes, with the count
      // reduced to match. Unlike a pair, a cost may lie on the diagonal.
      if (!read_entry(w + 1, count - 1, more, line, number, (long)n, name,
                      ": a cost line reads 'w i j c'.", &costs, error))
        return false;
    }
  }
  // a pair listed again as the same kind is the same constraint and merged;
  // as the other kind it is refused
  std::sort(pairs.begin(), pairs.end(), position_less);
  const Position* worst = nullptr;
  const Position* first_of = nullptr;
  first_conflict(pairs, &worst, &first_of);
  if (worst)
    return fail(error, name, worst->line,
                "the pair (" + std::to_string(worst->lo) + "," + std::to_string(worst->hi) +
                    ") is listed again as the other kind (first on line " +
                    std::to_string(first_of->line) + ").");
  // std::unique keeps the first of each run, which after the sort is the earliest line. It runs
  // only after the conflict check, as it would otherwise drop one of two contradicting lines
  // unseen.
  pairs.erase(std::unique(pairs.begin(), pairs.end(), same_position), pairs.end());
  if (!take_entries(&costs, name, "cost position", &f->costs, error)) return false;
  // With this bound the counts mE and mI, and their sum with n, each fit an int.
  if ((uint64_t)n + pairs.size() > INT_MAX)
    return fail(error, name, pnumber, "too many pairs: n + mE + mI must fit 32 bits.");
  // the equality pairs first, each list in file order
  std::stable_sort(pairs.begin(), pairs.end(), [](const Position& a, const Position& b) {
    if (a.w != b.w) return a.w > b.w;
    return a.line < b.line;
  });
  f->n = (int)n;
  f->k = (int)k;
  f->header_line = pnumber;
  const size_t total = pairs.size();
  f->E.assign(2 * total, 0.0);
  // Both kinds share one array, so mE is all a reader needs to find where the inequality pairs
  // begin.
  for (size_t t = 0; t < total; ++t) {
    (pairs[t].w != 0 ? f->mE : f->mI) += 1;
    f->E[t] = pairs[t].lo;
    f->E[total + t] = pairs[t].hi;
  }
  return true;
}

void fill_symmetric(const std::vector<MatrixEntry>& entries, int n, double* M) {
  const size_t N = (size_t)n;
  std::fill(M, M + N * N, 0.0);
  for (const MatrixEntry& e : entries) {
    // Indices are 1-based and M is column-major: for n = 3 the entry (1,3) goes to M[6] and M[2].
    // A diagonal entry writes one cell twice with the same value. Values are assigned, not added,
    // so repeats must have been merged before.
    M[(size_t)(e.i - 1) + N * (size_t)(e.j - 1)] = e.w;
    M[(size_t)(e.j - 1) + N * (size_t)(e.i - 1)] = e.w;
  }
}

// ---- memory ----------------------------------------------------------------------
double solve_bytes_estimate(const std::string& family, uint64_t n) {
  // n-by-n matrices held at the peak of a solve (peak resident size over
  // 8 n^2 on n = 1500): the data, the start, X, S (Z), the projection's
  // eigenvectors and workspace, the step's buffers (family.txt: matrices)
  const FamilyEntry* entry = find_family_entry(family.c_str());
  // A family that is not in the registry is counted with 12 matrices.
  const double matrices = entry ? entry->matrices : 12;
  // Computed in double so that a huge n cannot wrap around. With 12 matrices and n = 1500 this is
  // 12 * 8 * 2250000 + 32e6 = 248e6 bytes.
  return matrices * 8.0 * (double)n * (double)n + 32e6;
}

bool solve_fits_memory(const std::string& family, uint64_t n, uint64_t lift, uint64_t memory,
                       const std::string& how, std::string* what) {
  // The estimate is made for the lifted order, while the message below leads with the file's own n
  // and adds the lifted one in brackets.
  const double need = solve_bytes_estimate(family, n + lift);
  if (need <= (double)memory) return true;
  *what = "n = " + whole_text(n) +
          (lift && n < kWholeTooLarge ? " (order " + std::to_string(n + lift) + " lifted)" : std::string()) +
          ": the solve needs about " + byte_text(need) + ", more than this machine gives it (" + how +
          "); solve it distributed (the front door's 'mpi' mode with a 'hostfile', or "
          "ozmirel_solve under mpirun on several machines), or solve a smaller problem.";
  return false;
}
