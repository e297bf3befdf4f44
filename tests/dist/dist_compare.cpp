// The distributed solve against the one-process core on the same data and
// options: the same pobj, dobj, X and y to 1e-8 relative and the same exit,
// the iteration counts printed where they differ; and, from outside the
// code, the closed forms theta(C5) = sqrt5, theta(Petersen) = 4 and a brute
// force BIQ optimum the relaxation must not exceed.
//
//   mpirun -np P dist_compare [--block nb] [--record] [--case name]
//   mpirun -np P dist_compare --refuse   (Anderson at rho 1.6 ends the call)
//
// Exit status 0 when every case agrees (rank 0 compares).
#include <mpi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adm/solver_opts.h"
#include "dist/dist_solve.h"
#include "problems/biq/biq.h"
#include "problems/fap/fap.h"
#include "problems/maxcut/maxcut.h"
#include "problems/theta/theta.h"
#include "problems/thetaplus/thetaplus.h"
#include "solve/problem.h"
#include "tests/dist/dist_graphs.h"

namespace {

Problem cycle(int n) {
  std::vector<std::pair<int, int>> e;
  for (int i = 1; i <= n; ++i) e.push_back({i, i % n + 1});
  return graph(n, e);
}

Problem petersen() {
  std::vector<std::pair<int, int>> e;
  for (int i = 0; i < 5; ++i) {
    e.push_back({i + 1, (i + 1) % 5 + 1});            // outer cycle
    e.push_back({i + 6, (i + 2) % 5 + 6});            // inner pentagram
    e.push_back({i + 1, i + 6});                      // spokes
  }
  return graph(10, e);
}

// The same graph for another family.
Problem as_family(Problem p, const char* family) {
  p.family = family;
  return p;
}

// Max-cut weights (n*n, symmetric, zero diagonal) of a graph: 1 on its edges,
// or random integers in 1..9 when weighted.
Problem cut_weights(const Problem& g, bool weighted, unsigned long long seed) {
  Lcg r{seed};
  Problem p;
  p.family = "maxcut";
  p.n = g.n;
  p.C.assign((size_t)g.n * g.n, 0.0);
  for (long k = 0; k < g.nedges; ++k) {
    const int u = (int)g.E[k] - 1, v = (int)g.E[g.nedges + k] - 1;
    const double w = weighted ? 1 + std::floor(9 * r.uniform()) : 1.0;
    p.C[u + (size_t)g.n * v] = w;
    p.C[v + (size_t)g.n * u] = w;
  }
  return p;
}

// A feasible FAP on n vertices (n even) with k colours: equalities on the
// pairs (2t, 2t + 1), which a colouring meets by giving each pair two colours,
// inequalities on the positions (i, j), i < j, of a fixed-seed G(n, 0.4)
// besides; integer costs in 0..9 on all of them, 0 elsewhere.
Problem random_fap(int n, int k, unsigned long long seed) {
  Lcg g{seed};
  Problem p;
  p.family = "fap";
  p.n = n;
  p.k = k;
  p.C.assign((size_t)n * n, 0.0);
  std::vector<double> u, v;  // the pairs, 1-based, as the solver program holds them
  auto list = [&](int i, int j) {
    u.push_back(i + 1.0);
    v.push_back(j + 1.0);
    const double c = std::floor(10 * g.uniform());
    p.C[i + (size_t)n * j] = c;
    p.C[j + (size_t)n * i] = c;
  };
  for (int t = 0; 2 * t + 1 < n; ++t) list(2 * t, 2 * t + 1);
  p.mE = (int)u.size();
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < j; ++i)
      if (!(i % 2 == 0 && j == i + 1) && g.uniform() < 0.4) list(i, j);
  p.mI = (int)u.size() - p.mE;
  p.E = u;
  p.E.insert(p.E.end(), v.begin(), v.end());
  p.nedges = (long)u.size();
  return p;
}

// A BIQ of order n (n - 1 binary variables): integer costs in -10..10, symmetric.
Problem random_biq(int n, unsigned long long seed) {
  Lcg g{seed};
  Problem p;
  p.family = "biq";
  p.n = n;
  p.C.assign((size_t)n * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const double c = std::floor(21 * g.uniform()) - 10;
      p.C[i + (size_t)n * j] = c;
      p.C[j + (size_t)n * i] = c;
    }
  return p;
}

// min over x in {0,1}^(n-1) of <C, [x x', x; x', 1]>.
double biq_brute_force(const Problem& p) {
  const int n = p.n, v = n - 1;
  const double* C = p.C.data();
  double best = HUGE_VAL;
  for (long bits = 0; bits < (1L << v); ++bits) {
    double s = C[(n - 1) + (size_t)n * (n - 1)];
    for (int i = 0; i < v; ++i) {
      if (!(bits >> i & 1)) continue;
      s += 2 * C[i + (size_t)n * (n - 1)] + C[i + (size_t)n * i];
      for (int j = i + 1; j < v; ++j)
        if (bits >> j & 1) s += 2 * C[i + (size_t)n * j];
    }
    if (s < best) best = s;
  }
  return best;
}

// The recommended option set of the family with the plain iteration
// (accel 0) and no bound test.
SolverOpts options(const Problem& p, int record) {
  SolverOpts o;
  solver_opts_defaults(&o);
  o.record = record;
  o.mxitr = 50000;
  // family.txt's max_mu_itr and rmu
  o.max_mu_itr = 10;
  o.rmu = 0.5;
  if (p.family == "theta") o.max_mu_itr = 50;
  if (p.family == "thetaplus") o.rmu = 0.7;
  if (p.family == "biq") {
    o.max_mu_itr = 200;
    o.rmu = 0.3;
  }
  o.mu = 1;
  o.mu_min = 1e-4;
  o.mu_max = 1e4;
  o.ftol = 1e-6;
  o.rho = 1;
  o.max_itr_stag_lev1 = o.max_itr_stag_lev2 = o.max_itr_stag_lev3 = 5000;
  o.mu_settle = 4;
  return o;
}

struct Case {
  const char* name;
  Problem p;
  double closed_form;  // -pobj in closed form (theta, theta-plus, max-cut), or NaN
  bool brute_force;    // BIQ: the relaxation bounds the brute-force optimum
  // the exit both solves must reach, under these limits
  SolveExit exit = kExitOptimal;
  int mxitr = 50000;
  double max_time = HUGE_VAL;
  int accel = 0;  // 1: Anderson acceleration, as the recommended sets have it
  double bound_tol = 0;  // > 0: with the certified bound (option bound 1 too)
  // Accelerated families with Z: Anderson's choices turn on rounding there, so
  // that even the one-process full and partial routes (both exact to rounding)
  // differ (theta-plus on G(40,0.3): 893 and 822 iterations); the values then
  // agree to about ftol, X to 1e-3, and y (not unique) is not compared.
  bool loose = false;
  int mu_fit = 0;  // > 0: mu fitted to |S|/|X| from that iteration (theta's set: 20)
  bool probe = false;  // the rows probed through compute_ATy, as a family whose rows read several entries
};

// One-process solve from the front door's standard start.
SolveResult serial_solve(const Problem& p, SolverOpts* o) {
  const int n = p.n;
  SolveResult r;
  std::vector<double> X((size_t)n * n, 0.0), S((size_t)n * n, 0.0);
  std::vector<double> Z((size_t)n * n, 0.0);
  const bool graph = p.family == "theta" || p.family == "thetaplus";
  for (int i = 0; i < n; ++i) X[i + (size_t)n * i] = graph ? 1.0 / n : 1.0;
  const int m = graph ? (int)p.nedges + 1 : p.family == "fap" ? n + p.mE + p.mI : n;
  r.y.assign(m, 0.0);
  if (p.family == "theta")
    theta_solve(n, m, p.E.data(), o, X.data(), S.data(), r.y.data(), &r.info);
  else if (p.family == "thetaplus")
    thetaplus_solve(n, m, p.E.data(), o, X.data(), S.data(), r.y.data(), Z.data(), &r.info);
  else if (p.family == "biq")
    biq_solve(n, p.C.data(), o, X.data(), S.data(), r.y.data(), Z.data(), &r.info);
  else if (p.family == "fap") {
    std::vector<double> linear(p.nedges);  // the plug-in's 1-based linear indices
    for (long t = 0; t < p.nedges; ++t) linear[t] = p.E[t] + (double)n * (p.E[p.nedges + t] - 1);
    fap_solve(n, p.mE, p.mI, p.k, p.C.data(), linear.data(), o, X.data(), S.data(), r.y.data(),
              &r.info);
  }
  else
    maxcut_solve(n, p.C.data(), o, X.data(), S.data(), r.y.data(), &r.info);
  r.X = X;
  return r;
}

double max_rel_diff(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0, s = 1;
  for (size_t i = 0; i < b.size(); ++i) {
    d = std::fmax(d, std::fabs(a[i] - b[i]));
    s = std::fmax(s, std::fabs(b[i]));
  }
  return d / s;
}

double rel_diff(double a, double b) { return std::fabs(a - b) / std::fmax(1.0, std::fabs(b)); }

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0, size = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  int block = 64, record = 0;
  bool refuse = false;
  const char* only = nullptr;
  for (int a = 1; a < argc; ++a) {
    if (!std::strcmp(argv[a], "--block") && a + 1 < argc) block = std::atoi(argv[++a]);
    else if (!std::strcmp(argv[a], "--record")) record = 1;
    else if (!std::strcmp(argv[a], "--case") && a + 1 < argc) only = argv[++a];
    else if (!std::strcmp(argv[a], "--refuse")) refuse = true;
  }

  if (refuse) {
    Problem p = cycle(5);
    SolverOpts o = options(p, 0);
    o.accel = 1;
    o.rho = 1.6;
    SolveResult r;
    dist_solve_blocks(p, &o, block, false, &r);  // does not return
    MPI_Finalize();
    return 0;
  }

  std::vector<Case> cases;
  cases.push_back({"C5", cycle(5), std::sqrt(5.0), false});
  cases.push_back({"Petersen", petersen(), 4.0, false});
  cases.push_back({"G(40,0.3)", random_graph(40, 0.3, 40), NAN, false});
  // no edge row at all, and edge rows only besides the trace
  cases.push_back({"empty 7", graph(7, {}), 7.0, false});
  cases.push_back({"K6", random_graph(6, 1.0, 6), 1.0, false});
  cases.push_back({"BIQ(22)", random_biq(22, 22), NAN, true});
  cases.push_back({"BIQ(30)", random_biq(30, 30), NAN, false});
  cases.push_back({"plus C5", as_family(cycle(5), "thetaplus"), std::sqrt(5.0), false});
  cases.push_back({"plus Pet.", as_family(petersen(), "thetaplus"), 4.0, false});
  cases.push_back({"plus G40", as_family(random_graph(40, 0.3, 41), "thetaplus"), NAN, false});
  // max-cut of C5: (25 + 5 sqrt5) / 8 (Goemans-Williamson's odd-cycle value)
  cases.push_back({"cut C5", cut_weights(cycle(5), false, 0), (25 + 5 * std::sqrt(5.0)) / 8, false});
  cases.push_back({"cut G33", cut_weights(random_graph(33, 0.3, 33), true, 33), NAN, false});
  cases.push_back({"FAP(24,4)", random_fap(24, 4, 24), NAN, false});
  // the other stops: the iteration limit mid-way (BIQ counts from 1), the clock
  cases.push_back({"BIQ limit", random_biq(30, 30), NAN, false, kExitMaxIter, 40});
  cases.push_back(
      {"G40 clock", random_graph(40, 0.3, 40), NAN, false, kExitTimeLimit, 50000, 0.0});
  // Anderson acceleration (rho 1), with Z's a = A(Z) in the state for theta-plus and BIQ
  const double inf = HUGE_VAL;
  cases.push_back({"acc Pet.", petersen(), 4.0, false, kExitOptimal, 50000, inf, 1});
  cases.push_back({"acc G40", random_graph(40, 0.3, 40), NAN, false, kExitOptimal, 50000, inf, 1});
  cases.push_back({"acc +G40", as_family(random_graph(40, 0.3, 41), "thetaplus"), NAN, false,
                   kExitOptimal, 50000, inf, 1, 0, true});
  cases.push_back(
      {"acc BIQ30", random_biq(30, 30), NAN, false, kExitOptimal, 50000, inf, 1, 0, true});
  cases.push_back({"acc cut33", cut_weights(random_graph(33, 0.3, 33), true, 33), NAN, false,
                   kExitOptimal, 50000, inf, 1});
  // the certified bound and bound_tol of the recommended sets (ftol, 5 ftol)
  cases.push_back({"bnd G40", random_graph(40, 0.3, 40), NAN, false, kExitOptimal, 50000, inf, 1,
                   1e-6});
  cases.push_back({"bnd +G40", as_family(random_graph(40, 0.3, 41), "thetaplus"), NAN, false,
                   kExitOptimal, 50000, inf, 0, 1e-6});
  cases.push_back({"bnd BIQ22", random_biq(22, 22), NAN, true, kExitOptimal, 50000, inf, 0, 5e-6});
  cases.push_back({"bnd FAP", random_fap(24, 4, 24), NAN, false, kExitOptimal, 50000, inf, 1,
                   5e-6});
  cases.push_back({"bnd cut33", cut_weights(random_graph(33, 0.3, 33), true, 33), NAN, false,
                   kExitOptimal, 50000, inf, 1, 5e-6});
  // mu fitted once on a dense graph (from 1 to 3.1 at iteration 24)
  // max-cut's one-entry rows read as a new family's rows that read several
  // entries are: probed through compute_ATy, summed over the ranks
  cases.push_back({"probe C5", cut_weights(cycle(5), false, 0), (25 + 5 * std::sqrt(5.0)) / 8, false,
                   kExitOptimal, 50000, inf, 0, 0, false, 0, true});
  cases.push_back({"probe G33", cut_weights(random_graph(33, 0.3, 33), true, 33), NAN, false,
                   kExitOptimal, 50000, inf, 1, 0, false, 0, true});
  cases.push_back({"fit G50", random_graph(50, 0.5, 50), NAN, false, kExitOptimal, 50000, inf, 0,
                   0, false, 20});

  // The one-process solve twice: by the full route (proj 1, dsyevd), whose
  // projection is exact to rounding as pdsyevr's is, so the iterates agree
  // to rounding; and by the windowed route (proj 0), whose dsyevx stops
  // refining eigenvalues at the absolute tolerance 1e-8, so the values agree
  // to about that (under acceleration, whose choices those differences move,
  // to about ftol, in other iteration counts).
  int failed = 0;
  if (rank == 0)
    std::printf("%d ranks, block %d; differences from the one-process full route (d) and windowed "
                "route (w)\n%-10s %4s %5s  %11s %11s  %-9s %8s %8s %8s %8s %8s\n",
                size, block, "case", "n", "itr", "pobj", "dobj", "exit", "d pobj", "d dobj",
                "d X", "d y", "w value");
  for (Case& c : cases) {
    if (only && std::strcmp(only, c.name)) continue;
    SolverOpts od = options(c.p, record), full = options(c.p, 0), window = options(c.p, 0);
    for (SolverOpts* o : {&od, &full, &window}) {
      o->mxitr = c.mxitr;
      o->max_time = c.max_time;
      o->accel = c.accel;
      o->bound = c.bound_tol > 0;
      o->bound_tol = c.bound_tol;
      o->mu_fit = c.mu_fit;
    }
    SolveResult d;
    dist_solve_blocks(c.p, &od, block, true, &d, c.probe);
    if (rank != 0) continue;
    full.proj = 1;
    window.proj = 0;
    const SolveResult s = serial_solve(c.p, &full), w = serial_solve(c.p, &window);
    const double dp = rel_diff(d.info.pobj, s.info.pobj), dd = rel_diff(d.info.dobj, s.info.dobj);
    const double dx = max_rel_diff(d.X, s.X), dy = max_rel_diff(d.y, s.y);
    const double tol = c.loose ? 1e-5 : 1e-8;
    const double dw = std::fmax(rel_diff(d.info.pobj, w.info.pobj), rel_diff(d.info.dobj, w.info.dobj));
    bool ok = d.info.exit == c.exit && d.info.exit == s.info.exit &&
              d.info.exit == w.info.exit && dp <= tol && dd <= tol && dx <= (c.loose ? 1e-3 : tol) &&
              (c.loose || dy <= tol) &&
              dw <= (c.accel ? 1e-5 : 1e-7);
    if (c.mxitr != 50000 || c.max_time == 0) ok = ok && d.info.itr == s.info.itr;
    if (c.bound_tol > 0)
      ok = ok && d.info.has_bound && d.info.has_bound_met && d.info.bound_met == s.info.bound_met &&
           rel_diff(d.info.bound, s.info.bound) <= 1e-8 && d.info.bound <= d.info.dobj + 1e-12;
    if (!std::isnan(c.closed_form))
      ok = ok && std::fabs(-d.info.pobj - c.closed_form) <= 1e-5 * c.closed_form;
    if (c.brute_force) ok = ok && d.info.dobj <= biq_brute_force(c.p) + 1e-6;
    std::printf("%-10s %4d %5d  %+.4e %+.4e  %-9s %8.1e %8.1e %8.1e %8.1e %8.1e  %s", c.name,
                c.p.n, d.info.itr, d.info.pobj, d.info.dobj, solve_exit_text(d.info.exit), dp, dd,
                dx, dy, dw, ok ? "ok" : "FAILED");
    if (d.info.itr != s.info.itr) std::printf("  (full route: %d iterations)", s.info.itr);
    if (d.info.itr != w.info.itr) std::printf("  (windowed route: %d iterations)", w.info.itr);
    std::printf("\n");
    if (!ok) ++failed;
  }
  // Under newton 1 a small problem is solved on rank 0 by the one-process
  // solve with its Newton phase (dist_solve; dist_solve_blocks always runs
  // the distributed iteration): the one-process iterates bit for bit, and
  // info and y on every rank.
  if (!only || !std::strcmp(only, "newton G60")) {
    const Problem p = random_graph(60, 0.1, 60);
    SolverOpts od = options(p, record), os = options(p, 0);
    od.newton = os.newton = 1;
    SolveResult d;
    dist_solve(p, &od, true, &d);
    int itr[2] = {-d.info.itr, d.info.itr};  // -min, max over the ranks
    MPI_Allreduce(MPI_IN_PLACE, itr, 2, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
    long y_size = (long)d.y.size();
    MPI_Allreduce(MPI_IN_PLACE, &y_size, 1, MPI_LONG, MPI_MIN, MPI_COMM_WORLD);
    if (rank == 0) {
      const SolveResult s = serial_solve(p, &os);
      const bool ok = -itr[0] == itr[1] && y_size == (long)s.y.size() && d.info.itr == s.info.itr &&
                      s.info.newton_outer > 0 && d.info.newton_outer == s.info.newton_outer &&
                      d.info.pobj == s.info.pobj && d.info.dobj == s.info.dobj && d.y == s.y &&
                      d.X == s.X && od.mu == os.mu;
      std::printf("%-10s %4d %5d  %+.4e %+.4e  %-9s (%d Newton iterations; one process, bit for "
                  "bit)  %s\n", "newton G60", p.n, d.info.itr, d.info.pobj, d.info.dobj,
                  solve_exit_text(d.info.exit), d.info.newton_outer, ok ? "ok" : "FAILED");
      if (!ok) ++failed;
    }
  }
  MPI_Bcast(&failed, 1, MPI_INT, 0, MPI_COMM_WORLD);
  MPI_Finalize();
  return failed ? 1 : 0;
}
