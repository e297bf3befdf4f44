/*
 * Renders the option table into text blocks and compares those blocks, line for line, with the
 * copies kept in source files. The renderers walk the table by index through the opt_field_
 * functions, so a field added there reaches each list without an edit here. check_option_docs
 * drives the rest: it loads the set files, checks their names and values against the table, then
 * hands each rendering to check_block, which finds the old block and reports or replaces it.
 * Failures travel as messages in one shared list, and success means that this list did not grow.
 */
#include "option_docs.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "../adm/opt_fields.h"

namespace {

// The front door's sets leave out these table fields: min_mu_itr has no
// effect, bound is always 1 there (the front door sets it), and report_mu is
// set by the front door's warm start.
const char* const kNotInSets[] = {"min_mu_itr", "bound", "report_mu"};

// The keys of family.txt that describe the family rather than set an option
// (ozmirel.families reads them).
const char* const kDescriptorKeys[] = {"summary",     "uses",          "outputs",   "front",     "start_marks",
                                       "start_without", "start_what", "start_offset", "format",
                                       "sense",         "rows",       "x0",           "matrices"};

// check_block compares whole lines with both markers, so the document must carry each one alone on
// its line, without indentation or trailing blanks.
const char* const kMarkdownBegin = "<!-- option table: begin (ozmirel_option_docs --write) -->";
const char* const kMarkdownEnd = "<!-- option table: end -->";
// Six characters long; find_help_block has that length written in as a number, so the two must
// change together.
const char* const kHelpPrefix = "%     ";

// Infinity is spelled out because printf would give "inf". Other values go through %g with six
// significant digits, so 0.0001 stays "0.0001" and 0.00001 becomes "1e-05".
std::string default_text(int i) {
  if (std::strcmp(opt_field_type(i), "ignored") == 0) return "-";
  const double v = opt_field_default(i);
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A text that fills or exceeds the width still gets one blank, so neighbouring columns never run
// together; the rest of that line then shifts to the right.
std::string padded(const std::string& s, size_t width) {
  return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

bool contains(const char* const* list, size_t count, const std::string& name) {
  for (size_t k = 0; k < count; ++k)
    if (name == list[k]) return true;
  return false;
}

// Binary mode keeps the line endings as they are in the file, so a later rewrite does not convert
// the lines around the block.
bool read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return (bool)out;
}

// The newline is dropped from each line and joined puts one back, so a last line without a newline
// gains one when the file is rewritten.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// The words of a set-file line without its comment; empty for a blank line.
std::vector<std::string> words_of(const std::string& line) {
  // Without a '#', find returns npos and substr keeps the whole line.
  std::istringstream s(line.substr(0, line.find('#')));
  std::vector<std::string> w;
  for (std::string x; s >> x;) w.push_back(x);
  return w;
}

// Appends to *out without clearing it. Words after the third on a line are ignored, and a missing
// value or unit becomes an empty string.
bool read_set_file(const std::string& path, bool family_file, std::vector<OptionSetLine>* out,
                   std::string* error) {
  std::string text;
  if (!read_file(path, &text)) {
    *error = "cannot read " + path;
    return false;
  }
  for (const std::string& line : split_lines(text)) {
    const std::vector<std::string> w = words_of(line);
    if (w.empty()) continue;
    // Only family files may hold descriptor keys; in the common file such a key is kept as an
    // option line, and check_option_docs then looks it up in the table like any other name.
    if (family_file && contains(kDescriptorKeys, sizeof kDescriptorKeys / sizeof *kDescriptorKeys, w[0]))
      continue;
    out->push_back({w[0], w.size() > 1 ? w[1] : "", w.size() > 2 ? w[2] : ""});
  }
  return true;
}

// The lines of a help block starting at the line equal to header: the header
// and the option lines after it ("%     name ..."). Returns the index of the
// header, -1 when there is none; *count gets the block's number of lines.
int find_help_block(const std::vector<std::string>& lines, const std::string& header, size_t* count) {
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k] != header) continue;
    size_t e = k + 1;
    // The block ends at the first line that lacks the prefix or has a further blank after it, such
    // as more deeply indented text. With the header at index 3 and options at 4 to 6, e stops at 7
    // and the count is 4.
    while (e < lines.size() && lines[e].compare(0, 6, kHelpPrefix) == 0 && lines[e].size() > 6 &&
           lines[e][6] != ' ')
      ++e;
    *count = e - k;
    return (int)k;
  }
  return -1;
}

std::string first_line(const std::string& block) { return block.substr(0, block.find('\n')); }

std::string joined(const std::vector<std::string>& lines, size_t from, size_t count) {
  std::string s;
  for (size_t k = from; k < from + count; ++k) s += lines[k] + "\n";
  return s;
}

// Checks (or rewrites) the block of file that begins with the first line of
// block (help texts), or lies between the markdown markers.
void check_block(const std::string& path, const std::string& shown, const std::string& block,
                 bool markdown, bool write, std::vector<std::string>* problems) {
  std::string text;
  if (!read_file(path, &text)) {
    problems->push_back(shown + ": cannot be read");
    return;
  }
  std::vector<std::string> lines = split_lines(text);
  size_t from = 0, count = 0;
  bool found = false;
  if (markdown) {
    for (size_t k = 0; k < lines.size() && !found; ++k)
      if (lines[k] == kMarkdownBegin)
        for (size_t e = k + 1; e < lines.size(); ++e)
          if (lines[e] == kMarkdownEnd) {
            // Both markers stay outside the range: with begin at index 10 and end at 15, from is
            // 11 and count is 4. Adjacent markers give a count of 0, and writing then inserts the
            // table between them.
            from = k + 1;
            count = e - k - 1;
            found = true;
            break;
          }
  } else {
    // The old block is found by the header line of the new rendering, so a copy whose header
    // differs in any character counts as having no list, even when writing.
    const int k = find_help_block(lines, first_line(block), &count);
    found = k >= 0;
    from = found ? (size_t)k : 0;
  }
  if (!found) {
    problems->push_back(shown + ": no option list (" +
                        (markdown ? std::string(kMarkdownBegin) + " ... " + kMarkdownEnd
                                  : "a line '" + first_line(block) + "'") +
                        ")");
    return;
  }
  // A copy that already agrees is left untouched in both modes.
  if (joined(lines, from, count) == block) return;
  if (write) {
    std::string out = joined(lines, 0, from) + block + joined(lines, from + count, lines.size() - from - count);
    if (!write_file(path, out)) problems->push_back(shown + ": cannot be written");
    return;
  }
  problems->push_back(shown + ": its option list differs from the option table; "
                      "make option-docs rewrites it as:\n" + block);
}

// Failure shows only in *error, since an empty list may also come from a file with no names.
std::vector<std::string> read_families(const std::string& root, std::string* error) {
  std::vector<std::string> names;
  std::string text;
  if (!read_file(root + "/problems/families.txt", &text)) {
    *error = "cannot read " + root + "/problems/families.txt";
    return names;
  }
  for (const std::string& line : split_lines(text)) {
    const std::vector<std::string> w = words_of(line);
    if (!w.empty()) names.push_back(w[0]);
  }
  return names;
}

}  // namespace

// Names of up to 18 characters keep the columns aligned: with the two dashes they take 20 of the
// 21 places.
std::string option_usage_lines() {
  std::string s;
  for (int i = 0; i < opt_field_count(); ++i)
    s += "  " + padded(std::string("--") + opt_field_name(i), 21) + padded(opt_field_range_text(i), 13) +
         opt_field_help(i) + "\n";
  return s;
}

// The header line doubles as the search key in check_block. Changing its words or widths means
// changing it by hand in each help file before a rewrite can find the block.
std::string option_help_block() {
  std::string s = std::string(kHelpPrefix) + padded("field", 19) + padded("default", 9) +
                  padded("allowed", 13) + "meaning\n";
  for (int i = 0; i < opt_field_count(); ++i)
    s += kHelpPrefix + padded(opt_field_name(i), 19) + padded(default_text(i), 9) +
         padded(opt_field_range_text(i), 13) + opt_field_help(i) + "\n";
  return s;
}

std::string option_markdown_table() {
  std::string s = "| field | type | default | allowed | meaning |\n|---|---|---|---|---|\n";
  for (int i = 0; i < opt_field_count(); ++i) {
    std::string help = opt_field_help(i);
    std::string escaped;
    // A bare '|' in the help text would end the table cell, so it is written with a backslash
    // before it.
    for (char c : help) escaped += c == '|' ? std::string("\\|") : std::string(1, c);
    s += std::string("| `") + opt_field_name(i) + "` | " + opt_field_type(i) + " | " + default_text(i) +
         " | " + opt_field_range_text(i) + " | " + escaped + " |\n";
  }
  return s;
}

bool read_option_sets(const std::string& root, OptionSets* sets, std::string* error) {
  *sets = OptionSets();
  if (!read_set_file(root + "/problems/options.txt", false, &sets->common, error)) return false;
  // read_families reports failure only through this string, so a message left over from the caller
  // would be taken for one.
  error->clear();
  sets->families = read_families(root, error);
  if (!error->empty()) return false;
  for (const std::string& f : sets->families) {
    // One entry is added per family, in step with families, because check_option_docs pairs the
    // two lists by index.
    sets->family_lines.emplace_back();
    if (!read_set_file(root + "/problems/" + f + "/family.txt", true, &sets->family_lines.back(), error))
      return false;
  }
  return true;
}

std::string option_sets_block(const OptionSets& sets) {
  // the common set alone: a family's own values sit in its folder, so that a
  // new family changes nothing here
  std::string s = std::string(kHelpPrefix) + padded("field", 19) + "common value\n";
  // A value 10 with the unit ftol is shown as "10 ftol"; without a unit nothing follows the value.
  for (const OptionSetLine& c : sets.common)
    s += kHelpPrefix + padded(c.name, 19) + c.value + (c.unit.empty() ? "" : " " + c.unit) + "\n";
  return s;
}

bool check_option_docs(const std::string& root, bool write, std::vector<std::string>* problems) {
  // The caller's list may already hold messages, so only those added from here on decide the
  // result.
  const size_t before = problems->size();
  std::string error;
  OptionSets sets;
  if (!read_option_sets(root, &sets, &error)) {
    problems->push_back(error);
    return false;
  }
  // ---- the set files against the table
  std::set<std::string> in_common;
  for (const OptionSetLine& c : sets.common) {
    const int i = opt_field_index(c.name.c_str());
    if (i < 0) {
      problems->push_back("problems/options.txt: '" + c.name + "' is no option of the table");
      continue;
    }
    // Recorded before the unit and value are checked, so a line with a bad value is not also
    // reported as missing below.
    in_common.insert(c.name);
    if (!c.unit.empty() && c.unit != "ftol")
      problems->push_back("problems/options.txt: '" + c.name + "' has the unit '" + c.unit +
                          "' (only ftol is known)");
    char message[256];
    // Each value is tried on fresh defaults, so one line cannot affect the verdict on the next;
    // the filled struct is then thrown away.
    SolverOpts o;
    solver_opts_defaults(&o);
    const double x = std::strtod(c.value.c_str(), nullptr);
    if (const char* bad = opt_field_set(&o, i, x, message, sizeof message))
      problems->push_back("problems/options.txt: " + std::string(bad));
  }
  // The reverse direction: each table field must appear in the common set unless kNotInSets
  // exempts it.
  for (int i = 0; i < opt_field_count(); ++i) {
    const std::string name = opt_field_name(i);
    if (!in_common.count(name) && !contains(kNotInSets, sizeof kNotInSets / sizeof *kNotInSets, name))
      problems->push_back("problems/options.txt: the option '" + name + "' of the table is missing");
  }
  for (size_t f = 0; f < sets.families.size(); ++f)
    for (const OptionSetLine& o : sets.family_lines[f]) {
      // A family may only override names accepted from the common set, so a name unknown to the
      // table is reported here as well.
      if (!in_common.count(o.name))
        problems->push_back("problems/" + sets.families[f] + "/family.txt: '" + o.name +
                            "' is neither a key of the family nor an option of the common set");
      else if (!o.unit.empty())
        problems->push_back("problems/" + sets.families[f] + "/family.txt: '" + o.name +
                            "' takes the unit of the common set; write the value alone");
    }
  // ---- the copies of the option list
  const std::string help = option_help_block();
  for (const std::string& f : sets.families)
    check_block(root + "/problems/" + f + "/ozmirel_" + f + ".m", "problems/" + f + "/ozmirel_" + f + ".m",
                help, false, write, problems);
  // the template family's twin, which a new family's twin is copied from
  check_block(root + "/problems/_template/ozmirel_tmpl.m", "problems/_template/ozmirel_tmpl.m", help, false,
              write, problems);
  check_block(root + "/docs/plugins.md", "docs/plugins.md", option_markdown_table(), true, write, problems);
  check_block(root + "/+ozmirel/options.m", "+ozmirel/options.m", option_sets_block(sets), false, write,
              problems);
  return problems->size() == before;
}
