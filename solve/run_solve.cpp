/*
 * Takes a problem from its data to a finished solve: checks it, lays an optional warm start over
 * it, then calls the solve in the family's program table. run_solve tests nothing again, so
 * check_problem must have returned true first: it proves that both family lookups succeed. A start
 * reaches the solve by two routes, X through the problem and S, Z, y and mu through the options.
 */
#include "run_solve.h"

#include <climits>
#include <cmath>
#include <vector>

#include "ozmirel_family_registry.h"
#include "program_family.h"

namespace {

bool all_finite(const std::vector<double>& a) {
  for (double v : a)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

bool check_problem(const Problem& p, std::string* error) {
  const long long n = p.n;
  // n is widened to long long so the product cannot wrap before the test; 46340 passes
  // (2147395600) and 46341 does not.
  if (n < 1 || n * n > INT_MAX) {
    *error = "n = " + std::to_string(n) + ": the order must be at least 1 and n*n at most 2147483647.";
    return false;
  }
  const size_t nn = (size_t)(n * n);
  if (p.X0.size() != nn || !all_finite(p.X0)) {
    *error = "the starting X must be a finite n-by-n matrix.";
    return false;
  }
  // the format's checks, then the family's own (its plug-in's)
  const FamilyEntry* family = find_family_entry(p.family.c_str());
  const ProgramFamily* program = program_family(p.family);
  if (!family || !program) {
    *error = "the solver program does not read the family '" + p.family + "'.";
    return false;
  }
  const std::string format = family->format;
  if (format == "dimacs") {
    // E holds all first endpoints, then all second ones, hence two entries per edge: 10 for a
    // 5-cycle. The row limit lets run_solve narrow the count to int.
    if (problem_rows(p) > INT_MAX || (long)p.E.size() != 2 * p.nedges) {
      *error = "the edge list does not fit the plug-in.";
      return false;
    }
  } else {
    if (p.C.size() != nn || !all_finite(p.C)) {
      *error = "the cost matrix must be a finite n-by-n matrix.";
      return false;
    }
    if (format == "fap" &&
        (p.nedges < 0 || (long)p.E.size() != 2 * p.nedges || problem_rows(p) > INT_MAX)) {
      *error = "the pair counts do not fit the plug-in.";
      return false;
    }
  }
  return program->check(p, error);
}

bool apply_start(const StartFile& s, bool mu_given, Problem* p, SolverOpts* opts,
                 std::string* error) {
  const long n = p->n, m = problem_rows(*p);
  auto wrong = [&](const char* name, long order) {
    *error = std::string("the start's ") + name + " is " + std::to_string(order) + "-by-" +
             std::to_string(order) + "; this problem needs " + std::to_string(n) + "-by-" +
             std::to_string(n) + ".";
    return false;
  };
  // An empty block leaves the current setting alone. Blocks are applied in turn, so a false return
  // can leave earlier ones already in place.
  if (!s.X.empty()) {
    if (s.X_order != n) return wrong("X", s.X_order);
    p->X0 = s.X;
  }
  if (!s.S.empty()) {
    if (s.S_order != n) return wrong("S", s.S_order);
    opts->S0 = s.S.data();
  }
  if (!s.Z.empty()) {
    if (!problem_has_Z(p->family)) {
      *error = "option field 'Z0' is not used by this solver: it has no Z.";
      return false;
    }
    if (s.Z_order != n) return wrong("Z", s.Z_order);
    opts->Z0 = s.Z.data();
  }
  if (!s.y.empty()) {
    if ((long)s.y.size() != m) {
      *error = "option field 'y0' must be a vector of " + std::to_string(m) + " entries (it is " +
               std::to_string(s.y.size()) + "-by-1).";
      return false;
    }
    opts->y0 = s.y.data();
  }
  if (s.has_mu && !mu_given) opts->mu = s.mu;
  return true;
}

void run_solve(const Problem& p, SolverOpts* opts, SolveResult* out) {
  const size_t nn = (size_t)p.n * p.n;
  const int m = (int)problem_rows(p);
  out->X = p.X0;
  out->S.assign(nn, 0.0);
  out->y.assign((size_t)m, 0.0);
  out->Z.clear();
  // Taken only after the vectors have their final size, since assign may reallocate.
  double* X = out->X.data();
  double* S = out->S.data();
  double* y = out->y.data();
  // Z stays empty for a family without one, and the solve then gets a null pointer.
  if (find_family_entry(p.family.c_str())->has_Z) out->Z.assign(nn, 0.0);
  program_family(p.family)->solve(p, opts, X, S, y, out->Z.empty() ? nullptr : out->Z.data(),
                                  &out->info);
  // Read after the solve, which adapts opts->mu as it runs.
  out->mu = opts->mu;
}
