// The solver program's table of the template family: the cost's check and
// the solve. The program reads the cost C from a file of entries 'i j w'
// (family.txt: format entries).
#include <cstring>

#include "../../kernel/ozmirel_host.h"
#include "../../solve/program_family.h"
#include "tmpl.h"

namespace {

bool tmpl_program_check(const Problem& p, std::string* error) {
  char message[200];
  const char* bad = check_tmpl_cost(p.n, p.C.data(), message, sizeof message);
  if (bad) *error = bad;
  return !bad;
}

void tmpl_program_solve(const Problem& p, SolverOpts* opts, double* X, double* S, double* y,
                        double*, SolveInfo* info) {
  tmpl_solve(p.n, p.C.data(), opts, X, S, y, info);
}

// For the distributed mode (every row reads one entry, X(i,i)): the context
// tmpl_solve makes, with its copy of the cost.
void* tmpl_open_context(const Problem& p, const ProblemOps** ops) {
  TmplCtx* c = (TmplCtx*)ozmirel_calloc(1, sizeof(TmplCtx));
  c->n = p.n;
  c->Cs = (double*)ozmirel_calloc((size_t)p.n * p.n, sizeof(double));
  c->sigma = 1.0;
  c->cost_err = 0.0;
  std::memcpy(c->Cs, p.C.data(), sizeof(double) * (size_t)p.n * p.n);
  *ops = &kTmplOps;
  return c;
}

void tmpl_release_cost(void* ctx) {
  TmplCtx* c = (TmplCtx*)ctx;
  ozmirel_free(c->Cs);
  c->Cs = nullptr;
}

void tmpl_close_context(void* ctx) {
  tmpl_release_cost(ctx);
  ozmirel_free(ctx);
}

}  // namespace

extern const ProgramFamily kTmplProgram = {tmpl_program_check, tmpl_program_solve,
                                           tmpl_open_context, tmpl_release_cost,
                                           tmpl_close_context};
