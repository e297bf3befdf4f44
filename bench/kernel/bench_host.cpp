// The kernel benchmarks' binding of the host seam: plain calloc, silence, abort.
#include <cstdio>
#include <cstdlib>

#include "kernel/ozmirel_host.h"
#include "matlab/blas_threads.h"

void* ozmirel_calloc(size_t count, size_t size) {
  void* p = std::calloc(count ? count : 1, size ? size : 1);
  if (!p) std::abort();
  return p;
}
void ozmirel_free(void* p) { std::free(p); }
void ozmirel_printf(const char*, ...) {}
void ozmirel_error(const char* message) {
  std::fprintf(stderr, "ozmirel_error: %s\n", message);
  std::abort();
}
bool ozmirel_interrupt_pending() { return false; }
int ozmirel_host_blas_threads() { return ozmirel_blas_thread_count(); }
