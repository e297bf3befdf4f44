// The option lists that help texts and docs show, rendered from the option
// table (adm/options.def through adm/opt_fields.h), and the check that the
// copies in the source tree are those renderings. The program's --help takes
// its list from here; the tool ozmirel_option_docs checks (or rewrites) the
// blocks in the plug-ins' help twins, docs/plugins.md and +ozmirel/options.m.
// Nothing here touches a solve.
#ifndef OZMIREL_OPTION_DOCS_H
#define OZMIREL_OPTION_DOCS_H

#include <string>
#include <vector>

// One line per option for --help: "  --name  allowed  help".
std::string option_usage_lines();

// The block of a plug-in's help twin: a header line and one line per option,
// each starting "%     " (name, default, allowed values, help).
std::string option_help_block();

// The markdown table of docs/plugins.md (field, type, default, allowed, meaning).
std::string option_markdown_table();

// One option line of a set file (options.txt, family.txt): name, value as
// written, and the unit word after it ("" or "ftol").
struct OptionSetLine {
  std::string name, value, unit;
};

// The front door's sets: the common set and each family's own lines, read
// from root/problems. Fails (false, *error set) on a file that cannot be read.
struct OptionSets {
  std::vector<OptionSetLine> common;
  std::vector<std::string> families;                       // families.txt order
  std::vector<std::vector<OptionSetLine>> family_lines;    // their option lines
};
bool read_option_sets(const std::string& root, OptionSets* sets, std::string* error);

// The block of ozmirel.options' help: one line per field of the common set
// with its value as options.txt writes it.
std::string option_sets_block(const OptionSets& sets);

// Compares every copy below root with its rendering and the set files with
// the table. Appends one message per disagreement to *problems; with write
// set, rewrites the blocks that differ instead (the set files are only
// checked). Returns true when nothing disagrees (after writing: was written).
bool check_option_docs(const std::string& root, bool write, std::vector<std::string>* problems);

#endif
