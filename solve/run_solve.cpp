/*
 * Takes a problem from its checks to the solver of its family. check_problem sets the limits that
 * the int casts and n*n sizes in run_solve rely on, so it has to pass first. apply_start is the
 * optional step before the solve: it copies X into the problem but only lends S, Z and y to the
 * options as pointers. run_solve then sizes the output arrays, and the family's solver works in
 * them directly.
 */
#include "run_solve.h"

#include <climits>
#include <cmath>
#include <vector>

#include "../problems/biq/biq.h"
#include "../problems/fap/fap.h"
#include "../problems/maxcut/maxcut.h"
#include "../problems/theta/theta.h"
#include "../problems/thetaplus/thetaplus.h"

namespace {

bool all_finite(const std::vector<double>& a) {
  for (double v : a)
    if (!std::isfinite(v)) return false;
  return true;
}

// The plug-ins' linear pair indices: u + n (v - 1), 1-based.
std::vector<double> fap_linear_pairs(const Problem& p) {
  // E holds all first vertices, then all second ones, so pair t is E[t] and E[nedges + t]. With n
  // = 5, the pair (2, 3) becomes 2 + 5 * 2 = 12.
  std::vector<double> pairs((size_t)p.nedges);
  for (long t = 0; t < p.nedges; ++t)
    pairs[(size_t)t] = p.E[(size_t)t] + (double)p.n * (p.E[(size_t)(p.nedges + t)] - 1);
  return pairs;
}

}  // namespace

bool check_problem(const Problem& p, std::string* error) {
  // In long long the square cannot wrap before it is compared. The largest order that passes is
  // 46340, whose square is 2147395600.
  const long long n = p.n;
  if (n < 1 || n * n > INT_MAX) {
    *error = "n = " + std::to_string(n) + ": the order must be at least 1 and n*n at most 2147483647.";
    return false;
  }
  const size_t nn = (size_t)(n * n);
  if (p.X0.size() != nn || !all_finite(p.X0)) {
    *error = "the starting X must be a finite n-by-n matrix.";
    return false;
  }
  char message[200];
  // Stays null while the checks pass. Its text is copied into *error at the end, while the message
  // buffer still exists.
  const char* bad = nullptr;
  if (p.family == "theta" || p.family == "thetaplus") {
    // The + 1 is for the trace row, which theta and theta-plus have besides one row per edge.
    if (p.nedges + 1 > INT_MAX || (long)p.E.size() != 2 * p.nedges) {
      *error = "the edge list does not fit the plug-in.";
      return false;
    }
    const int nedges = (int)p.nedges;
    bad = check_edge_list(p.n, nedges, p.E.data(), message, sizeof message);
    // A repeat needs two edges, and the search runs only on a list that has passed the first
    // check.
    if (!bad && nedges > 1) {
      std::vector<int> scratch((size_t)nedges);
      bad = check_edge_repeats(p.n, nedges, p.E.data(), scratch.data(), message, sizeof message);
    }
  } else {
    // BIQ needs nothing beyond this test of its cost; max-cut and FAP go on to their own.
    if (p.C.size() != nn || !all_finite(p.C)) {
      *error = "the cost matrix must be a finite n-by-n matrix.";
      return false;
    }
    if (p.family == "maxcut") {
      bad = check_maxcut_weights(p.n, p.C.data(), message, sizeof message);
    } else if (p.family == "fap") {
      if (p.k < 2) {
        *error = "k must be at least 2 (it is " + std::to_string(p.k) + ").";
        return false;
      }
      if (p.mE < 0 || p.mI < 0 || p.nedges != (long)p.mE + p.mI || n + p.nedges > INT_MAX) {
        *error = "the pair counts do not fit the plug-in.";
        return false;
      }
      if (p.nedges > 0) {
        // The pairs are checked in the same linear form that run_solve hands to the solver.
        const std::vector<double> pairs = fap_linear_pairs(p);
        std::vector<int> scratch((size_t)p.nedges);
        bad = check_fap_pairs(p.n, (int)p.nedges, pairs.data(), scratch.data(), message,
                              sizeof message);
      }
    }
  }
  if (bad) {
    *error = bad;
    return false;
  }
  return true;
}

bool apply_start(const StartFile& s, bool mu_given, Problem* p, SolverOpts* opts,
                 std::string* error) {
  // An empty block means absent and leaves the default in place. A false return can come after
  // earlier blocks were laid, so p and opts may then hold part of the start.
  const long n = p->n, m = problem_rows(*p);
  auto wrong = [&](const char* name, long order) {
    *error = std::string("the start's ") + name + " is " + std::to_string(order) + "-by-" +
             std::to_string(order) + "; this problem needs " + std::to_string(n) + "-by-" +
             std::to_string(n) + ".";
    return false;
  };
  if (!s.X.empty()) {
    if (s.X_order != n) return wrong("X", s.X_order);
    p->X0 = s.X;
  }
  if (!s.S.empty()) {
    if (s.S_order != n) return wrong("S", s.S_order);
    opts->S0 = s.S.data();
  }
  if (!s.Z.empty()) {
    // A Z for a family without one is an error, not silently ignored.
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
  // A mu given by the caller wins over the file's.
  if (s.has_mu && !mu_given) opts->mu = s.mu;
  return true;
}

void run_solve(const Problem& p, SolverOpts* opts, SolveResult* out) {
  const size_t nn = (size_t)p.n * p.n;
  const int n = p.n, m = (int)problem_rows(p);
  // X enters as the starting point and is overwritten with the solution, so p keeps its own X0.
  out->X = p.X0;
  out->S.assign(nn, 0.0);
  out->y.assign((size_t)m, 0.0);
  // Left empty for families without Z, which is how write_result_file knows there is no such
  // block. The branches that need Z size it before taking its pointer.
  out->Z.clear();
  double* X = out->X.data();
  double* S = out->S.data();
  double* y = out->y.data();
  const double* E = p.nedges > 0 ? p.E.data() : nullptr;
  if (p.family == "theta") {
    theta_print_settings(opts);
    theta_solve(n, m, E, opts, X, S, y, &out->info);
  } else if (p.family == "thetaplus") {
    out->Z.assign(nn, 0.0);
    thetaplus_print_settings(opts);
    thetaplus_solve(n, m, E, opts, X, S, y, out->Z.data(), &out->info);
  } else if (p.family == "biq") {
    out->Z.assign(nn, 0.0);
    biq_print_settings(opts);
    biq_solve(n, p.C.data(), opts, X, S, y, out->Z.data(), &out->info);
  } else if (p.family == "maxcut") {
    maxcut_solve(n, p.C.data(), opts, X, S, y, &out->info);
  } else {
    std::vector<double> pairs = fap_linear_pairs(p);
    if (pairs.empty()) pairs.push_back(0.0);  // read for none of the nE = 0 pairs
    fap_print_settings(opts);
    fap_solve(n, p.mE, p.mI, p.k, p.C.data(), pairs.data(), opts, X, S, y, &out->info);
  }
  // Read only after the solve, which updates mu through opts; opts->mu no longer holds the
  // starting value.
  out->mu = opts->mu;
}
