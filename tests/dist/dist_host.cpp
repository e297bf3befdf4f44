// The host of the distributed test and benchmark programs: calloc, stdout, an
// error that ends every rank (MPI_Abort), as a program under mpirun must, and
// the BLAS threads OPENBLAS_NUM_THREADS asks for (the one-process route policy
// reads them).
#include <mpi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "kernel/ozmirel_host.h"

void* ozmirel_calloc(size_t count, size_t size) {
  void* p = std::calloc(count ? count : 1, size ? size : 1);
  if (!p) MPI_Abort(MPI_COMM_WORLD, 2);
  return p;
}

void ozmirel_free(void* p) { std::free(p); }

void ozmirel_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

void ozmirel_error(const char* message) {
  std::fprintf(stderr, "error: %s\n", message);
  std::fflush(stderr);
  MPI_Abort(MPI_COMM_WORLD, 1);
  std::abort();
}

bool ozmirel_interrupt_pending() { return false; }

int ozmirel_host_blas_threads() {
  const char* t = std::getenv("OPENBLAS_NUM_THREADS");
  return t && std::atoi(t) > 0 ? std::atoi(t) : 1;
}
