// Theta operators, edge-list checks and hook-table contracts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "adm/adm.h"
#include "kernel/ozmirel_util.h"
#include "problems/theta/theta.h"
#include "test_host.h"
#include "hook_contract.h"
#include "test_util.h"

namespace {

// Each endpoint is cut to an integer before it is compared with 1..n, and the loop test uses the
// cut values too. With n = 5, 5.999 passes as 5 and 0.5 fails as 0, while (3.2, 3.9) becomes the
// loop (3, 3). NaN and Inf must be refused as well.
TEST(EdgeList, ChecksVertexNumbersAfterTruncation) {
  struct Case {
    const char* why;
    std::vector<double> E;  // column-major (rows)-by-2
    bool ok;
  };
  const Case cases[] = {
      {"plain edges", {1, 2, 2, 3}, true},
      {"fractions truncate into range", {1.9, 4.99, 2.5, 3.2}, true},
      {"reversed pair is an edge", {3, 1}, true},
      {"vertex 0", {0, 1, 2, 2}, false},
      {"0.5 truncates to 0", {0.5, 2}, false},
      {"vertex n+1", {1, 6}, false},
      {"5.999 truncates to 5", {1, 5.999}, true},
      {"negative", {-1, 2}, false},
      {"NaN", {std::nan(""), 2}, false},
      {"Inf", {1, INFINITY}, false},
      {"loop", {2, 2}, false},
      {"loop after truncation", {3.2, 3.9}, false},
  };
  char buf[160];
  for (const Case& c : cases) {
    // Both columns lie end to end, so half the length is the row count: {1, 2, 2, 3} holds the
    // rows (1, 2) and (2, 3).
    const int rows = (int)c.E.size() / 2;
    const char* msg = check_edge_list(5, rows, c.E.data(), buf, sizeof buf);
    EXPECT_EQ(msg == nullptr, c.ok) << c.why << (msg ? msg : "");
  }
  EXPECT_STREQ(check_edge_list(5, 1, std::vector<double>{2, 2}.data(), buf, sizeof buf),
               "E(1,:) = [2 2] is a loop; an edge joins two vertices.");
}

// A repeated edge (in either order, also after truncation) makes two constraint
// rows equal, so A A' is no longer the identity: both rows are named.
TEST(EdgeList, RepeatedEdgeNamesBothRows) {
  struct Case {
    const char* why;
    std::vector<double> E;  // column-major (rows)-by-2
    const char* want;       // null: accepted
    int n = 5;
  };
  const Case cases[] = {
      {"distinct edges", {1, 2, 3, 2, 3, 4}, nullptr},
      // above n = 46 340 the keys (u-1) + n(v-1) outgrow an int: {1,2} and
      // {1,32770} at n = 2^17 agree modulo 2^32
      {"distinct beyond an int", {1, 1, 2, 32770}, nullptr, 131072},
      {"repeated beyond an int", {70000, 1, 100000, 100000, 2, 70000},
       "E(1,:) = [70000 100000] and E(3,:) = [100000 70000] name the same edge {70000,100000}; "
       "list each edge once.", 131072},
      {"same order", {1, 2, 1, 2, 3, 2}, "E(1,:) = [1 2] and E(3,:) = [1 2] name the same edge {1,2}; list each edge once."},
      {"reversed", {1, 2, 2, 2, 3, 1}, "E(1,:) = [1 2] and E(3,:) = [2 1] name the same edge {1,2}; list each edge once."},
      {"after truncation", {3.2, 4.9, 4.9, 3}, "E(1,:) = [3.2 4.9] and E(2,:) = [4.9 3] name the same edge {3,4}; list each edge once."},
      {"three copies: the first two", {2, 3, 1, 1, 4, 1, 4, 2, 2, 5}, "E(1,:) = [2 1] and E(3,:) = [1 2] name the same edge {1,2}; list each edge once."},
  };
  char buf[200];
  for (const Case& c : cases) {
    const int rows = (int)c.E.size() / 2;
    // One 64-bit key per row. For {1,32770} at n = 131072 the key is 131072 * 32769 = 2^32 +
    // 131072; cut to 32 bits it would be 131072, the key of {1,2}, and two distinct edges would be
    // reported as one.
    std::vector<int64_t> scratch(rows);
    // A list must pass the range and loop check first, so a failure below can only concern
    // repeats.
    ASSERT_EQ(check_edge_list(c.n, rows, c.E.data(), buf, sizeof buf), nullptr) << c.why;
    const char* msg = check_edge_repeats(c.n, rows, c.E.data(), scratch.data(), buf, sizeof buf);
    if (c.want)
      EXPECT_STREQ(msg, c.want) << c.why;
    else
      EXPECT_EQ(msg, nullptr) << c.why;
  }
}

// The smaller vertex becomes the row, so every entry falls in the upper triangle: row (3, 1) is
// stored as 0 + 5 * 2 = 10.
TEST(EdgeList, IndexTableOrdersEachPair) {
  const double E[4] = {3, 1, 1, 4};  // rows (3, 1) and (1, 4)
  int idx[2];
  build_edge_index(5, 2, E, idx);
  EXPECT_EQ(idx[0], 0 + 5 * 2);  // (1, 3)
  EXPECT_EQ(idx[1], 0 + 5 * 3);  // (1, 4)
}

TEST(ThetaOperators, ConstantCostAndDuplicates) {
  const int n = 4, m = 3;
  const int idx[2] = {0 + 4 * 1, 0 + 4 * 1};  // one edge listed twice
  double out[3];
  // Edge rows carry a factor sqrt(2) for the two symmetric entries. The last row is the trace over
  // sqrt(n): 4 * -0.2 / 2 = -0.4.
  theta::ComputeAC(n, m, -0.2, out);
  EXPECT_DOUBLE_EQ(out[0], -0.2 * theta::kSqrt2);
  EXPECT_DOUBLE_EQ(out[2], -0.2 * 2.0);
  Mat M(16, 0.0);
  // The first two multipliers aim at the same entry, M[4], and the third belongs to the trace row.
  // Since entries are assigned and not summed, M[4] ends as 3 / sqrt(2), not 4 / sqrt(2).
  const double y[3] = {1.0, 3.0, 2.0};
  theta::ComputeATy(n, m, y, idx, M.data());
  EXPECT_DOUBLE_EQ(M[4], 3.0 / theta::kSqrt2);  // the later row wins
  EXPECT_DOUBLE_EQ(M[5], 1.0);                  // 2 / sqrt(4)
  EXPECT_EQ(M[1], 0.0);                         // lower triangle untouched
}

TEST(HookTables, ThetaContract) {
  const int n = 6;
  // 5-cycle plus a chord on 6 vertices
  const double E[12] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 4};
  int idx[6];
  build_edge_index(n, 6, E, idx);
  ThetaCtx ctx;
  // Seven constraints: six edges and the trace row.
  theta_ctx_init(&ctx, n, 7, idx);
  expect_hook_contract("theta", &kThetaOps, &ctx, n, 7);
}

// Solves for the graph on vertices 1..n and returns its theta value. Edges come as consecutive
// pairs; an empty list is allowed and leaves the trace row as the only constraint.
double theta_of(int n, const std::vector<double>& edges_rowwise) {
  const int nedges = (int)edges_rowwise.size() / 2, m = nedges + 1;
  std::vector<double> E(2 * (size_t)nedges);
  for (int k = 0; k < nedges; ++k) {
    // Turns pairs into columns: {1, 2, 1, 3} becomes {1, 1, 2, 3}.
    E[k] = edges_rowwise[2 * k];
    E[nedges + k] = edges_rowwise[2 * k + 1];
  }
  Mat X((size_t)n * n, 0.0), S((size_t)n * n, 0.0);
  // I/n has trace 1 and zeros at every edge, so the start already meets all constraints.
  for (int i = 0; i < n; ++i) X[i + (size_t)n * i] = 1.0 / n;
  std::vector<double> y(m, 0.0);
  SolverOpts o;
  solver_opts_defaults(&o);
  o.ftol = 1e-7;
  o.max_mu_itr = 10;
  o.mxitr = 5000;
  SolveInfo info;
  theta_solve(n, m, E.data(), &o, X.data(), S.data(), y.data(), &info);
  EXPECT_EQ(info.exit, kExitOptimal);
  // The solve minimizes the negated objective, hence the sign change.
  return -info.pobj;
}

// Known values: sqrt(5) for the 5-cycle, 4 for the Petersen graph, 1 for a complete graph and n
// for a graph without edges. Each tolerance is 1e-5 times the value, looser than the solver's ftol
// of 1e-7.
TEST(ThetaSolve, ClosedFormValues) {
  std::vector<double> petersen = {1, 2, 2, 3, 3, 4, 4, 5, 5, 1, 1, 6, 2, 7,  3, 8, 4,  9, 5,  10,
                                  6, 8, 8, 10, 10, 7, 7, 9, 9, 6};
  std::vector<double> k4 = {1, 2, 1, 3, 1, 4, 2, 3, 2, 4, 3, 4};
  EXPECT_NEAR(theta_of(5, {1, 2, 2, 3, 3, 4, 4, 5, 5, 1}), std::sqrt(5.0), 1e-5 * std::sqrt(5.0));
  EXPECT_NEAR(theta_of(10, petersen), 4.0, 4e-5);
  EXPECT_NEAR(theta_of(4, k4), 1.0, 1e-5);
  EXPECT_NEAR(theta_of(6, {}), 6.0, 6e-5);
}

}  // namespace
