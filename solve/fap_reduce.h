// The FAP relaxations without a strictly feasible X, as the front door
// reduces them (ozmirel.fap_reduce): k vertices that must pairwise differ
// (with k = 2 any equality pair) force X*1_K = 0, so no feasible X is
// positive definite and a first-order solve does not converge. Where the
// forced relations can be substituted, X = P*Y*P' with a smaller FAP in Y of
// the same optimal value that has a strictly feasible point:
//   k = 2   the equality graph is 2-coloured with signs s (an odd cycle: no X
//           is feasible), each component becomes one vertex (P(v, c) = s_v),
//           the inequality pairs are dropped (X(u,v) >= -1 always holds)
//   k >= 3  a vertex c of an equality k-clique whose listed pairs all lie in
//           the clique is eliminated by x_c = -(sum of the others), while
//           there is one; a k-clique none of whose vertices is free in this
//           sense leaves the problem as it is (a warning says so); a
//           (k+1)-clique of equality pairs admits no X at all (an error)
// The solve of the reduced problem is mapped back by fap_lift: X = P Y P',
// y and S = C - A'(y) on the original pairs, the bound less the rounding of
// P'CP. The same steps, in the same order, as the front door's, so that
// both solve the same problem from the same file.
#ifndef OZMIREL_SOLVE_FAP_REDUCE_H
#define OZMIREL_SOLVE_FAP_REDUCE_H

#include <string>
#include <vector>

#include "problem.h"

struct FapReduction {
  bool reduced = false;
  Problem small;                          // the reduced FAP, when reduced
  std::vector<double> P;                  // n x small.n, column-major: X = P Y P'
  std::vector<std::vector<int>> cliques;  // the substituted cliques, 0-based, sorted
  std::vector<int> component;             // k = 2: the reduced vertex of each vertex
  std::vector<int> keep;                  // k >= 3: the vertices kept, in order
  std::vector<long> kept_pairs;           // k >= 3: the original row of each reduced pair
  double slack = 0;                       // the rounding of P'CP on <P'CP, Y>
  std::string note;                       // what was reduced, for a line of output
  std::string warning;                    // a clique that could not be substituted
};

// Reduces the checked FAP p (pairs u < v, the equality pairs first). False
// with *error set when no X satisfies the equality pairs.
bool fap_reduce(const Problem& p, FapReduction* red, std::string* error);

// Maps the result of the reduced problem (red.small) back to p: y, X (when
// held), S (from C and y), the bound.
void fap_lift(const Problem& p, const FapReduction& red, SolveResult* r);

#endif
