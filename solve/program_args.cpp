/*
 * Turns the command line into a ProgramArgs and builds the help text. The parser walks the words
 * once, setting flags at once but keeping option values in a list, because the defaults they
 * override depend on a family and an ftol that may come later in the line. Once the family is
 * known, family_option_set fills in its defaults, the kept values are laid over them in the order
 * given, and the whole set is checked last. The help text draws its families and formats from the
 * same generated registry that decides which families are accepted.
 */
#include "program_args.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "../adm/opt_fields.h"
#include "option_docs.h"
#include "ozmirel_family_registry.h"
#include "ozmirel_option_sets.h"
#include "../formats/text_input.h"
#include "readers.h"

namespace {

// An option's value, the whole word: a plain decimal number, or Inf for no
// limit (max_time only). Null, or the reason it is refused.
const char* parse_value(const char* w, const char* name, double* v) {
  // The value is judged twice: body, without one leading sign, only serves to spot Inf, while the
  // number parser gets the whole word, sign included.
  std::string_view word(w);
  std::string_view body = word;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  if (body == "Inf" || body == "inf") {
    // The option name is passed in only for this test; -Inf also gets through for max_time and
    // becomes -HUGE_VAL.
    if (std::strcmp(name, "max_time") != 0) return "must be a finite number (Inf only for --max_time).";
    *v = word[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return nullptr;
  }
  switch (parse_decimal(word, v)) {
    case NumberVerdict::kNumber: return nullptr;
    // Underflow is refused rather than rounded, so a tiny nonzero tolerance can't silently turn
    // into 0.
    case NumberVerdict::kUnderflow: return "is too small for a double (it would read as 0).";
    case NumberVerdict::kNotFinite: return "must be a finite number (Inf only for --max_time).";
    default: return "is not a number.";
  }
}

// "theta, thetaplus, ...": the families the program reads, in the order of
// problems/families.txt.
std::string family_list() { return known_family_list(); }

// The families of the registry whose field is as asked, ", " between.
std::string families_where(bool (*pick)(const FamilyEntry&)) {
  // An entry with an empty format is a family the program can't read, so it is left out whatever
  // pick says.
  std::string s;
  for (const FamilyEntry& e : kFamilyRegistry)
    if (e.format[0] != 0 && pick(e)) s += std::string(s.empty() ? "" : ", ") + e.name;
  return s;
}

// The problem file formats of the help text, each with the families that
// read it (family.txt: format).
struct FormatHelp {
  // Must match the registry's format string exactly, since format_help_lines pairs the two with
  // strcmp.
  const char* format;
  const char* lines;  // the description, "\n" after each line
};
// The order here is the order in the help text. A registry format without an entry here gets no
// description there.
const FormatHelp kFormatHelp[] = {
    {"dimacs",
     "DIMACS graph: 'c' comment lines, one line 'p edge n m',\n"
     "one line 'e u v' per edge (m counts each edge once or\n"
     "twice, or the edge lines); or a G-set file whose\n"
     "weights are all 1\n"},
    {"biqmac",
     "BiqMac: a line 'n m', then m lines 'i j w' setting\n"
     "Q(i,j) = Q(j,i) = w; solves min x'Qx over x in {0,1}^n\n"
     "lifted to order n+1 (C = [Q 0; 0 0]); with --lifted the\n"
     "file holds the plug-in's cost C itself (order n)\n"},
    {"entries",
     "a line 'n m', then m lines 'i j w' setting\n"
     "C(i,j) = C(j,i) = w: the plug-in's cost C (order n)\n"},
    {"rudy",
     "rudy / G-set: a line 'n m', then m lines 'i j w' (the\n"
     "weight of edge {i,j}; no loops); or a DIMACS graph\n"
     "(every edge of weight 1). A graph file whose first\n"
     "line that is not blank starts with a letter is DIMACS\n"},
    {"fap",
     "'c' comments, a line 'p fap n k', then lines 'e u v'\n"
     "(X(u,v) = -1/(k-1)), 'i u v' (X(u,v) >= -1/(k-1)) and\n"
     "'w i j c' (C(i,j) = C(j,i) = c; absent entries 0);\n"
     "equality pairs that leave no strictly feasible X are\n"
     "substituted as ozmirel.fap does (ozmirel.fap_reduce)\n"},
};

// "  theta, thetaplus  DIMACS graph: ..." for each format some family reads.
std::string format_help_lines() {
  std::string text;
  for (const FormatHelp& h : kFormatHelp) {
    // Collects the families that share this format, so that one description serves them all.
    std::string label;
    for (const FamilyEntry& e : kFamilyRegistry)
      if (std::strcmp(e.format, h.format) == 0) label += std::string(label.empty() ? "" : ", ") + e.name;
    // A format that no registry family uses is dropped from the help.
    if (label.empty()) continue;
    std::string indent = "  " + label;
    // Pads the label to column 20, or by one space if it is already that long. "  theta,
    // thetaplus" has 18 characters and gets 2 spaces.
    indent += std::string(indent.size() < 20 ? 20 - indent.size() : 1, ' ');
    // Each pass copies one line with its newline. The strchr result is used unchecked, so every
    // description must end in "\n".
    for (const char* at = h.lines; *at;) {
      const char* end = std::strchr(at, '\n');
      text += indent + std::string(at, end + 1);
      // Only the first line carries the label; the following ones are indented by 20 blanks to
      // line up under it.
      indent = std::string(20, ' ');
      at = end + 1;
    }
  }
  return text;
}

// True when the common set gives field name in units of ftol.
bool in_units_of_ftol(const char* name) {
  // Only entries with an empty family, the common set, decide the unit. A name that occurs solely
  // in a family's own set counts as unscaled.
  for (const OptionSetEntry& e : kOptionSets)
    if (e.family[0] == 0 && std::strcmp(e.name, name) == 0) return std::strcmp(e.unit, "ftol") == 0;
  return false;
}

}  // namespace

bool family_option_set(const std::string& family, double ftol, SolverOpts* o) {
  // An unknown family returns before o is touched.
  if (!known_family(family)) return false;
  solver_opts_defaults(o);
  char message[256];
  // the common set, then the family's own values; a value in units of ftol is
  // scaled once ftol is known
  const int count = opt_field_count();
  // One slot per option field, so a family's value simply replaces the common one, and scaled
  // values can wait here until ftol is final.
  std::vector<double> value(count, 0.0);
  std::vector<char> scaled(count, 0);
  // The empty name selects the common set. It has to come first, or it would overwrite the
  // family's own values.
  for (const char* fam : {"", family.c_str()})
    for (const OptionSetEntry& e : kOptionSets) {
      if (std::strcmp(e.family, fam) != 0) continue;
      const int i = opt_field_index(e.name);
      // Entries whose name is not an option field are passed over.
      if (i < 0) continue;
      value[i] = std::strtod(e.value, nullptr);
      // The unit is looked up by name in the common set, so a family's own value for such a field
      // is taken in units of ftol too.
      scaled[i] = in_units_of_ftol(e.name);
      if (!scaled[i]) opt_field_set(o, i, value[i], message, sizeof message);
    }
  // The sets may have put their own ftol into o above; the caller's replaces it only when
  // positive, so 0 means not given.
  if (ftol > 0) o->ftol = ftol;
  // With a stored value of 0.1 and an ftol of 1e-6, the field becomes 1e-7. Doing this before the
  // line above would scale by the wrong ftol.
  for (int i = 0; i < count; ++i)
    if (scaled[i]) opt_field_set(o, i, value[i] * o->ftol, message, sizeof message);
  return true;
}

bool parse_program_args(int argc, const char* const* argv, ProgramArgs* a, std::string* error) {
  *a = ProgramArgs();
  std::vector<const char*> positional;
  std::vector<std::pair<int, double>> given;  // option field, value
  bool ftol_given = false;
  double ftol = 0;
  for (int k = 1; k < argc; ++k) {
    const char* w = argv[k];
    // Help ends the parse at once with success, leaving the names empty, so a caller must look at
    // help before using anything else.
    if (!std::strcmp(w, "--help") || !std::strcmp(w, "-h")) {
      a->help = true;
      return true;
    }
    // Words with a single dash count as names here, except -h.
    if (std::strncmp(w, "--", 2) != 0) {
      positional.push_back(w);
      continue;
    }
    const char* name = w + 2;
    if (!std::strcmp(name, "X")) { a->want_X = true; continue; }
    if (!std::strcmp(name, "S")) { a->want_S = true; continue; }
    if (!std::strcmp(name, "Z")) { a->want_Z = true; continue; }
    if (!std::strcmp(name, "lifted")) { a->lifted = true; continue; }
    const bool start = !std::strcmp(name, "start");
    // --start takes a file name and is no option field, so it gets -1 and is told apart by the
    // start flag.
    const int field = start ? -1 : opt_field_index(name);
    if (!start && field < 0) {
      std::string list;
      for (int i = 0; i < opt_field_count(); ++i) list += std::string(i ? ", --" : "--") + opt_field_name(i);
      *error = std::string("unknown option '") + w + "'. Valid options: " + list +
               ", --start FILE, --X, --S, --Z, --lifted, --help.";
      return false;
    }
    if (k + 1 >= argc) {
      *error = std::string("option '") + w + "' needs a value.";
      return false;
    }
    // The next word is taken as the value whatever it looks like, which lets negative numbers such
    // as -1 through.
    const char* value = argv[++k];
    if (start) {
      a->start_file = value;
      continue;
    }
    double x = 0;
    if (const char* why = parse_value(value, name, &x)) {
      *error = std::string("option '") + w + "': " + excerpt(value) + " " + why;
      return false;
    }
    // Held back for now, because loading the family's defaults later would wipe it out. For a
    // repeated option the last value wins.
    given.push_back({field, x});
    // ftol is also remembered by itself, since the defaults measured in units of it need it before
    // the list is applied.
    if (!std::strcmp(name, "ftol")) {
      ftol = x;
      ftol_given = true;
    }
    if (!std::strcmp(name, "mu")) a->mu_given = true;
  }
  if (positional.size() != 3) {
    *error = "give FAMILY PROBLEM_FILE RESULT_FILE (see --help); " + std::to_string(positional.size()) +
             " names given.";
    return false;
  }
  a->family = positional[0];
  a->problem_file = positional[1];
  a->result_file = positional[2];
  if (!known_family(a->family)) {
    *error = "unknown family '" + a->family + "'; use one of: " + family_list() + ".";
    return false;
  }
  // family_option_set reads an ftol of 0 or less as not given, so such a value has to be stopped
  // here to keep it from being ignored there.
  if (ftol_given && !(ftol > 0 && ftol < HUGE_VAL)) {
    *error = "option '--ftol' must be a positive finite number; for a fixed number of "
             "iterations set --mxitr.";
    return false;
  }
  // The result needs no test, as the family was checked above.
  family_option_set(a->family, ftol, &a->opts);
  char message[256];
  // Given values go in as they are, without scaling by ftol, and override both the defaults and
  // anything derived from ftol.
  for (const auto& g : given)
    if (const char* bad = opt_field_set(&a->opts, g.first, g.second, message, sizeof message)) {
      *error = bad;
      return false;
    }
  // Runs after the last value is in, so it sees the combination that the solve will use.
  if (const char* bad = opt_fields_check(&a->opts, message, sizeof message)) {
    *error = bad;
    return false;
  }
  return true;
}

const char* program_usage() {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid.
  static std::string text;
  if (!text.empty()) return text.c_str();
  text =
      "Usage: ozmirel_solve FAMILY PROBLEM_FILE RESULT_FILE [--name value ...] [--X] [--S] [--Z]\n"
      "\n"
      "Solves one SDP relaxation by the ADM iteration of the ozmirel plug-ins and\n"
      "writes the result to RESULT_FILE.\n"
      "\n"
      "FAMILY is one of @FAMILIES@.\n"
      "The format of PROBLEM_FILE by family:\n"
      "@FORMATS@"
      "In every format a line that repeats an earlier one (the same edge, pair or\n"
      "position with the same value or kind) is merged with it, and one that\n"
      "contradicts it is an error naming both lines.\n"
      "\n"
      "Options (defaults: the family's set of ozmirel.options(FAMILY)), each\n"
      "--name VALUE with VALUE a plain decimal number (--max_time also Inf, no\n"
      "limit); bound_tol follows ftol"
      "as in ozmirel.options unless given; --record 1 prints a line per iteration:\n"
      "@OPTIONS@"
      "  --start FILE   start from X (and S, Z, y, mu when present) of a result file\n"
      "  --X --S --Z    also write these matrices to RESULT_FILE\n"
      "  --lifted       @LIFTED@: see above\n"
      "\n"
      "RESULT_FILE: lines 'key value' (format, family, n, m, exit, value\n"
      "(@MAX@: -pobj; @MIN@: pobj), value_bound (with --bound 1: the\n"
      "certified bound on value), pobj, dobj, gap, pinf, dinf, itr, then bound (the\n"
      "plug-in's, on pobj), bound_met, newton_outer, newton_steps, cg_steps,\n"
      "projections, dsyevd_equivalents (with --newton 1) and mu when asked for),\n"
      "then blocks\n"
      "'name rows cols' (y, then X, S, Z when asked for) of rows lines of cols\n"
      "numbers each, %.17g, non-finite values as NaN, Inf, -Inf; then the line\n"
      "'checksum fnv1a64 H' (FNV-1a 64 of every byte before it) and 'end'. The file\n"
      "is written beside its name and renamed into place when complete; a result\n"
      "path naming the problem or the start file is refused.\n"
      "\n"
      "Exit status 0 when the result is written (whatever the solve's exit, Ctrl-C\n"
      "included: exit interrupted), 1 on an error (message on stderr).\n"
      "Under mpirun with more than one process the distributed solve runs (under\n"
      "--newton 1, an order up to 600 whose Newton phase may run is solved by rank 0\n"
      "alone, in fewer iterations; --newton 0 keeps the distributed iteration).\n";
  // Each number is the length of its placeholder, and find returns the first match only, so a
  // placeholder must occur exactly once. Renaming one means changing its length here as well; a
  // missing one makes replace throw.
  text.replace(text.find("@OPTIONS@"), 9, option_usage_lines());
  text.replace(text.find("@FAMILIES@"), 10, family_list());
  text.replace(text.find("@FORMATS@"), 9, format_help_lines());
  text.replace(text.find("@LIFTED@"), 8,
               families_where([](const FamilyEntry& e) { return std::strcmp(e.format, "biqmac") == 0; }));
  // maximises splits the readable families between the two placeholders, so each appears under
  // exactly one sign rule.
  text.replace(text.find("@MAX@"), 5, families_where([](const FamilyEntry& e) { return e.maximises != 0; }));
  text.replace(text.find("@MIN@"), 5, families_where([](const FamilyEntry& e) { return e.maximises == 0; }));
  return text.c_str();
}
