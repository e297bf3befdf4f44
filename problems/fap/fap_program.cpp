// The solver program's table of FAP: the colours and pairs' checks, the
// solve on the plug-in's linear pair indices.
#include <vector>

#include "../../solve/program_family.h"
#include "fap.h"

namespace {

// The plug-ins' linear pair indices: u + n (v - 1), 1-based.
std::vector<double> fap_linear_pairs(const Problem& p) {
  std::vector<double> pairs((size_t)p.nedges);
  for (long t = 0; t < p.nedges; ++t)
    pairs[(size_t)t] = p.E[(size_t)t] + (double)p.n * (p.E[(size_t)(p.nedges + t)] - 1);
  return pairs;
}

bool fap_program_check(const Problem& p, std::string* error) {
  if (p.k < 2) {
    *error = "k must be at least 2 (it is " + std::to_string(p.k) + ").";
    return false;
  }
  if (p.mE < 0 || p.mI < 0 || p.nedges != (long)p.mE + p.mI) {
    *error = "the pair counts do not fit the plug-in.";
    return false;
  }
  if (p.nedges == 0) return true;
  char message[200];
  const std::vector<double> pairs = fap_linear_pairs(p);
  std::vector<int64_t> scratch((size_t)p.nedges);
  const char* bad =
      check_fap_pairs(p.n, (int)p.nedges, pairs.data(), scratch.data(), message, sizeof message);
  if (bad) *error = bad;
  return !bad;
}

void fap_program_solve(const Problem& p, SolverOpts* opts, double* X, double* S, double* y, double*,
                       SolveInfo* info) {
  std::vector<double> pairs = fap_linear_pairs(p);
  if (pairs.empty()) pairs.push_back(0.0);  // read for none of the nE = 0 pairs
  fap_print_settings(opts);
  fap_solve(p.n, p.mE, p.mI, p.k, p.C.data(), pairs.data(), opts, X, S, y, info);
}

}  // namespace

// Its rows read several entries of X: the distributed mode describes them in
// dist/dist_family.cpp, not through this table.
extern const ProgramFamily kFapProgram = {fap_program_check, fap_program_solve, nullptr, nullptr, nullptr};
