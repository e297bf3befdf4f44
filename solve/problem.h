// A problem as the solver program holds it once read from a file, in the
// plug-ins' own terms, and the result it writes back.
#ifndef OZMIREL_SOLVE_PROBLEM_H
#define OZMIREL_SOLVE_PROBLEM_H

#include <string>
#include <vector>

#include "../adm/solver_opts.h"

struct Problem {
  std::string family;  // "theta", "thetaplus", "biq", "fap", "maxcut"
  int n = 0;           // order of X
  // theta, thetaplus: the edge list as the plug-ins take it, nedges x 2,
  // column-major doubles, vertices 1..n (m = nedges + 1).
  // fap: the pairs matrix of the fap plug-in (npairs x 2, column-major).
  std::vector<double> E;
  long nedges = 0;
  // biq: cost C; maxcut: weights W; fap: cost C. n*n, column-major.
  std::vector<double> C;
  int mE = 0, mI = 0, k = 0;  // fap: equality and inequality pairs, colours
};

struct SolveResult {
  SolveInfo info;
  std::vector<double> y;  // m, posed units, on every rank
  std::vector<double> X;  // n*n when asked for (on rank 0 in a distributed run)
};

#endif
