// What the solver program calls of a family. Each family the program reads
// (its family.txt names a format) defines, in problems/<name>/<name>_program.cpp,
// one table
//   extern const ProgramFamily k<Name>Program;   // <Name>: the name, first letter upper
// and the build lists those tables (program_family below); every other
// fact the program needs (format, sense, Z, rows, start) is the family's
// entry in the generated ozmirel_family_registry.h.
#ifndef OZMIREL_SOLVE_PROGRAM_FAMILY_H
#define OZMIREL_SOLVE_PROGRAM_FAMILY_H

#include <string>

#include "../adm/adm.h"
#include "problem.h"

struct ProgramFamily {
  // The family's own checks of p, after the reader and the format's checks
  // (order, sizes, finite values): the plug-in's check_<name>_<what>. True,
  // or false with *error set.
  bool (*check)(const Problem& p, std::string* error);
  // One solve of checked p, as the plug-in runs it (its settings lines
  // first): X (n*n, in/out) the start, S (n*n) and y (rows of A) out, Z
  // (n*n) out for a family with Z, else null.
  void (*solve)(const Problem& p, SolverOpts* opts, double* X, double* S, double* y, double* Z,
                SolveInfo* info);

  // ---- the distributed mode (all three null: the family runs in one process only) ----
  // It runs a family whose every row of A reads one entry of X (its
  // row_entries hook gives no -1), from the family's own hooks: setup,
  // compute_AC and primal_residual once on whole matrices, then
  // dual_objective, correct_y, residual_norm, unscale_y and bound_value.
  // open_context: the family's table (*ops, out) and a context for checked
  // p holding every buffer the hooks read, as <name>_solve makes it before
  // adm_solve (the whole cost included; host memory, ozmirel_calloc).
  void* (*open_context)(const Problem& p, const ProblemOps** ops);
  // After setup and compute_AC: releases the whole cost (the hooks above
  // read no more of it), so that each rank keeps only its part. May be null.
  void (*release_cost)(void* ctx);
  // Releases the context and what it holds.
  void (*close_context)(void* ctx);
};

// The table of family name; null for a family the program does not read.
const ProgramFamily* program_family(const std::string& name);

#endif
