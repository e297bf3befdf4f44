// The state one ADM solve shares between its steps (adm.cpp) and the Newton
// phase's controller (newton_phase.cpp). Core-internal: families and hosts
// never include it.
#ifndef OZMIREL_ADM_RUN_H
#define OZMIREL_ADM_RUN_H

#include "adm.h"
#include "adm_loop.h"
#include "anderson.h"
#include "../kernel/ozmirel_proj.h"

// What the steps of one solve share: the problem, its constants and the work
// memory taken before the first iteration.
struct AdmRun {
  const ProblemOps* ops;
  void* ctx;
  int n, nn, m;
  AdmConstants k;
  double *X, *S, *y, *Z;  // Z null without a nonnegativity step
  double *ATy, *AC, *r;   // A^T(y) (n*n), A(C_s) (m), A(X) - b (m)
  ProjWork pw;
  AndersonWork aw;
  bool accel;
};

#endif
