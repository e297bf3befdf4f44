// A problem as the solver program holds it once read from a file, in the
// plug-ins' own terms, and the result it writes back.
#ifndef OZMIREL_SOLVE_PROBLEM_H
#define OZMIREL_SOLVE_PROBLEM_H

#include <string>
#include <vector>

#include "../adm/solver_opts.h"

struct Problem {
  std::string family;  // a name of problems/families.txt ("theta", ...)
  int n = 0;           // order of X
  // theta, thetaplus: the edge list as the plug-ins take it, nedges x 2,
  // column-major doubles, vertices 1..n (m = nedges + 1).
  // fap: the vertex pairs (u < v), nedges = mE + mI rows x 2, column-major,
  // the mE equality pairs first; the plug-in's linear index of row t is
  // E[t] + n (E[nedges + t] - 1).
  std::vector<double> E;
  long nedges = 0;
  // biq: cost C; maxcut: weights W; fap: cost C. n*n, column-major.
  std::vector<double> C;
  int mE = 0, mI = 0, k = 0;  // fap: equality and inequality pairs, colours
  // The starting X, n*n: the front door's standard start (theta, thetaplus
  // I/n, the others I) unless a start file gave another.
  std::vector<double> X0;
};

struct SolveResult {
  SolveInfo info;
  std::vector<double> y;  // m, posed units, on every rank
  std::vector<double> X;  // n*n when asked for (on rank 0 in a distributed run)
  std::vector<double> S;  // n*n when asked for; may stay empty in a distributed run
  std::vector<double> Z;  // n*n when asked for (thetaplus, biq); may stay empty likewise
  double mu = 0;          // the last mu (opts->mu after the solve)
};

// Rows of A (the length of y), from the family's rows line (family.txt):
// edges + 1 for theta and thetaplus, n for biq and maxcut, n + mE + mI for fap.
long problem_rows(const Problem& p);
// True for the families with a second dual matrix Z (family.txt: outputs 5).
bool problem_has_Z(const std::string& family);

#endif
