// The solver program's reduction of a FAP without a strictly feasible X: the
// reduced problem of each shape, the refusals, and the map back X = P Y P'.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solve/fap_reduce.h"

namespace {

// A FAP of order n with the equality pairs Ep and inequality pairs Ip
// (1-based, u < v) and cost C (n*n column-major).
Problem fap_problem(int n, int k, const std::vector<std::pair<int, int>>& Ep,
                    const std::vector<std::pair<int, int>>& Ip, const std::vector<double>& C) {
  Problem p;
  p.family = "fap";
  p.n = n;
  p.k = k;
  p.mE = (int)Ep.size();
  p.mI = (int)Ip.size();
  p.nedges = p.mE + p.mI;
  std::vector<std::pair<int, int>> all = Ep;
  all.insert(all.end(), Ip.begin(), Ip.end());
  p.E.assign(2 * all.size(), 0.0);
  for (size_t t = 0; t < all.size(); ++t) {
    p.E[t] = all[t].first;
    p.E[all.size() + t] = all[t].second;
  }
  p.C = C;
  p.X0.assign((size_t)n * n, 0.0);
  for (int i = 0; i < n; ++i) p.X0[(size_t)i * (n + 1)] = 1;
  return p;
}

std::vector<double> cost4() {
  return {0, 1, 2, 3, 1, 0, 4, 5, 2, 4, 0, 6, 3, 5, 6, 0};
}

}  // namespace

// k = 2: x2 = -x1 and x4 = -x3, one vertex per component, the inequality
// pair dropped; the map back gives X = P Y P' and the dropped pair's y = 0.
TEST(FapReduce, KTwoMergesComponentsWithSigns) {
  const Problem p = fap_problem(4, 2, {{1, 2}, {3, 4}}, {{1, 3}}, cost4());
  FapReduction red;
  std::string error;
  ASSERT_TRUE(fap_reduce(p, &red, &error)) << error;
  ASSERT_TRUE(red.reduced);
  EXPECT_EQ(red.small.n, 2);
  EXPECT_EQ(red.small.nedges, 0);
  EXPECT_EQ(red.note,
            "no strictly feasible X: 4 vertices merged into 2 along 2 equality pairs; solving the "
            "reduced problem of order 2");
  // P = [1 0; -1 0; 0 1; 0 -1]: P'CP = [-2 (2-3-4+5); . -12]
  EXPECT_DOUBLE_EQ(red.small.C[0], -2.0);
  EXPECT_DOUBLE_EQ(red.small.C[1], 0.0);
  EXPECT_DOUBLE_EQ(red.small.C[3], -12.0);
  SolveResult r;
  const double s = 0.25;
  r.X = {1, s, s, 1};
  r.y = {-1, -6};
  r.info.has_bound = 1;
  r.info.bound = -14;
  fap_lift(p, red, &r);
  const double P[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const double Y[2][2] = {{1, s}, {s, 1}};
  ASSERT_EQ(r.X.size(), 16u);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double want = 0;
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) want += P[i][a] * Y[a][b] * P[j][b];
      EXPECT_NEAR(r.X[(size_t)i + 4 * j], want, 1e-15) << i << "," << j;
    }
  ASSERT_EQ(r.y.size(), 7u);
  EXPECT_EQ(r.y[6], 0.0);  // the dropped inequality
  EXPECT_LT(r.info.bound, -14.0);
  EXPECT_GT(r.info.bound, -14.0 - 1e-10);
  // S = C - A'(y) on the listed positions, exactly
  ASSERT_EQ(r.S.size(), 16u);
  EXPECT_DOUBLE_EQ(r.S[0], p.C[0] - r.y[0]);
  EXPECT_DOUBLE_EQ(r.S[0 + 4 * 1], p.C[4] - r.y[4] / 2);
  EXPECT_DOUBLE_EQ(r.S[1 + 4 * 2], p.C[1 + 4 * 2]);
}

// k = 3: vertex 1 of the triangle 1, 2, 3 has no other pair and goes;
// the pair (2,3) stays, renumbered (1,2).
TEST(FapReduce, KThreeEliminatesAFreeVertexOfATriangle) {
  const Problem p = fap_problem(4, 3, {{1, 2}, {1, 3}, {2, 3}}, {{3, 4}}, cost4());
  FapReduction red;
  std::string error;
  ASSERT_TRUE(fap_reduce(p, &red, &error)) << error;
  ASSERT_TRUE(red.reduced);
  EXPECT_EQ(red.small.n, 3);
  EXPECT_EQ(red.small.mE, 1);
  EXPECT_EQ(red.small.mI, 1);
  EXPECT_EQ(red.small.E, (std::vector<double>{1, 2, 2, 3}));
  EXPECT_EQ(red.keep, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(red.note,
            "no strictly feasible X: 1 vertices eliminated by 1 equality 3-cliques; solving the "
            "reduced problem of order 3");
}

struct Refusal {
  const char* why;
  int n, k;
  std::vector<std::pair<int, int>> Ep, Ip;
  const char* error;    // "" when it is not refused
  const char* warning;  // the start of the warning, "" for none
};

TEST(FapReduce, RefusesWhatNoXSatisfiesAndWarnsWhatItCannotSubstitute) {
  const Refusal cases[] = {
      {"odd cycle at k = 2", 3, 2, {{1, 2}, {2, 3}, {1, 3}}, {},
       "the equality pairs contain an odd cycle through vertices 2 and 3; with k = 2 no X "
       "satisfies them.", ""},
      {"K4 at k = 3", 4, 3, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}, {},
       "vertices [1 2 3 4] must pairwise differ, more than k = 3: no X satisfies the equality "
       "pairs.", ""},
      {"a triangle every vertex of which has an outside pair", 4, 3, {{1, 2}, {1, 3}, {2, 3}},
       {{1, 4}, {2, 4}, {3, 4}}, "", "vertices [1 2 3] must pairwise differ (3 equality pairs"},
      {"no clique of k", 4, 3, {{1, 2}, {2, 3}, {3, 4}, {1, 4}}, {}, "", ""},
      {"no equality pair", 3, 2, {}, {{1, 2}}, "", ""},
  };
  for (const Refusal& c : cases) {
    const Problem p = fap_problem(c.n, c.k, c.Ep, c.Ip, std::vector<double>((size_t)c.n * c.n, 1.0));
    FapReduction red;
    std::string error;
    const bool ok = fap_reduce(p, &red, &error);
    EXPECT_EQ(ok, *c.error == 0) << c.why;
    if (!ok) {
      EXPECT_EQ(error, c.error) << c.why;
      continue;
    }
    EXPECT_FALSE(red.reduced) << c.why;
    EXPECT_EQ(red.warning.substr(0, std::string(c.warning).size()), c.warning) << c.why;
    EXPECT_EQ(red.warning.empty(), *c.warning == 0) << c.why;
  }
}
