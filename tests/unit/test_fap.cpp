// FAP operators, pair checks, constants and hook-table contract.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "adm/adm.h"
#include "hook_contract.h"
#include "kernel/ozmirel_util.h"
#include "problems/fap/fap.h"
#include "test_host.h"
#include "test_util.h"

namespace {

// Calls the FAP operators directly on matrices small enough to check by hand, then the setup hook,
// the pair checks and a whole solve. Row vectors share one layout: n diagonal rows, then mE
// equality rows, then mI inequality rows, so listed row t sits at n + t. Pairs arrive as 1-based
// column-major indices held in doubles; check_fap_pairs vets them and build_fap_index turns them
// into the 0-based ints the operators take. NaN marks entries that must stay unwritten and also
// serves as hostile input.
const double kNaN = std::nan("");

// Six distinct upper positions of a 6-by-6 matrix: two equalities, four inequalities.
const int kN = 6, kME = 2, kMI = 4, kNE = 6, kM = kN + kNE;
// Written as row + 6 * column with row < column, so the second entry is 2 + 30 = 32. The order
// here is the row order: the first kME positions are the equalities.
const int kIdx[kNE] = {0 + 6 * 1, 2 + 6 * 5, 1 + 6 * 3, 0 + 6 * 5, 3 + 6 * 4, 2 + 6 * 3};

TEST(HookTables, FapContract) {
  const Mat C = random_matrix(kN, 9);
  Mat Cs((size_t)kN * kN);
  FapCtx ctx = {kN, kME, kMI, 3, C.data(), Cs.data(), 1.0, kIdx};
  expect_hook_contract("fap", &kFapOps, &ctx, kN, kM);
  EXPECT_TRUE(kFapOps.residual_norm && kFapOps.correct_y);
  EXPECT_EQ(kFapOps.has_Z, 0);
  EXPECT_EQ(kFapOps.itr0, 0);
  EXPECT_EQ(kFapOps.stag_factor3, 500.0);
}

TEST(FapOperators, ResidualAndAdjointTouchOnlyListedPositions) {
  const int k = 4;
  Mat X = random_matrix(kN, 3);
  std::vector<double> r(kM);
  fap::ComputeAXresi(kN, kNE, k, X.data(), kIdx, r.data());
  for (int i = 0; i < kN; ++i) EXPECT_EQ(r[i], X[i + kN * i] - 1.0);
  // With k = 4 the right-hand side is -1/(k-1), so subtracting it adds 1/3. The factor sqrt2
  // belongs to a position that stands for itself and its mirror image.
  for (int t = 0; t < kNE; ++t) EXPECT_EQ(r[kN + t], (1.0 / 3 + X[kIdx[t]]) * fap::kSqrt2);

  // Filled with NaN so that a write shows: whatever is still NaN afterwards was left alone, the
  // lower triangle included.
  Mat M((size_t)kN * kN, kNaN);
  std::vector<double> y(kM);
  // Half-integers keep every multiplier distinct and nonzero, so a row mixed up with another
  // changes the value.
  for (int i = 0; i < kM; ++i) y[i] = i - 3.5;
  fap::ComputeATy(kN, kNE, y.data(), kIdx, M.data());
  int written = 0;
  for (size_t p = 0; p < M.size(); ++p) written += !std::isnan(M[p]);
  EXPECT_EQ(written, kN + kNE);
  EXPECT_EQ(M[kIdx[1]], y[kN + 1] / fap::kSqrt2);
  EXPECT_EQ(M[4 + kN * 4], y[4]);
}

TEST(FapOperators, ResidualNormIsOneSidedOnInequalityRows) {
  struct Case {
    const char* why;
    int n, mE, mI;
    std::vector<double> r;
    double expect;
  };
  // The first n + mE values count with either sign, the mI after them when negative: 3, 0, -4, 7
  // with n = 1, mE = 1 gives sqrt(9 + 0 + 16) = 5, the 7 being slack.
  const Case cases[] = {
      {"diagonal and equality rows count both signs", 2, 2, 0, {3, -4, -12, 0}, 13.0},
      {"inequality satisfied adds nothing", 1, 0, 2, {3, 4, 0}, 3.0},
      {"inequality violated adds its square", 1, 1, 2, {3, 0, -4, 7}, 5.0},
      {"NaN on an inequality row adds nothing", 1, 0, 2, {3, kNaN, -4}, 5.0},
      {"NaN on an equality row propagates", 1, 1, 1, {3, kNaN, -4}, kNaN},
      {"mE = 0: every listed row one-sided", 1, 0, 3, {0, 1, -2, 5}, 2.0},
      {"mI = 0: plain 2-norm", 1, 2, 0, {1, 2, -2}, 3.0},
  };
  for (const Case& c : cases) {
    const double got = fap::ComputeNrmResi(c.n, c.mE, c.mI, c.r.data());
    // NaN compares unequal to itself, so this expectation needs its own branch.
    if (std::isnan(c.expect))
      EXPECT_TRUE(std::isnan(got)) << c.why;
    else
      EXPECT_DOUBLE_EQ(got, c.expect) << c.why;
  }
}

TEST(FapOperators, DualObjectiveIsBty) {
  // b = (1, 1, -sqrt2/(k-1), -sqrt2/(k-1), -sqrt2/(k-1)) for n = 2, three listed rows
  const double y[5] = {1.5, -0.5, 2.0, -1.0, 3.0};
  // The listed multipliers sum to 4, so the value is 1 - 4 sqrt2/(k-1): about -4.66 at k = 2 and
  // -1.83 at k = 3.
  for (int k : {2, 3, 7}) {
    double bty = 1.5 - 0.5;
    for (int i = 2; i < 5; ++i) bty += y[i] * (-fap::kSqrt2 / (k - 1));
    EXPECT_NEAR(fap::Computedobj(2, 5, k, y), bty, 1e-15) << "k " << k;
  }
  EXPECT_EQ(fap::Computedobj(2, 2, 3, y), 1.0);  // no listed rows
}

TEST(FapOperators, ClampTouchesOnlyInequalityMultipliers) {
  double y[7] = {-1, -2, -3, -4, 5, -6, 0};  // n = 2, mE = 2, mI = 3
  // Clamping starts at index n + mE = 4: the -4 just before it is an equality multiplier and keeps
  // its sign, the -6 becomes 0.
  fap_clamp_y(2, 2, 3, y);
  const double want[7] = {-1, -2, -3, -4, 5, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(y[i], want[i]) << "row " << i;
  double z[3] = {-1, -2, kNaN};  // mE = 0: every listed row
  fap_clamp_y(1, 0, 2, z);
  EXPECT_EQ(z[0], -1);
  EXPECT_EQ(z[1], 0);
  EXPECT_TRUE(std::isnan(z[2]));  // not below zero: left as it is
}

TEST(FapSetup, ConstantsWithoutOverflow) {
  const int n = 3;
  const double C[9] = {1, -2, 0, -2, 0.5, 3, 0, 3, -1};  // row sums |.|: 3, 5.5, 4
  const int idx[2] = {3, 6};
  struct Case {
    int k;
    double nb;
  };
  // Each of the two listed rows adds (sqrt2/(k-1))^2 to the n ones of the diagonal: 4 in total at
  // k = 2, 1 at k = 3. At INT_MAX the square of k - 1 does not fit an int, so it has to be formed
  // in double.
  const Case cases[] = {
      {2, 1 + std::sqrt(3.0 + 4.0)},
      {3, 1 + std::sqrt(3.0 + 1.0)},
      {INT_MAX, 1 + std::sqrt(3.0 + 4.0 / ((double)(INT_MAX - 1) * (INT_MAX - 1)))},
  };
  for (const Case& c : cases) {
    double Cs[9];
    FapCtx ctx = {n, 1, 1, c.k, C, Cs, 0.0, idx};
    AdmConstants k;
    kFapOps.setup(&ctx, &k);
    EXPECT_DOUBLE_EQ(k.sigma, std::sqrt(28.25));  // ||C||_F
    EXPECT_EQ(k.gap_unit, k.sigma);
    EXPECT_DOUBLE_EQ(k.nb, c.nb) << "k " << c.k;
    // The largest absolute row sum of C, 5.5 in the second row, taken after the scaling by sigma.
    EXPECT_DOUBLE_EQ(k.nc, 1 + 5.5 / std::sqrt(28.25));
    EXPECT_EQ(k.cost.C, Cs);
    for (int p = 0; p < 9; ++p) EXPECT_DOUBLE_EQ(Cs[p], C[p] / k.sigma);
  }
}

TEST(FapPairs, ChecksEachEntryAndDuplicates) {
  struct Case {
    const char* why;
    std::vector<double> pairs;  // 3-by-3 matrix: above the diagonal are 4, 7, 8
    const char* message;        // null: accepted
  };
  const Case cases[] = {
      {"the three upper positions", {4, 7, 8}, nullptr},
      {"fractions truncate", {4.9, 7.01, 8.999}, nullptr},
      {"zero", {0}, "pairs(1) = 0 is not a linear index into the 3-by-3 matrix (1..9)."},
      {"0.5 truncates to 0", {4, 0.5}, "pairs(2) = 0.5 is not a linear index into the 3-by-3 matrix (1..9)."},
      {"past the end", {10}, "pairs(1) = 10 is not a linear index into the 3-by-3 matrix (1..9)."},
      {"NaN", {kNaN}, "pairs(1) = nan is not a linear index into the 3-by-3 matrix (1..9)."},
      {"Inf", {INFINITY}, "pairs(1) = inf is not a linear index into the 3-by-3 matrix (1..9)."},
      {"huge", {1e30}, "pairs(1) = 1e+30 is not a linear index into the 3-by-3 matrix (1..9)."},
      {"int overflow if converted first", {4294967300.0}, "pairs(1) = 4.29497e+09 is not a linear index into the 3-by-3 matrix (1..9)."},
      {"diagonal", {5}, "pairs(1) = 5 names position (2,2), which is not above the diagonal."},
      {"below the diagonal", {4, 6}, "pairs(2) = 6 names position (3,2), which is not above the diagonal."},
      {"9.5 is (3,3)", {9.5}, "pairs(1) = 9.5 names position (3,3), which is not above the diagonal."},
      {"duplicate", {7, 4, 7}, "pairs(1) and pairs(3) both name position (1,3)."},
      {"duplicate after truncation", {8, 8.5}, "pairs(1) and pairs(2) both name position (2,3)."},
  };
  char buf[200];
  // beyond n = 46 340 a position outgrows an int: (1,50000) and (2,50000)
  // are two positions, (1,50000) twice is one
  std::vector<int64_t> wide(3);
  // 50000 * 49999 + 1 = 2499950001 is the first entry of the last column. The count passed decides
  // whether the repeat in third place is seen.
  const double far[3] = {2499950001.0, 2499950002.0, 2499950001.0};
  EXPECT_EQ(check_fap_pairs(50000, 2, far, wide.data(), buf, sizeof buf), nullptr);
  EXPECT_STREQ(check_fap_pairs(50000, 3, far, wide.data(), buf, sizeof buf),
               "pairs(1) and pairs(3) both name position (1,50000).");
  for (const Case& c : cases) {
    std::vector<int64_t> scratch(c.pairs.size());
    const char* msg =
        check_fap_pairs(3, (int)c.pairs.size(), c.pairs.data(), scratch.data(), buf, sizeof buf);
    if (c.message)
      EXPECT_STREQ(msg, c.message) << c.why;
    else
      EXPECT_EQ(msg, nullptr) << c.why << ": " << msg;
  }
  const double pairs[3] = {4.9, 7, 8.2};
  int idx[3];
  // Truncation comes before the shift to 0-based: 4.9 becomes 4, then 3.
  build_fap_index(3, pairs, idx);
  EXPECT_EQ(idx[0], 3);
  EXPECT_EQ(idx[1], 6);
  EXPECT_EQ(idx[2], 7);
}

TEST(FapSolve, AllocationsDoNotGrowWithIterations) {
  const int n = 5, k = 3;
  const Mat C = random_matrix(n, 17);
  const double pairs[6] = {6, 11, 16, 21, 12, 17};  // (1,2) (1,3) (1,4) (1,5) (2,3) (2,4)
  long counts[2];
  const int iterations[2] = {1, 60};
  for (int t = 0; t < 2; ++t) {
    Mat X((size_t)n * n, 0.0), S((size_t)n * n, 0.0);
    for (int i = 0; i < n; ++i) X[i + n * i] = 1.0;
    std::vector<double> y(n + 6);
    SolverOpts o;
    solver_opts_defaults(&o);
    o.mxitr = iterations[t];
    // A zero tolerance keeps the solve from stopping early, so it runs to mxitr and the two passes
    // differ in length.
    o.ftol = 0.0;
    SolveInfo info;
    // The counters start afresh here, so each pass counts the allocations of its own solve.
    test_host_reset();
    fap_solve(n, 2, 4, k, C.data(), pairs, &o, X.data(), S.data(), y.data(), &info);
    EXPECT_EQ(info.itr, iterations[t]);
    counts[t] = test_host_counts().callocs;
    EXPECT_EQ(test_host_counts().frees, counts[t]);
    for (int i = 2; i < 6; ++i) EXPECT_GE(y[n + i], 0.0);  // inequality rows
  }
  // Without this, equal counts would also hold if the host had counted nothing.
  EXPECT_GT(counts[0], 0);
  EXPECT_EQ(counts[0], counts[1]);
}

}  // namespace
