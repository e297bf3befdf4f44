// The benchmarks' binding of the host seam (bench_host.cpp): zeroed memory that
// is counted, silence, abort, no interrupt, the BLAS threads as the plug-ins
// see them; the front door's theta options; a seeded G(n, p) in theta's
// edge-list layout.
#ifndef OZMIREL_BENCH_HOST_H
#define OZMIREL_BENCH_HOST_H

#include <cstdio>
#include <random>
#include <vector>

#include "adm/adm.h"

// Bytes the core holds through the host now, and the most it held at once.
double bench_host_live_bytes();
double bench_host_peak_bytes();
// Called at every interrupt poll (once per iteration) when set.
extern void (*bench_host_poll_hook)();

// The options ozmirel.options('theta') gives (proj 2, accel 1 with memory 5,
// rho 1, bound_tol = ftol = 1e-6, mxitr 50000, ...).
void bench_theta_recommended(SolverOpts* o);

// Edge list of G(n, p) from seed: the m - 1 rows (i, j), i < j, 1-based,
// column-major (all i, then all j), as theta takes it; *m = edges + 1.
inline std::vector<double> bench_gnp_edges(int n, double p, unsigned seed, int* m) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> I, J;
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < j; ++i)
      if (u(gen) < p) {
        I.push_back(i + 1);
        J.push_back(j + 1);
      }
  *m = (int)I.size() + 1;
  I.insert(I.end(), J.begin(), J.end());
  return I;
}

// A snapshot of a matrix handed to the projection, as ozmirel_profile split
// writes it (int n, int iteration, n*n doubles); false when it cannot be read.
inline bool bench_read_snapshot(const char* path, int* n, std::vector<double>* A) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  int header[2];
  bool ok = std::fread(header, sizeof header, 1, f) == 1 && header[0] > 0;
  if (ok) {
    *n = header[0];
    const size_t nn = (size_t)*n * (size_t)*n;
    A->resize(nn);
    ok = std::fread(A->data(), sizeof(double), nn, f) == nn;
  }
  std::fclose(f);
  return ok;
}

#endif
