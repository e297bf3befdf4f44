// The solver program's table of theta-plus: theta's edge checks, its own solve.
#include "../theta/theta_program.h"
#include "thetaplus.h"

namespace {

void thetaplus_program_solve(const Problem& p, SolverOpts* opts, double* X, double* S, double* y,
                             double* Z, SolveInfo* info) {
  thetaplus_print_settings(opts);
  thetaplus_solve(p.n, (int)p.nedges + 1, p.nedges > 0 ? p.E.data() : nullptr, opts, X, S, y, Z,
                  info);
}

}  // namespace

// Its rows read several entries of X: the distributed mode describes them in
// dist/dist_family.cpp, not through this table.
extern const ProgramFamily kThetaplusProgram = {theta_program_check, thetaplus_program_solve, nullptr, nullptr, nullptr};
