// ozmirel_solve: one SDP relaxation from a problem file to a result file, by
// the same solve as the plug-ins, without Octave or MATLAB (--help says how).
// Built with MPI, it runs under mpirun: every rank reads the files, a world
// of one process takes the one-process path, a larger one the distributed
// solve (dist/dist_solve.h); rank 0 prints and writes the result. Without a
// launcher it does not start MPI at all.
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(OZMIREL_WITH_MPI)
#include <mpi.h>
#endif

#include "../dist/dist_solve.h"
#include "fap_reduce.h"
#include "program_args.h"
#include "program_host.h"
#include "readers.h"
#include "result_file.h"
#include "run_solve.h"
#if defined(OZMIREL_WITH_LOWRANK)
#include "lowrank_program.h"
#endif

namespace {

// The world size an MPI launcher (mpirun, mpiexec, srun) announces to the
// processes it starts, 0 when none started this one.
long launcher_world_size() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMIX_SIZE", "MPI_LOCALNRANKS"}) {
    const char* v = std::getenv(name);
    if (v && *v) return std::strtol(v, nullptr, 10);
  }
  const char* rank = std::getenv("PMIX_RANK");
  return rank && *rank ? 1 : 0;
}

#if defined(OZMIREL_WITH_MPI)
void abort_world(int status) { MPI_Abort(MPI_COMM_WORLD, status); }
#endif

void fail_with(const std::string& message) { program_fail(message.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  // Ctrl-C (and SIGUSR1, which mpirun forwards to its processes) from the
  // start: one that comes while the files are read ends the solve after its
  // first iteration, "interrupted", instead of killing a process of the world
  program_host_catch_interrupt();
  int rank = 0, size = 1;
  // Started without a launcher, the program is a world of one and skips
  // MPI's start (a singleton MPI_Init costs about half a second).
  const bool launched = launcher_world_size() > 0;
#if defined(OZMIREL_WITH_MPI)
  if (launched) {
    MPI_Init(&argc, &argv);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &size);
    program_host_set_rank(rank == 0, size > 1 ? abort_world : nullptr);
  }
#else
  // Processes a launcher started in a build without MPI would each solve
  // alone and write the same file: refuse a world of more than one.
  if (launched && launcher_world_size() > 1)
    program_fail("this build has no MPI: run it as one process (without mpirun -np > 1).");
#endif

#if defined(OZMIREL_WITH_LOWRANK)
  // --engine lowrank: the low-rank max-cut engine, a program of its own
  if (rank == 0 || size == 1) {
    const int status = lowrank_program_engine(&argc, argv);
    if (status >= 0) {
#if defined(OZMIREL_WITH_MPI)
      if (launched) MPI_Finalize();
#endif
      return status;
    }
  }
#endif
  ProgramArgs a;
  std::string error;
  if (!parse_program_args(argc, argv, &a, &error)) fail_with(error);
  if (a.help) {
    if (rank == 0) std::fputs(program_usage(), stdout);
#if defined(OZMIREL_WITH_LOWRANK)
    if (rank == 0) std::fputs(OZMIREL_LOWRANK_USAGE, stdout);
#endif
#if defined(OZMIREL_WITH_MPI)
    if (launched) MPI_Finalize();
#endif
    return 0;
  }

  if (!check_result_path(a.result_file, {a.problem_file, a.start_file}, &error)) fail_with(error);

  // ---- the problem and the start, on every rank --------------------------------
  Problem p;
  if (!read_problem_file(a.family, a.problem_file, a.lifted, &p, &error)) fail_with(error);
  StartFile start;
  if (!a.start_file.empty()) {
    if (!read_start_file(a.start_file, &start, &error)) fail_with(error);
    if (!apply_start(start, a.mu_given, &p, &a.opts, &error)) fail_with(error);
  }
  if (!check_problem(p, &error)) fail_with(error);
  if (a.want_Z && !problem_has_Z(p.family))
    fail_with("--Z: family " + p.family + " has no Z.");

  // ---- a FAP without a strictly feasible X: the reduced problem, as the front door
  FapReduction reduction;
  if (p.family == "fap") {
    if (!fap_reduce(p, &reduction, &error)) fail_with(a.problem_file + ": " + error);
    if (rank == 0 && !reduction.warning.empty())
      std::fprintf(stderr, "ozmirel_solve: warning: %s\n", reduction.warning.c_str());
    if (reduction.reduced && !a.start_file.empty())
      fail_with("--start: " + a.problem_file + " has no strictly feasible X and is solved as a " +
                "reduced problem of order " + std::to_string(reduction.small.n) +
                "; a start file is not taken for it.");
    if (rank == 0 && reduction.reduced)
      std::fprintf(stderr, "ozmirel_solve: %s\n", reduction.note.c_str());
  }
  const Problem& solved = reduction.reduced ? reduction.small : p;

  // ---- solve ---------------------------------------------------------------------
  SolveResult result;
  if (size > 1) {
    dist_solve(solved, &a.opts, a.want_X, &result);
    result.mu = a.opts.mu;
  } else {
    run_solve(solved, &a.opts, &result);
  }
  if (reduction.reduced && rank == 0) fap_lift(p, reduction, &result);

  // ---- result --------------------------------------------------------------------
  if (rank == 0 &&
      !write_result_file(a.result_file, p, result, a.want_X, a.want_S, a.want_Z,
                         a.opts.report_mu != 0, &error))
    fail_with(error);
#if defined(OZMIREL_WITH_MPI)
  if (launched) MPI_Finalize();
#endif
  return 0;
}
