/*
 * Reads a problem file into a Problem by way of one text parser per format, chosen by family, and
 * then adds the standard starting matrix. Text is cut into trimmed lines that keep their place, so
 * an index plus one is the line number in a message. The parsers check form, ranges, repeats and
 * announced counts as they go, and the first failure ends the reading with a false return passed
 * up through each caller. Edge and pair lists leave in the column-major form the solver takes, and
 * matrices are filled in both triangles.
 */
#include "readers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace {

// The lines of a text without their end (LF or CR LF), outer blanks trimmed.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Each round takes the text up to the next LF. "a\nb\n" gives "a", "b" and an empty rest, which
  // is dropped after the loop; an empty text gives one empty line.
  for (;;) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t a = line.find_first_not_of(" \t\r\f\v");
    const size_t b = line.find_last_not_of(" \t\r\f\v");
    // A blank line is kept as an empty string, because dropping it would shift the line numbers in
    // later messages.
    lines.push_back(a == std::string::npos ? std::string() : line.substr(a, b - a + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // a final line end does not start another line
  if (lines.size() > 1 && lines.back().empty() && !text.empty() && text.back() == '\n')
    lines.pop_back();
  return lines;
}

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// A line quoted in a message, bytes outside printable ASCII as \xHH.
std::string quoted(const std::string& line) {
  std::string q = "'";
  // Unsigned, so that a byte above 127 is not negative: it passes the c > 126 test and prints as
  // two hex digits.
  for (unsigned char c : line) {
    if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      q += hex;
    } else {
      q += (char)c;
    }
  }
  return q + "'";
}

// The constant false lets a parser set the message and leave in one return statement.
bool fail(std::string* error, const std::string& name, size_t line, const std::string& what) {
  *error = name + ", line " + std::to_string(line) + ": " + what;
  return false;
}

// A whole decimal number of digits only (as the DIMACS lines take them).
bool parse_digits(const std::string& w, long long* v) {
  // At most 18 digits stay below 10^18, which fits a long long, so strtoll cannot overflow. A
  // sign, a point or a blank is refused by the loop.
  if (w.empty() || w.size() > 18) return false;
  for (char c : w)
    if (c < '0' || c > '9') return false;
  *v = std::strtoll(w.c_str(), nullptr, 10);
  return true;
}

// A number as strtod reads it (NaN and Inf included), the whole word.
bool parse_number(const std::string& w, double* v) {
  if (w.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *v = std::strtod(w.c_str(), &end);
  // A value too large for a double comes back as infinity and still counts as read, so callers
  // must test finiteness or range themselves.
  return end && *end == 0;
}

bool order_fits(long long n) { return n >= 1 && n * n <= INT_MAX; }

// The line kinds of a DIMACS-style file (a blank line is a comment, 'c'):
// every line of one of the kinds listed (e.g. "cpe"), exactly one 'p' line.
// *kinds gets each line's kind, *pline the problem line's index. head names
// the problem line in a message ('p edge n m').
bool find_problem_line(const std::vector<std::string>& lines, const char* allowed,
                       const char* head, const std::string& name, std::string* kinds,
                       size_t* pline, std::string* error) {
  kinds->clear();
  // Only the first character decides the kind. A line such as "edge 1 2" therefore passes here as
  // 'e' and is refused later, when its first word is compared in full.
  for (const std::string& line : lines) kinds->push_back(line.empty() ? 'c' : line[0]);
  const std::string ok(allowed);
  for (size_t i = 0; i < lines.size(); ++i)
    if (ok.find((*kinds)[i]) == std::string::npos) {
      std::string list;
      // Joins the kinds into a phrase: "cpe" becomes "c, p or e".
      for (size_t c = 0; c < ok.size(); ++c)
        list += std::string(c == 0 ? "" : (c + 1 == ok.size() ? " or " : ", ")) + ok[c];
      return fail(error, name, i + 1, quoted(lines[i]) + ": a line starts with " + list + ".");
    }
  *pline = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if ((*kinds)[i] != 'p') continue;
    // The index lines.size() stands for "none yet", so any smaller value means a problem line was
    // already met.
    if (*pline < lines.size()) return fail(error, name, i + 1, "a second problem line.");
    *pline = i;
  }
  if (*pline == lines.size())
    return fail(error, name, lines.size(), std::string("no problem line '") + head + "' in the file.");
  return true;
}

// ---- DIMACS ------------------------------------------------------------------
// Repeated edges (in either order) are merged; m counts each distinct edge
// once or twice, or counts the edge lines (as ozmirel.read_dimacs).
bool parse_dimacs(const std::string& text, const std::string& name, Problem* p,
                  std::string* error) {
  const std::vector<std::string> lines = split_lines(text);
  std::string kinds;
  size_t pline = 0;
  if (!find_problem_line(lines, "cpe", "p edge n m", name, &kinds, &pline, error)) return false;
  auto kind = [&](size_t i) { return kinds[i]; };
  const std::vector<std::string> head = split_words(lines[pline]);
  long long n = 0, m = 0;
  if (head.size() != 4 || head[0] != "p" || (head[1] != "edge" && head[1] != "col") ||
      !parse_digits(head[2], &n) || !parse_digits(head[3], &m))
    return fail(error, name, pline + 1,
                quoted(lines[pline]) + ": the problem line reads 'p edge n m' or 'p col n m'.");
  if (n < 1) return fail(error, name, pline + 1, "the graph has no vertex (n = 0).");
  if (!order_fits(n))
    return fail(error, name, pline + 1,
                "n = " + std::to_string(n) + " is too large: n*n must not exceed 2147483647.");
  // Only edge lines need looking for: comments may precede the problem line, and find_problem_line
  // has ruled out the other kinds and a second 'p'.
  for (size_t i = 0; i < pline; ++i)
    if (kind(i) == 'e') return fail(error, name, i + 1, "an edge line before the problem line.");
  std::vector<long long> keys;
  // Counts repeats too, unlike the keys once they are merged; the announced m may match either
  // count.
  long long edge_lines = 0;
  for (size_t i = pline + 1; i < lines.size(); ++i) {
    if (kind(i) != 'e') continue;
    const std::vector<std::string> w = split_words(lines[i]);
    long long u = 0, v = 0;
    if (w.size() != 3 || w[0] != "e" || !parse_digits(w[1], &u) || !parse_digits(w[2], &v))
      return fail(error, name, i + 1,
                  quoted(lines[i]) + ": an edge line reads 'e u v' with two vertex numbers.");
    if (u < 1 || u > n || v < 1 || v > n)
      return fail(error, name, i + 1,
                  quoted(lines[i]) + " names a vertex outside 1.." + std::to_string(n) + ".");
    if (u == v)
      return fail(error, name, i + 1, quoted(lines[i]) + " is a loop; an edge joins two vertices.");
    // One number per undirected edge, the same for both orders. With n = 5, the lines "e 4 2" and
    // "e 2 4" both give (2-1)*5 + 4 = 9.
    keys.push_back((std::min(u, v) - 1) * n + std::max(u, v));
    ++edge_lines;
  }
  // Sorting brings equal keys together, which std::unique needs since it drops only adjacent
  // repeats. It also leaves the edges ordered by u, then by v.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  const long long edges = (long long)keys.size();
  // With 3 distinct edges, one of them listed twice, there are 4 edge lines, and m may be 3, 6 or
  // 4.
  if (m != edges && m != 2 * edges && m != edge_lines)
    return fail(error, name, pline + 1,
                quoted(lines[pline]) + " announces " + std::to_string(m) +
                    " edges, but the file has " + std::to_string(edge_lines) + " edge lines (" +
                    std::to_string(edges) + " distinct edges); m counts each edge once or twice.");
  // The trace row adds one to the number of edges, and the row count is held in an int.
  if (edges + 1 > INT_MAX)
    return fail(error, name, pline + 1, "too many edges: m = edges + 1 must fit 32 bits.");
  p->n = (int)n;
  p->nedges = (long)edges;
  p->E.assign(2 * keys.size(), 0.0);
  for (size_t t = 0; t < keys.size(); ++t) {
    // Undoes the key: for n = 5, key 9 gives u = 8/5 + 1 = 2 and v = 9 - 5 = 4. The minus one
    // matters when v = n: key 10 gives u = 9/5 + 1 = 2 and v = 5, where 10/5 would put u one too
    // high.
    const long long u = (keys[t] - 1) / n + 1;
    p->E[t] = (double)u;
    // The second column starts after all the u values, at offset keys.size().
    p->E[keys.size() + t] = (double)(keys[t] - (u - 1) * n);
  }
  return true;
}

// One entry 'i j w' of a symmetric matrix: words w[at], w[at+1], w[at+2] of
// line (1-based lineno) are i, j, w. Sets M(i,j) = M(j,i) = w (n*n) after
// checking the form (else the message bad_form), the indices, the value and
// that the position is new (seen: position -> its first line; the message
// then calls it `position`). *diagonal: i = j.
struct EntryReader {
  // A reference, so the string given must outlive the reader.
  const std::string& name;
  long long n;
  // Lasts as long as the reader, so one reader must serve all entries of a matrix for repeats to
  // be found.
  std::unordered_map<long long, long long> seen;
  bool read(const std::vector<std::string>& w, size_t at, const std::string& line, size_t lineno,
            const char* bad_form, const char* position, std::vector<double>* M, bool* diagonal,
            std::string* error) {
    double a = 0, b = 0, v = 0;
    if (w.size() != at + 3 || !parse_number(w[at], &a) || !parse_number(w[at + 1], &b) ||
        !parse_number(w[at + 2], &v))
      return fail(error, name, lineno, quoted(line) + bad_form);
    // Indices are read as doubles, so "3.0" is accepted as 3 while 2.5 fails the trunc test. The
    // negated range test also refuses NaN, and it comes before the casts below, which need values
    // in range.
    if (!(a >= 1 && a <= n && b >= 1 && b <= n) || a != std::trunc(a) || b != std::trunc(b))
      return fail(error, name, lineno,
                  quoted(line) + " names an index outside 1.." + std::to_string(n) + ".");
    if (!std::isfinite(v)) return fail(error, name, lineno, quoted(line) + ": the value is not finite.");
    // Ordering the pair makes (2,1) and (1,2) the same position, so giving both triangles counts
    // as a repeat.
    const long long lo = (long long)std::min(a, b) - 1, hi = (long long)std::max(a, b) - 1;
    // Looking up a new position inserts 0. Line numbers start at 1, so 0 means not seen, and the
    // reference lets the line be stored without a second lookup.
    long long& first = seen[lo + n * hi];
    if (first)
      return fail(error, name, lineno,
                  std::string(position) + " (" + w[at] + "," + w[at + 1] +
                      ") is given again (first on line " + std::to_string(first) + ").");
    first = (long long)lineno;
    (*M)[(size_t)(lo + n * hi)] = v;
    (*M)[(size_t)(hi + n * lo)] = v;
    *diagonal = lo == hi;
    return true;
  }
};

// ---- BiqMac / rudy -------------------------------------------------------------
// 'n m', then m lines 'i j w' (1-based, one triangle): Q(i,j) = Q(j,i) = w.
// A position given twice, an index outside 1..n or a malformed line is an
// error (as ozmirel.read_biqmac); with no_loops a diagonal entry is one too.
bool parse_biqmac(const std::string& text, const std::string& name, bool no_loops, int* order,
                  std::vector<double>* Q, std::string* error) {
  const std::vector<std::string> lines = split_lines(text);
  // Indices of the lines that are not blank: blank lines do not count towards m, yet messages
  // still give the true line number.
  std::vector<size_t> full;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty()) full.push_back(i);
  if (full.empty()) {
    *error = name + " is empty.";
    return false;
  }
  const size_t first = full[0];
  const std::vector<std::string> head = split_words(lines[first]);
  double hn = 0, hm = 0;
  // The header is read as doubles, so the limits are tested before the casts to long long. NaN
  // fails the negated comparisons and Inf exceeds the upper limits.
  if (head.size() != 2 || !parse_number(head[0], &hn) || !parse_number(head[1], &hm) ||
      !(hn >= 0) || !(hm >= 0) || hn != std::trunc(hn) || hm != std::trunc(hm) || hn > 1e9 ||
      hm > 1e15)
    return fail(error, name, first + 1, quoted(lines[first]) + ": the first line reads 'n m'.");
  const long long n = (long long)hn, m = (long long)hm;
  // The count must match exactly, so a file cut short or with extra lines is refused before the
  // matrix is allocated.
  if ((long long)full.size() - 1 != m)
    return fail(error, name, first + 1,
                "it announces " + std::to_string(m) + " entries, the file has " +
                    std::to_string(full.size() - 1) + ".");
  if (n < 1) return fail(error, name, first + 1, "the problem has no variable (n = 0).");
  // Tests n + 1 because lifting a biq problem adds one row and column. The largest n accepted is
  // 46339, since 46340 squared is 2147395600 and 46341 squared exceeds the int range.
  if (!order_fits(n + 1))
    return fail(error, name, first + 1,
                "n = " + std::to_string(n) + " is too large for the solver (n*n must fit 32 bits).");
  // Sized and zeroed before the entries are read, since the reader writes by position and absent
  // entries must be 0.
  Q->assign((size_t)(n * n), 0.0);
  EntryReader entries{name, n, {}};
  for (size_t r = 1; r < full.size(); ++r) {
    const size_t i = full[r];
    bool diagonal = false;
    if (!entries.read(split_words(lines[i]), 0, lines[i], i + 1, ": an entry line reads 'i j w'.",
                      "position", Q, &diagonal, error))
      return false;
    // For maxcut only; in a biq matrix a diagonal entry is an ordinary cost.
    if (no_loops && diagonal)
      return fail(error, name, i + 1, quoted(lines[i]) + " is a loop; a cut has no loops.");
  }
  *order = (int)n;
  return true;
}

// ---- FAP -----------------------------------------------------------------------
bool parse_fap(const std::string& text, const std::string& name, Problem* p, std::string* error) {
  const std::vector<std::string> lines = split_lines(text);
  std::string kinds;
  size_t pline = 0;
  if (!find_problem_line(lines, "cpeiw", "p fap n k", name, &kinds, &pline, error)) return false;
  auto kind = [&](size_t i) { return kinds[i]; };
  const std::vector<std::string> head = split_words(lines[pline]);
  long long n = 0, k = 0;
  if (head.size() != 4 || head[0] != "p" || head[1] != "fap" || !parse_digits(head[2], &n) ||
      !parse_digits(head[3], &k))
    return fail(error, name, pline + 1, quoted(lines[pline]) + ": the problem line reads 'p fap n k'.");
  if (n < 1) return fail(error, name, pline + 1, "the problem has no vertex (n = 0).");
  if (!order_fits(n))
    return fail(error, name, pline + 1,
                "n = " + std::to_string(n) + " is too large: n*n must not exceed 2147483647.");
  // The pair bound is -1/(k-1), which needs k of at least 2.
  if (k < 2 || k > INT_MAX)
    return fail(error, name, pline + 1, "k = " + std::to_string(k) + ": the classes number at least 2.");
  for (size_t i = 0; i < pline; ++i)
    if (kind(i) != 'c') return fail(error, name, i + 1, "a data line before the problem line.");
  std::vector<double> eq, in;  // pairs as u, v
  // One map serves both pair kinds, so a pair cannot be an equality and an inequality at once.
  // Costs have their own map, so a cost may share a position with a pair.
  std::unordered_map<long long, long long> pair_line;  // position -> its first line
  EntryReader costs{name, n, {}};
  p->C.assign((size_t)(n * n), 0.0);
  for (size_t i = pline + 1; i < lines.size(); ++i) {
    const char c = kind(i);
    if (c == 'c') continue;
    const std::vector<std::string> w = split_words(lines[i]);
    if (c == 'e' || c == 'i') {
      long long u = 0, v = 0;
      if (w.size() != 3 || w[0].size() != 1 || !parse_digits(w[1], &u) || !parse_digits(w[2], &v))
        return fail(error, name, i + 1,
                    quoted(lines[i]) + ": a pair line reads 'e u v' or 'i u v' with two vertex numbers.");
      if (u < 1 || u > n || v < 1 || v > n)
        return fail(error, name, i + 1,
                    quoted(lines[i]) + " names a vertex outside 1.." + std::to_string(n) + ".");
      if (u == v)
        return fail(error, name, i + 1, quoted(lines[i]) + " pairs a vertex with itself.");
      const long long lo = std::min(u, v), hi = std::max(u, v);
      // Same scheme as in EntryReader: 0 marks a new pair, otherwise the value is the line that
      // listed it first.
      long long& seen = pair_line[lo - 1 + n * (hi - 1)];
      if (seen)
        return fail(error, name, i + 1,
                    "the pair (" + std::to_string(lo) + "," + std::to_string(hi) +
                        ") is listed again (first on line " + std::to_string(seen) + ").");
      seen = (long long)i + 1;
      // Equality and inequality lines may be mixed in the file; each list keeps file order, and
      // the two are joined at the end.
      std::vector<double>& list = c == 'e' ? eq : in;
      list.push_back((double)lo);
      list.push_back((double)hi);
    } else {
      // Filled by the reader but not tested here, so costs on the diagonal are accepted.
      bool diagonal = false;
      if (w[0] != "w") return fail(error, name, i + 1, quoted(lines[i]) + ": a cost line reads 'w i j c'.");
      // The entry starts at word 1, after the letter w.
      if (!costs.read(w, 1, lines[i], i + 1, ": a cost line reads 'w i j c'.", "cost position",
                      &p->C, &diagonal, error))
        return false;
    }
  }
  const long long pairs = (long long)(eq.size() + in.size()) / 2;
  // This sum is the number of rows of A that problem_rows returns for fap.
  if (n + pairs > INT_MAX)
    return fail(error, name, pline + 1, "too many pairs: n + mE + mI must fit 32 bits.");
  p->n = (int)n;
  p->k = (int)k;
  p->mE = (int)(eq.size() / 2);
  p->mI = (int)(in.size() / 2);
  p->nedges = (long)pairs;
  p->E.assign((size_t)(2 * pairs), 0.0);
  // The equality pairs must come first, because mE alone tells where the inequalities begin. With
  // mE = 2, t = 3 gives r = 1 and takes in[2] and in[3].
  for (long long t = 0; t < pairs; ++t) {
    const std::vector<double>& list = t < p->mE ? eq : in;
    const long long r = t < p->mE ? t : t - p->mE;
    p->E[(size_t)t] = list[(size_t)(2 * r)];
    p->E[(size_t)(pairs + t)] = list[(size_t)(2 * r + 1)];
  }
  return true;
}

void identity_start(int n, double scale, std::vector<double>* X0) {
  X0->assign((size_t)n * n, 0.0);
  // The cast comes before the product, so the index is computed in size_t and not in int.
  for (int i = 0; i < n; ++i) (*X0)[(size_t)i + (size_t)n * i] = scale;
}

}  // namespace

bool known_family(const std::string& f) {
  return f == "theta" || f == "thetaplus" || f == "biq" || f == "fap" || f == "maxcut";
}

long problem_rows(const Problem& p) {
  if (p.family == "theta" || p.family == "thetaplus") return p.nedges + 1;
  // Widened to long before adding, so the sum is not formed in int.
  if (p.family == "fap") return (long)p.n + p.mE + p.mI;
  return p.n;
}

bool problem_has_Z(const std::string& family) { return family == "thetaplus" || family == "biq"; }

// The problem is reset first and filled in place, so after a false return it may be partly filled
// and must not be used.
bool parse_problem_text(const std::string& family, const std::string& text,
                        const std::string& name, bool lifted, Problem* p, std::string* error) {
  *p = Problem();
  p->family = family;
  if (!known_family(family)) {
    *error = "unknown family '" + family + "'; use one of: theta, thetaplus, biq, fap, maxcut.";
    return false;
  }
  if (lifted && family != "biq") {
    *error = "--lifted is for biq only.";
    return false;
  }
  if (family == "theta" || family == "thetaplus") {
    if (!parse_dimacs(text, name, p, error)) return false;
    // The diagonal 1/n makes the trace 1, so the start meets theta's trace constraint; its zero
    // off-diagonal entries meet the edge constraints.
    identity_start(p->n, 1.0 / p->n, &p->X0);
  } else if (family == "fap") {
    if (!parse_fap(text, name, p, error)) return false;
    identity_start(p->n, 1.0, &p->X0);
  } else {
    int k = 0;
    std::vector<double> Q;
    // Maxcut and biq share the format; the flag is what makes a diagonal entry an error for
    // maxcut.
    if (!parse_biqmac(text, name, family == "maxcut", &k, &Q, error)) return false;
    if (family == "maxcut" || lifted) {
      p->n = k;
      p->C = Q;
    } else {
      // min x'Qx over binary x as ozmirel.biq poses it: C = [Q, c/2; c'/2, 0] with c = 0
      p->n = k + 1;
      // The zero fill supplies the extra last row and column, which the copy below does not touch.
      p->C.assign((size_t)p->n * p->n, 0.0);
      // Source and target have different column lengths, so entries are copied by index and not as
      // one block. For k = 2, Q(2,2) moves from offset 3 to offset 4.
      for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) p->C[(size_t)i + (size_t)p->n * j] = Q[(size_t)i + (size_t)k * j];
    }
    identity_start(p->n, 1.0, &p->X0);
  }
  return true;
}

bool read_text_file(const std::string& path, std::string* text, std::string* error) {
  // Binary mode keeps the bytes as they are on disk; the CR of a CR LF end is trimmed later by
  // split_lines.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open '" + path + "'.";
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  // A UTF-8 byte order mark would otherwise become part of the first line, whose first character
  // or number would then be refused. A text shorter than three bytes simply compares unequal.
  if (text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
  return true;
}

bool read_problem_file(const std::string& family, const std::string& path, bool lifted,
                       Problem* p, std::string* error) {
  std::string text;
  if (!read_text_file(path, &text, error)) return false;
  // The path is passed as the name, so messages from the parsers begin with the file they concern.
  return parse_problem_text(family, text, path, lifted, p, error);
}
