// The solver program's table of max-cut: the weights' check, the solve.
#include "../../kernel/ozmirel_host.h"
#include "../../solve/program_family.h"
#include "maxcut.h"

namespace {

// For this family p.C holds the weights W, not the cost. The message is copied into *error before
// its local buffer goes out of scope.
bool maxcut_program_check(const Problem& p, std::string* error) {
  char message[200];
  const char* bad = check_maxcut_weights(p.n, p.C.data(), message, sizeof message);
  if (bad) *error = bad;
  return !bad;
}

void maxcut_program_solve(const Problem& p, SolverOpts* opts, double* X, double* S, double* y,
                          double*, SolveInfo* info) {
  maxcut_solve(p.n, p.C.data(), opts, X, S, y, info);
}

// The context maxcut_solve makes: C_s = -L/4 from W (n*n), scaled by setup.
void* maxcut_open_context(const Problem& p, const ProblemOps** ops) {
  // Cs is still unscaled here; sigma and cost_err are placeholders until the setup hook overwrites
  // both.
  MaxcutCtx* c = (MaxcutCtx*)ozmirel_calloc(1, sizeof(MaxcutCtx));
  c->n = p.n;
  c->Cs = (double*)ozmirel_calloc((size_t)p.n * p.n, sizeof(double));
  c->sigma = 1.0;
  c->cost_err = 0.0;
  maxcut::FormCost(p.n, p.C.data(), c->Cs);
  *ops = &kMaxcutOps;
  return c;
}

// Frees the matrix but keeps the context. The null pointer stops close, which calls this again,
// from passing the same block twice.
void maxcut_release_cost(void* ctx) {
  MaxcutCtx* c = (MaxcutCtx*)ctx;
  ozmirel_free(c->Cs);
  c->Cs = nullptr;
}

// The cost goes first, since its pointer is stored in the context.
void maxcut_close_context(void* ctx) {
  maxcut_release_cost(ctx);
  ozmirel_free(ctx);
}

}  // namespace

extern const ProgramFamily kMaxcutProgram = {maxcut_program_check, maxcut_program_solve,
                                             maxcut_open_context, maxcut_release_cost,
                                             maxcut_close_context};
