// Per-iteration time and peak memory of a theta solve on G(n, p): the
// distributed iteration on every rank of the run, or (--serial, one rank) the
// one-process core with the route --proj names. Runs --itr iterations at an
// ftol no solve reaches, prints the iteration lines on rank 0, then
//   ranks, n, m, iterations, seconds per iteration, VmHWM max and min over ranks.
//
//   mpirun -np P dist_bench [--n 4000] [--p 0.05] [--itr 10] [--block 64]
//                           [--serial] [--proj 2]
#include <mpi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adm/solver_opts.h"
#include "dist/dist_solve.h"
#include "problems/theta/theta.h"
#include "solve/problem.h"
#include "tests/dist/dist_graphs.h"

namespace {

// Peak resident memory of this process in MiB (VmHWM).
double peak_mib() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (!std::strncmp(line, "VmHWM:", 6)) kib = std::atof(line + 6);
  std::fclose(f);
  return kib / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0, size = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  int n = 4000, itr = 10, block = 64, proj = 2;
  double density = 0.05;
  bool serial = false;
  for (int a = 1; a + 1 < argc || (a < argc && !std::strcmp(argv[a], "--serial")); ++a) {
    if (!std::strcmp(argv[a], "--serial")) serial = true;
    else if (!std::strcmp(argv[a], "--n")) n = std::atoi(argv[++a]);
    else if (!std::strcmp(argv[a], "--p")) density = std::atof(argv[++a]);
    else if (!std::strcmp(argv[a], "--itr")) itr = std::atoi(argv[++a]);
    else if (!std::strcmp(argv[a], "--block")) block = std::atoi(argv[++a]);
    else if (!std::strcmp(argv[a], "--proj")) proj = std::atoi(argv[++a]);
  }

  const Problem p = random_graph(n, density, 4000);
  const int m = (int)p.nedges + 1;

  SolverOpts o;
  solver_opts_defaults(&o);
  o.record = 1;
  o.mxitr = itr;
  o.ftol = 1e-300;
  o.rho = 1;
  o.max_mu_itr = 50;
  o.rmu = 0.5;
  o.mu_min = 1e-4;
  o.mu_max = 1e4;
  o.mu_settle = 4;
  o.proj = proj;

  MPI_Barrier(MPI_COMM_WORLD);
  const double t0 = MPI_Wtime();
  SolveResult r;
  if (serial) {
    std::vector<double> X((size_t)n * n, 0.0), S((size_t)n * n, 0.0);
    for (int i = 0; i < n; ++i) X[i + (size_t)n * i] = 1.0 / n;
    r.y.assign(m, 0.0);
    if (rank == 0) theta_solve(n, m, p.E.data(), &o, X.data(), S.data(), r.y.data(), &r.info);
  } else {
    dist_solve_blocks(p, &o, block, false, &r);
  }
  const double seconds = MPI_Wtime() - t0;
  double mem[2] = {peak_mib(), -peak_mib()};
  MPI_Allreduce(MPI_IN_PLACE, mem, 2, MPI_DOUBLE, MPI_MAX, MPI_COMM_WORLD);
  if (rank == 0)
    std::printf("ranks %d  n %d  m %d  %s  iterations %d  s/iteration %.3f  VmHWM MiB max %.0f min %.0f\n",
                size, n, m, serial ? "one-process" : "distributed", r.info.itr, seconds / itr,
                mem[0], -mem[1]);
  MPI_Finalize();
  return 0;
}
