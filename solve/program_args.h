// The solver program's command line:
//   ozmirel_solve FAMILY PROBLEM_FILE RESULT_FILE [--name value ...] [flags]
// Every option field of the plug-ins (adm/opt_fields.h) is an option
// --name value; the defaults are the family's set of ozmirel.options
// (problems/options.txt and problems/<family>/family.txt, turned into a
// header by the build); a value the common set gives in units of ftol is
// scaled by the ftol the call runs with.
#ifndef OZMIREL_PROGRAM_ARGS_H
#define OZMIREL_PROGRAM_ARGS_H

#include <string>

#include "../adm/solver_opts.h"

struct ProgramArgs {
  bool help = false;
  std::string family, problem_file, result_file;
  std::string start_file;  // --start FILE: X0 (and S0, Z0, y0, mu) from a result file
  bool want_X = false, want_S = false, want_Z = false;  // --X, --S, --Z
  bool lifted = false;     // --lifted (biq): the file holds the plug-in's cost C
  bool mu_given = false;   // --mu given: a start file's mu does not replace it
  SolverOpts opts;         // defaults of the family, then the options given
};

// Reads argv[1 .. argc-1] into a. Returns false with *error set (an unknown
// option lists the valid ones; a value out of range says the range).
bool parse_program_args(int argc, const char* const* argv, ProgramArgs* a, std::string* error);

// The plug-in defaults, then the family's set of ozmirel.options(family, ftol)
// (ftol <= 0: the set's own). False when family is not known.
bool family_option_set(const std::string& family, double ftol, SolverOpts* o);

// The text of --help.
const char* program_usage();

#endif
