// A problem the one-process solve finishes sooner than the distributed
// iteration, solved on rank 0 while the other ranks wait (dist_one_rank.h).
#include "dist_one_rank.h"

#include <mpi.h>

#include <ctime>

#include "../adm/adm_core.h"
#include "../kernel/ozmirel_host.h"
#include "../solve/run_solve.h"
#include "dist_family.h"
#include "ozmirel_family_registry.h"

namespace {

// Orders up to which one process with the Newton phase beats the
// distributed first-order iteration on four ranks (bench/results/dist.md,
// theta on G(n, 0.1): 73 against 189 iterations at n = 300, 92 against
// 204 at n = 600, at about the same cost each; under 'mpi' 4 1.85 s and
// 6.0 s, where the distributed iteration took 8.8 s and 25 s). At n = 1000 one thread still won on a loaded
// machine, but on a quiet one four ranks run an iteration about three times
// as fast as one thread: the switch stays below that.
const int kOneRankMaxOrder = 600;

// Waits for rank 0 without spinning: a rank that polls MPI at full speed
// takes a core from the solve on a machine it shares.
void wait_for_root() {
  MPI_Request request;
  MPI_Ibarrier(MPI_COMM_WORLD, &request);
  int done = 0;
  const timespec pause = {0, 2000000};  // 2 ms
  for (;;) {
    MPI_Test(&request, &done, MPI_STATUS_IGNORE);
    if (done) return;
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

bool dist_one_rank_better(const Problem& p, const SolverOpts* o) {
  if (o->newton != 1 || p.n > kOneRankMaxOrder) return false;
  DistFamily f;
  if (dist_family_init(&f, p)) return false;  // the distributed solve says why
  const bool newton = adm_newton_may_run(o, f.ops, f.n, f.m);
  dist_family_free(&f);
  return newton;
}

void dist_one_rank_solve(const Problem& p, SolverOpts* o, SolveResult* out) {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  if (rank == 0) {
    if (o->record > 0)
      ozmirel_printf("distributed: n = %d is solved on rank 0 by the one-process iteration "
                     "(its Newton phase); the other ranks wait\n", p.n);
    if (p.X0.size() == (size_t)p.n * p.n) {
      run_solve(p, o, out);
    } else {  // the front door's standard start, I or I/n (family.txt: x0)
      Problem q = p;
      const FamilyEntry* entry = find_family_entry(p.family.c_str());
      const double d = entry && entry->x0_over_n ? 1.0 / p.n : 1.0;
      q.X0.assign((size_t)p.n * p.n, 0.0);
      for (int i = 0; i < p.n; ++i) q.X0[i + (size_t)p.n * i] = d;
      run_solve(q, o, out);
    }
    MPI_Request request;  // a nonblocking barrier matches only its own kind
    MPI_Ibarrier(MPI_COMM_WORLD, &request);
    MPI_Wait(&request, MPI_STATUS_IGNORE);
  } else {
    wait_for_root();
  }
  // info (plain data, the same build on every rank), mu and y to every rank
  MPI_Bcast(&out->info, (int)sizeof out->info, MPI_BYTE, 0, MPI_COMM_WORLD);
  MPI_Bcast(&o->mu, 1, MPI_DOUBLE, 0, MPI_COMM_WORLD);
  long m = (long)out->y.size();
  MPI_Bcast(&m, 1, MPI_LONG, 0, MPI_COMM_WORLD);
  out->y.resize(m);
  MPI_Bcast(out->y.data(), (int)m, MPI_DOUBLE, 0, MPI_COMM_WORLD);
}
