/*
 * Replaces a FAP whose equality pairs leave no strictly feasible X by a smaller one, then carries
 * the small problem's answer back. fap_reduce builds a matrix P with X = P Y P', merging vertices
 * along equality pairs for k = 2 and substituting vertices out of k-cliques otherwise, and forms
 * the small problem in Y. After that problem is solved, fap_lift needs the same Problem and the
 * FapReduction filled here to turn the SolveResult into y, S and X of full size. The cliques and
 * pair numbers recorded on the way down let it rebuild the dual.
 */
#include "fap_reduce.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "../kernel/ozmirel_lapack.h"

namespace {

// "[1 2 3]" of 0-based vertices, 1-based.
std::string vertex_list(const std::vector<int>& K) {
  std::string s = "[";
  for (size_t t = 0; t < K.size(); ++t) s += (t ? " " : "") + std::to_string(K[t] + 1);
  return s + "]";
}

struct Pairs {
  long mE = 0, mI = 0;
  std::vector<int> u, v;  // 0-based, u < v, the equality pairs first
};

// Keeps the listed order, so index t is also the pair's position in p.E and in the pair part of y.
// The ends are not swapped here: u < v holds only if p.E already lists them so.
Pairs pairs_of(const Problem& p) {
  Pairs q;
  q.mE = p.mE;
  q.mI = p.mI;
  for (long t = 0; t < p.nedges; ++t) {
    q.u.push_back((int)p.E[(size_t)t] - 1);
    q.v.push_back((int)p.E[(size_t)(p.nedges + t)] - 1);
  }
  return q;
}

// k = 2: the components of the equality graph with alternating signs, in
// breadth-first order from the lowest vertex, neighbours in increasing order.
bool merge_pairs(int n, const Pairs& q, std::vector<int>* comp, std::vector<double>* sign,
                 int* ncomp, std::string* error) {
  std::vector<std::vector<int>> adj((size_t)n);
  for (long t = 0; t < q.mE; ++t) {
    adj[(size_t)q.u[(size_t)t]].push_back(q.v[(size_t)t]);
    adj[(size_t)q.v[(size_t)t]].push_back(q.u[(size_t)t]);
  }
  for (auto& a : adj) std::sort(a.begin(), a.end());
  comp->assign((size_t)n, -1);
  sign->assign((size_t)n, 0.0);
  *ncomp = 0;
  std::vector<int> queue;
  for (int v0 = 0; v0 < n; ++v0) {
    if ((*comp)[(size_t)v0] >= 0) continue;
    const int c = (*ncomp)++;
    (*comp)[(size_t)v0] = c;
    (*sign)[(size_t)v0] = 1;
    queue.assign(1, v0);
    // The queue grows inside the loop, hence the index. A neighbour already reached must carry the
    // opposite sign: for pairs {1,2}, {1,3}, {2,3}, vertex 1 gets +1, 2 and 3 get -1, and the scan
    // from 2 then fails on 3.
    for (size_t head = 0; head < queue.size(); ++head) {
      const int u = queue[head];
      for (int w : adj[(size_t)u]) {
        if ((*comp)[(size_t)w] < 0) {
          (*comp)[(size_t)w] = c;
          (*sign)[(size_t)w] = -(*sign)[(size_t)u];
          queue.push_back(w);
        } else if ((*sign)[(size_t)w] != -(*sign)[(size_t)u]) {
          *error = "the equality pairs contain an odd cycle through vertices " +
                   std::to_string(u + 1) + " and " + std::to_string(w + 1) +
                   "; with k = 2 no X satisfies them.";
          return false;
        }
      }
    }
  }
  return true;
}

// The first k-clique of A within cand (increasing order), as the front door
// searches it; false when there is none.
bool find_clique(const std::vector<char>& A, int n, int k, const std::vector<int>& cand,
                 std::vector<int>* K) {
  if (k == 0) {
    K->clear();
    return true;
  }
  if ((int)cand.size() < k) return false;
  // Stops when fewer than k candidates remain. Since rest holds only later neighbours of v, each
  // clique is tried once, in increasing order, and K comes out sorted.
  for (size_t t = 0; t + (size_t)k <= cand.size(); ++t) {
    const int v = cand[t];
    std::vector<int> rest;
    for (size_t s = t + 1; s < cand.size(); ++s)
      if (A[(size_t)v + (size_t)n * cand[s]]) rest.push_back(cand[s]);
    std::vector<int> sub;
    if (find_clique(A, n, k - 1, rest, &sub)) {
      K->assign(1, v);
      K->insert(K->end(), sub.begin(), sub.end());
      return true;
    }
  }
  return false;
}

// A live vertex that must differ from every vertex of the k-clique K: k + 1
// vectors with |sum|^2 = (k+1) (1 - k/(k-1)) < 0, no feasible X.
bool check_feasible(const std::vector<char>& eq, int n, const std::vector<char>& alive,
                    const std::vector<int>& K, std::string* error) {
  // For k = 3 the squared length would be 4 (1 - 3/2) = -2. The members of K do not match
  // themselves, because the diagonal of eq is 0 when no pair is a loop.
  for (int w = 0; w < n; ++w) {
    if (!alive[(size_t)w]) continue;
    bool all = true;
    for (int c : K) all = all && eq[(size_t)w + (size_t)n * c];
    if (!all) continue;
    std::vector<int> more = K;
    more.push_back(w);
    std::sort(more.begin(), more.end());
    *error = "vertices " + vertex_list(more) + " must pairwise differ, more than k = " +
             std::to_string(K.size()) + ": no X satisfies the equality pairs.";
    return false;
  }
  return true;
}

// The smallest eigenvalue of the symmetric M (order n, overwritten).
double smallest_eigenvalue(std::vector<double>* M, int n) {
  // The first dsyevd call, with lwork = liwork = -1, only reports the workspace sizes in wq and
  // iw; the second does the work.
  BlasInt N = n, info = 0, lwork = -1, liwork = -1, iw = 0;
  std::vector<double> w((size_t)n);
  double wq = 0;
  lapack::dsyevd("N", "U", &N, M->data(), &N, w.data(), &wq, &lwork, &iw, &liwork, &info);
  lwork = (BlasInt)wq;
  liwork = std::max<BlasInt>(iw, 1);
  std::vector<double> work((size_t)std::max<BlasInt>(lwork, 1));
  std::vector<BlasInt> iwork((size_t)liwork);
  lapack::dsyevd("N", "U", &N, M->data(), &N, w.data(), work.data(), &lwork, iwork.data(), &liwork,
                 &info);
  // Eigenvalues come in ascending order, so w[0] is the smallest. A failed factorisation gives
  // -INFINITY, which can never win the comparison in fap_lift.
  return info == 0 ? w[0] : -INFINITY;
}

// C = A^T B (A: rows x a, B: rows x b, C: a x b), or A B^T with trans_b.
void multiply(const char* ta, const char* tb, int m, int n, int k, const double* A, int lda,
              const double* B, int ldb, double* C) {
  BlasInt M = m, N = n, K = k, LDA = lda, LDB = ldb, LDC = m;
  const double one = 1, zero = 0;
  blas::dgemm(ta, tb, &M, &N, &K, &one, A, &LDA, B, &LDB, &zero, C, &LDC);
}

}  // namespace

// Returns false only when the equality pairs are contradictory, with the reason in *error. A true
// return with red->reduced not set means the problem is to be solved as posed, perhaps with
// red->warning filled.
bool fap_reduce(const Problem& p, FapReduction* red, std::string* error) {
  *red = FapReduction();
  const int n = p.n, k = p.k;
  const size_t N = (size_t)n;
  const Pairs q = pairs_of(p);
  if (q.mE == 0) return true;
  int r = 0;
  std::vector<double>& P = red->P;
  std::vector<int> rE, rI;  // reduced pairs as (u, v) flattened, 0-based
  std::string what;
  if (k == 2) {
    std::vector<double> sign;
    if (!merge_pairs(n, q, &red->component, &sign, &r, error)) return false;
    // Each row of P has a single entry, +1 or -1. With n = 3 and the pair {1,2} the rows are [1
    // 0], [-1 0], [0 1], so x_2 = -x_1. rE and rI stay empty: the small problem has only its
    // diagonal rows.
    P.assign(N * r, 0.0);
    for (int v = 0; v < n; ++v) P[(size_t)v + N * red->component[(size_t)v]] = sign[(size_t)v];
    // With opposite signs at its two ends, each equality pair is a 2-clique with P' 1_K = 0, which
    // is what fap_lift relies on.
    for (long t = 0; t < q.mE; ++t) red->cliques.push_back({q.u[(size_t)t], q.v[(size_t)t]});
    what = std::to_string(n) + " vertices merged into " + std::to_string(r) + " along " +
           std::to_string(q.mE) + " equality pairs";
  } else {
    std::vector<char> eq(N * N, 0);
    for (long t = 0; t < q.mE; ++t) {
      eq[(size_t)q.u[(size_t)t] + N * q.v[(size_t)t]] = 1;
      eq[(size_t)q.v[(size_t)t] + N * q.u[(size_t)t]] = 1;
    }
    std::vector<long> deg(N, 0);  // listed pairs per vertex
    for (size_t t = 0; t < q.u.size(); ++t) {
      ++deg[(size_t)q.u[t]];
      ++deg[(size_t)q.v[t]];
    }
    // Invariant of the elimination: x_i = sum of P(i,w) x_w over the live w. It starts as the
    // identity, and the row of a live vertex stays a unit row.
    P.assign(N * N, 0.0);
    for (size_t i = 0; i < N; ++i) P[i + N * i] = 1;
    std::vector<char> alive(N, 1);
    std::vector<int> queue;
    for (int v = 0; v < n; ++v) queue.push_back(v);
    for (size_t head = 0; head < queue.size(); ++head) {
      const int c = queue[head];
      // deg counts the listed pairs to live vertices, inequality pairs included. Only a vertex
      // whose k - 1 remaining pairs are all equality pairs within one clique may go; any further
      // pair would be a constraint lost by the substitution.
      if (!alive[(size_t)c] || deg[(size_t)c] != k - 1) continue;
      std::vector<int> nb;
      for (int w = 0; w < n; ++w)
        if (eq[(size_t)w + N * c] && alive[(size_t)w]) nb.push_back(w);
      if ((int)nb.size() != k - 1) continue;
      bool clique = true;
      for (size_t a = 0; a < nb.size() && clique; ++a)
        for (size_t b = a + 1; b < nb.size() && clique; ++b)
          clique = eq[(size_t)nb[a] + N * nb[b]] != 0;
      if (!clique) continue;
      std::vector<int> K = nb;
      K.push_back(c);
      std::sort(K.begin(), K.end());
      if (!check_feasible(eq, n, alive, K, error)) return false;
      // x_c = -(sum of the x_w of its neighbours)
      for (int w : nb)
        for (size_t i = 0; i < N; ++i) P[i + N * w] -= P[i + N * c];
      // The substitution runs over all rows because vertices eliminated earlier may be expressed
      // through c. For k = 3 and the clique {1,2,3}, vertex 1 goes first: its row becomes [0 -1
      // -1], and columns 2 and 3 are kept.
      for (size_t i = 0; i < N; ++i) P[i + N * c] = 0;
      alive[(size_t)c] = 0;
      for (int w : nb) --deg[(size_t)w];
      deg[(size_t)c] = 0;
      red->cliques.push_back(K);
      // Losing a pair may bring a neighbour down to k - 1, so the neighbours are looked at again.
      // This ends, since entries are added only when a vertex is eliminated.
      queue.insert(queue.end(), nb.begin(), nb.end());
    }
    std::vector<char> live_eq(N * N, 0);
    std::vector<int> cand;
    for (int v = 0; v < n; ++v) {
      if (!alive[(size_t)v]) continue;
      cand.push_back(v);
      for (int w = 0; w < n; ++w)
        live_eq[(size_t)v + N * w] = eq[(size_t)v + N * w] && alive[(size_t)w];
    }
    std::vector<int> stuck;
    // A k-clique left among the live vertices still forces a singular X, so a partial reduction
    // would not restore strict feasibility. The substitutions made so far are dropped and only the
    // warning is returned.
    if (find_clique(live_eq, n, k, cand, &stuck)) {
      if (!check_feasible(eq, n, alive, stuck, error)) return false;
      red->warning = "vertices " + vertex_list(stuck) + " must pairwise differ (" +
                     std::to_string((long)k * (k - 1) / 2) + " equality pairs among " +
                     std::to_string(k) +
                     " = k vertices): X*1 = 0 on them for every feasible X, so no X is strictly "
                     "feasible and the solve may not converge; every one of them has a listed "
                     "pair outside the group, so none can be substituted (ozmirel.fap_reduce).";
      red->cliques.clear();
      red->P.clear();
      return true;
    }
    if (red->cliques.empty()) {
      red->P.clear();
      return true;
    }
    std::vector<int> renum(N, -1);
    for (int v = 0; v < n; ++v)
      if (alive[(size_t)v]) {
        renum[(size_t)v] = (int)red->keep.size();
        red->keep.push_back(v);
      }
    r = (int)red->keep.size();
    // the kept columns of P, in order
    std::vector<double> kept(N * r);
    for (int a = 0; a < r; ++a)
      std::copy(P.begin() + (long)N * red->keep[(size_t)a],
                P.begin() + (long)N * (red->keep[(size_t)a] + 1), kept.begin() + (long)N * a);
    P.swap(kept);
    for (long t = 0; t < q.mE + q.mI; ++t) {
      const int u = q.u[(size_t)t], v = q.v[(size_t)t];
      // A pair with an eliminated end was an equality pair of a substituted clique and follows
      // from the others. In the example above, x_1 = -(x_2 + x_3) gives x_1'x_2 = -(1 - 1/2) =
      // -1/2.
      if (!alive[(size_t)u] || !alive[(size_t)v]) continue;
      (t < q.mE ? rE : rI).push_back(renum[(size_t)u]);
      (t < q.mE ? rE : rI).push_back(renum[(size_t)v]);
      // Entry t here is the original number of the small problem's pair t, equality pairs first;
      // fap_lift uses it to put the multipliers back.
      red->kept_pairs.push_back(t);
    }
    what = std::to_string(n - r) + " vertices eliminated by " +
           std::to_string(red->cliques.size()) + " equality " + std::to_string(k) + "-cliques";
  }
  // the reduced FAP: cost P'CP, the pairs kept, the identity start
  Problem& s = red->small;
  s.family = "fap";
  s.n = r;
  s.k = k;
  s.mE = (int)(rE.size() / 2);
  s.mI = (int)(rI.size() / 2);
  s.nedges = (long)s.mE + s.mI;
  s.E.assign(2 * (size_t)s.nedges, 0.0);
  std::vector<int> all = rE;
  all.insert(all.end(), rI.begin(), rI.end());
  for (long t = 0; t < s.nedges; ++t) {
    s.E[(size_t)t] = all[2 * (size_t)t] + 1;
    s.E[(size_t)(s.nedges + t)] = all[2 * (size_t)t + 1] + 1;
  }
  std::vector<double> CP(N * r);
  multiply("N", "N", n, r, n, p.C.data(), n, P.data(), n, CP.data());
  s.C.assign((size_t)r * r, 0.0);
  multiply("T", "N", r, r, n, P.data(), n, CP.data(), n, s.C.data());
  // Rounding can leave the two triangles of P'CP slightly different; averaging makes them
  // identical.
  for (int a = 0; a < r; ++a)
    for (int b = a + 1; b < r; ++b) {
      const double m = (s.C[(size_t)a + (size_t)r * b] + s.C[(size_t)b + (size_t)r * a]) / 2;
      s.C[(size_t)a + (size_t)r * b] = s.C[(size_t)b + (size_t)r * a] = m;
    }
  s.X0.assign((size_t)r * r, 0.0);
  for (int a = 0; a < r; ++a) s.X0[(size_t)a + (size_t)r * a] = 1;
  // Y(a,b) lies in [-1, 1]: the rounding of P'CP moves <P'CP, Y> by at most
  // (2n + 4) eps 1'|P|'|C||P|1
  std::vector<double> rowsum(N, 0.0);
  for (int a = 0; a < r; ++a)
    for (size_t i = 0; i < N; ++i) rowsum[i] += std::fabs(P[i + N * a]);
  double total = 0;
  for (size_t j = 0; j < N; ++j)
    for (size_t i = 0; i < N; ++i) total += rowsum[i] * std::fabs(p.C[i + N * j]) * rowsum[j];
  red->slack = (2.0 * n + 4) * DBL_EPSILON * total;
  red->reduced = true;
  red->note = "no strictly feasible X: " + what + "; solving the reduced problem of order " +
              std::to_string(r);
  return true;
}

void fap_lift(const Problem& p, const FapReduction& red, SolveResult* res) {
  const int n = p.n, r = red.small.n;
  const size_t N = (size_t)n;
  const long mE = p.mE, m = problem_rows(p);
  const std::vector<double>& yr = res->y;
  std::vector<double> y((size_t)m, 0.0);
  if (p.k == 2) {
    // The multiplier of a merged vertex is shared equally, so the sum over the component, and with
    // it b'y, is unchanged: -6 over three vertices gives -2 each.
    std::vector<double> size((size_t)r, 0.0);
    for (int v = 0; v < n; ++v) size[(size_t)red.component[(size_t)v]] += 1;
    for (int v = 0; v < n; ++v) {
      const int c = red.component[(size_t)v];
      y[(size_t)v] = yr[(size_t)c] / size[(size_t)c];
    }
  } else {
    // Eliminated vertices and dropped pairs keep multiplier 0 until the clique shift below.
    for (int a = 0; a < r; ++a) y[(size_t)red.keep[(size_t)a]] = yr[(size_t)a];
    for (size_t t = 0; t < red.kept_pairs.size(); ++t)
      y[N + (size_t)red.kept_pairs[t]] = yr[(size_t)r + t];
  }
  // t 1_K 1_K' added to S for every substituted clique K: -t on the diagonal
  // of K and -2t on its pairs leaves b'y unchanged (P' 1_K = 0)
  std::unordered_map<long long, long> row_of;
  // Keys are u + n v with 0-based u < v. The cliques are stored in increasing order, so K[a], K[b]
  // with a < b finds its row; a reversed pair in p.E would miss and silently read row 0.
  for (long t = 0; t < mE; ++t)
    row_of[(long long)(p.E[(size_t)t] - 1) + (long long)N * (long long)(p.E[(size_t)(p.nedges + t)] - 1)] = t;
  std::vector<double> dy((size_t)m, 0.0);
  for (const std::vector<int>& K : red.cliques) {
    // For k = 3 the diagonal contributes -3 to b'y and the three pairs 3 * (-2) * (-1/2) = +3.
    // Cliques that share vertices add up.
    for (int c : K) dy[(size_t)c] -= 1;
    for (size_t a = 0; a < K.size(); ++a)
      for (size_t b = a + 1; b < K.size(); ++b)
        dy[N + (size_t)row_of[(long long)K[a] + (long long)N * K[b]]] -= 2;
  }
  double fro = 0;
  for (double c : p.C) fro += c * c;
  const double scale = 1 + std::sqrt(fro);
  // S = C - Diag(y(1:n)) - the listed pairs' y/2 on both triangles
  auto slack_of = [&](const std::vector<double>& yy, std::vector<double>* S) {
    *S = p.C;
    for (size_t i = 0; i < N; ++i) (*S)[i + N * i] -= yy[i];
    for (long t = 0; t < p.nedges; ++t) {
      const size_t u = (size_t)p.E[(size_t)t] - 1, v = (size_t)p.E[(size_t)(p.nedges + t)] - 1;
      (*S)[u + N * v] -= yy[N + (size_t)t] / 2;
      (*S)[v + N * u] -= yy[N + (size_t)t] / 2;
    }
  };
  double best = -INFINITY;
  std::vector<double> ybest = y, yt((size_t)m), S, work;
  // Tries t = scale * 1, 1e2, ..., 1e10 and keeps the one with the largest smallest eigenvalue of
  // S. A larger t lifts S along the cliques but costs digits in the sums. If no eigenvalue is
  // obtained, the unshifted y stays.
  for (int e = 0; e <= 10; e += 2) {
    const double t = scale * std::pow(10.0, e);
    for (size_t i = 0; i < (size_t)m; ++i) yt[i] = y[i] + t * dy[i];
    slack_of(yt, &work);
    const double low = smallest_eigenvalue(&work, n);
    if (low > best) {
      best = low;
      ybest = yt;
    }
  }
  // S is formed again because smallest_eigenvalue overwrites its matrix.
  slack_of(ybest, &res->S);
  res->y = ybest;
  // X = P Y P' is formed only if the result holds a matrix of the reduced order; otherwise X is
  // left empty.
  if (res->X.size() == (size_t)r * r) {
    std::vector<double> PY(N * r), X(N * N);
    multiply("N", "N", n, r, r, red.P.data(), n, res->X.data(), r, PY.data());
    multiply("N", "T", n, n, r, PY.data(), n, red.P.data(), n, X.data());
    for (size_t j = 0; j < N; ++j)
      for (size_t i = j + 1; i < N; ++i) {
        const double v = (X[i + N * j] + X[j + N * i]) / 2;
        X[i + N * j] = X[j + N * i] = v;
      }
    res->X.swap(X);
  } else {
    res->X.clear();
  }
  res->Z.clear();
  // The bound was computed for the rounded P'CP; taking off the slack keeps it below the cost with
  // the exact product.
  if (res->info.has_bound) res->info.bound -= red.slack;
}
