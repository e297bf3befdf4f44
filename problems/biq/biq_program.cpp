// The solver program's table of BIQ: no check beyond the format's (a finite
// symmetric cost), the solve.
#include "../../solve/program_family.h"
#include "biq.h"

namespace {

bool biq_program_check(const Problem&, std::string*) { return true; }

void biq_program_solve(const Problem& p, SolverOpts* opts, double* X, double* S, double* y,
                       double* Z, SolveInfo* info) {
  biq_print_settings(opts);
  biq_solve(p.n, p.C.data(), opts, X, S, y, Z, info);
}

}  // namespace

// Its rows read several entries of X: the distributed mode describes them in
// dist/dist_family.cpp, not through this table.
extern const ProgramFamily kBiqProgram = {biq_program_check, biq_program_solve, nullptr, nullptr, nullptr};
