// What every ProblemOps table owes, checked on a family's own context:
// the required hooks are set and the normalised operator is orthonormal,
// <A(X), y> = <X, A^T(y)> and A(A^T(y)) = y, with A read through the y-step
// operator on (X, Z = 0) and A^T through compute_ATy into a zeroed buffer.
#ifndef OZMIREL_HOOK_CONTRACT_H
#define OZMIREL_HOOK_CONTRACT_H

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adm/adm.h"
#include "kernel/ozmirel_util.h"
#include "test_util.h"

inline void expect_hook_contract(const char* name, const ProblemOps* o, void* ctx, int n, int m) {
  ASSERT_TRUE(o->setup && o->compute_AC && o->primal_residual && o->ystep_operator &&
              o->compute_ATy && o->primal_objective && o->dual_objective &&
              o->unscale_y && o->iteration_line)
      << name;
  const Mat X = random_matrix(n, 4), zero((size_t)n * n, 0.0);
  std::vector<double> y(m), AX(m), AATy(m);
  for (int k = 0; k < m; ++k) y[k] = std::sin(3.0 * k + 1);
  o->ystep_operator(ctx, X.data(), zero.data(), AX.data());
  Mat ATy((size_t)n * n, 0.0);
  o->compute_ATy(ctx, y.data(), ATy.data());
  double lhs = 0.0;
  for (int k = 0; k < m; ++k) lhs += AX[k] * y[k];
  EXPECT_NEAR(lhs, ddotSYM(n, X.data(), ATy.data()), 1e-12) << name;
  o->ystep_operator(ctx, ATy.data(), zero.data(), AATy.data());
  for (int k = 0; k < m; ++k) EXPECT_NEAR(AATy[k], y[k], 1e-14) << name << " row " << k;
  // a row the family says reads one entry reads that entry alone
  if (o->row_entries) {
    std::vector<long> pos(m);
    std::vector<double> coef(m);
    o->row_entries(ctx, pos.data(), coef.data());
    for (int k = 0; k < m; ++k) {
      if (pos[k] < 0) continue;
      ASSERT_LT(pos[k], (long)n * n) << name << " row " << k;
      EXPECT_LE(pos[k] % n, pos[k] / n) << name << " row " << k << ": not upper";
      EXPECT_NEAR(AX[k], coef[k] * X[pos[k]], 1e-14) << name << " row " << k;
    }
  }
}

#endif
