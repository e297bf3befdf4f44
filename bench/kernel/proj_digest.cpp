// Bit-exact fingerprints of whole solves, one per projection route.
//
//   ozmirel_proj_digest [N [ROUTES [rec]]]
//
// Solves theta and theta-plus of seeded G(N, 0.5) and G(N, 0.1) graphs (N
// default 240) with each value of the option proj in ROUTES (default 0123),
// stopped after 3, 30 and 400 iterations, and prints per solve a 64-bit FNV-1a
// hash of the bits of X, S, y (and Z) with the iteration count. Two builds that
// print the same lines computed the same iterates bit for bit (a later iterate
// depends on every earlier one): changes of the projection's code are checked
// this way, by running the tool before and after on the same machine. With
// "rec" the solves take the front door's recommended set instead (rho 1,
// Anderson with memory 5, bound_tol = ftol = 1e-6: the state in Wwork and the
// bound on the projection's buffers). Links the
// core with the benchmarks' host binding (bench_host.cpp).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adm/adm.h"
#include "kernel/ozmirel_host.h"
#include "problems/theta/theta.h"
#include "problems/thetaplus/thetaplus.h"

#include "bench_host.h"


namespace {

uint64_t fnv(uint64_t h, const double* v, size_t len) {
  const unsigned char* b = (const unsigned char*)v;
  for (size_t i = 0; i < len * sizeof(double); ++i) {
    h ^= b[i];
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 240;
  const char* routes = argc > 2 ? argv[2] : "0123";  // values of proj to run
  const bool recommended = argc > 3 && std::strcmp(argv[3], "rec") == 0;
  for (double p : {0.5, 0.1}) {
    int m = 0;
    const std::vector<double> E = bench_gnp_edges(n, p, 7, &m);
    for (int plus = 0; plus < 2; ++plus)
      for (const char* r = routes; *r; ++r)
        for (int cap : {3, 30, 400}) {
          std::vector<double> X((size_t)n * n, 0.0), S((size_t)n * n, 0.0), y(m, 0.0),
              Z((size_t)n * n, 0.0);
          for (int i = 0; i < n; ++i) X[i + (size_t)n * i] = 1.0 / n;
          SolverOpts o;
          solver_opts_defaults(&o);
          const int route = *r - '0';
          o.proj = route;
          o.mxitr = cap;
          o.ftol = 1e-6;
          o.rho = 1.6;
          o.max_mu_itr = 50;
          o.rmu = 0.5;
          o.accel = 1;
          o.accel_mem = 5;
          if (recommended) {
            bench_theta_recommended(&o);
            o.proj = route;
            o.mxitr = cap;
          }
          SolveInfo info;
          if (plus)
            thetaplus_solve(n, m, E.data(), &o, X.data(), S.data(), y.data(), Z.data(), &info);
          else
            theta_solve(n, m, E.data(), &o, X.data(), S.data(), y.data(), &info);
          uint64_t h = 1469598103934665603ULL;
          h = fnv(h, X.data(), X.size());
          h = fnv(h, S.data(), S.size());
          h = fnv(h, y.data(), y.size());
          if (plus) h = fnv(h, Z.data(), Z.size());
          std::printf("%s G(%d;%.1f) proj %d cap %3d: itr %4d pobj %+.15e hash %016llx\n",
                      plus ? "thetaplus" : "theta", n, p, route, cap, info.itr, info.pobj,
                      (unsigned long long)h);
          std::fflush(stdout);
        }
  }
  return 0;
}
