// The solver program's table of theta: the edge list's checks and the solve.
#include "theta_program.h"

#include <vector>

#include "theta.h"

bool theta_program_check(const Problem& p, std::string* error) {
  char message[200];
  const int nedges = (int)p.nedges;
  const char* bad = check_edge_list(p.n, nedges, p.E.data(), message, sizeof message);
  if (!bad && nedges > 1) {
    std::vector<int64_t> scratch((size_t)nedges);
    bad = check_edge_repeats(p.n, nedges, p.E.data(), scratch.data(), message, sizeof message);
  }
  if (bad) *error = bad;
  return !bad;
}

namespace {

void theta_program_solve(const Problem& p, SolverOpts* opts, double* X, double* S, double* y,
                         double*, SolveInfo* info) {
  theta_print_settings(opts);
  theta_solve(p.n, (int)p.nedges + 1, p.nedges > 0 ? p.E.data() : nullptr, opts, X, S, y, info);
}

}  // namespace

// Its rows read several entries of X: the distributed mode describes them in
// dist/dist_family.cpp, not through this table.
extern const ProgramFamily kThetaProgram = {theta_program_check, theta_program_solve, nullptr, nullptr, nullptr};
