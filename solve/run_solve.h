// The one-process solve of the solver program: the checks of the family's
// plug-in entry on the problem read, then the family's solve.
#ifndef OZMIREL_RUN_SOLVE_H
#define OZMIREL_RUN_SOLVE_H

#include <string>

#include "problem.h"
#include "result_file.h"

// The checks the family's MEX entry makes on its arguments: the order, the
// sizes and finite values of its format's data, then the family's own
// (its program table's check: check_<name>_<what>). Returns false with
// *error set.
bool check_problem(const Problem& p, std::string* error);

// Lays a start file over p and opts as the plug-ins take a warm start: X0
// from X, opts->S0, Z0, y0 pointing into s (so s must outlive the solve), mu
// from s unless mu_given. The same checks as the plug-ins' y0, S0, Z0.
bool apply_start(const StartFile& s, bool mu_given, Problem* p, SolverOpts* opts,
                 std::string* error);

// Runs the family's solve on checked p: out->X, S, y (and Z) filled, out->mu
// the last mu.
void run_solve(const Problem& p, SolverOpts* opts, SolveResult* out);

#endif
