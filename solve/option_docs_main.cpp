// ozmirel_option_docs --check ROOT | --write ROOT
// Compares the option lists of the source tree below ROOT (the plug-ins'
// help twins, docs/plugins.md, +ozmirel/options.m, the set files) with the
// option table (adm/options.def); --write rewrites the lists that differ.
// Exit status 0 when everything agrees (or was rewritten), 1 otherwise.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "option_docs.h"

int main(int argc, char** argv) {
  const bool write = argc == 3 && !std::strcmp(argv[1], "--write");
  if (argc != 3 || (!write && std::strcmp(argv[1], "--check"))) {
    std::fprintf(stderr, "Usage: ozmirel_option_docs --check|--write SOURCE_ROOT\n");
    return 1;
  }
  std::vector<std::string> problems;
  const bool ok = check_option_docs(argv[2], write, &problems);
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  return ok ? 0 : 1;
}
