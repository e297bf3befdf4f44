// Binds the core's host seam to the C library for the solver program.
#include "program_host.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "../kernel/ozmirel_host.h"
#include "../matlab/blas_threads.h"

namespace {
bool g_prints = true;
void (*g_abort_all)(int) = nullptr;
// A handler may portably write only a flag of this type. It is never cleared here, so an interrupt
// stays pending once seen.
volatile std::sig_atomic_t g_interrupted = 0;

void on_interrupt(int) { g_interrupted = 1; }
}  // namespace

void program_host_set_rank(bool prints, void (*abort_all)(int)) {
  g_prints = prints;
  g_abort_all = abort_all;
}

void program_host_catch_interrupt() {
  // Zeroed flags leave out SA_RESTART, so a blocking call may return with EINTR; ResultSink::flush
  // repeats its write for that reason.
  struct sigaction sa = {};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGUSR1, &sa, nullptr);
}

void program_fail(const char* message) {
  // Pending progress lines go out before the error message.
  std::fflush(stdout);
  std::fprintf(stderr, "ozmirel_solve: %s\n", message);
  std::fflush(stderr);
  // Comes before exit, so that the other ranks are ended too instead of waiting for this one.
  if (g_abort_all) g_abort_all(kProgramErrorStatus);
  std::exit(kProgramErrorStatus);
}

void* ozmirel_calloc(size_t count, size_t size) {
  // Zero sizes are raised to 1, because calloc may answer them with null, which would pass for
  // running out of memory.
  void* p = std::calloc(count ? count : 1, size ? size : 1);
  if (!p) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "out of memory: %zu blocks of %zu bytes could not be allocated.", count, size);
    program_fail(message);
  }
  return p;
}

void ozmirel_free(void* p) { std::free(p); }

void ozmirel_printf(const char* format, ...) {
  if (!g_prints) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
}

void ozmirel_error(const char* message) { program_fail(message); }

bool ozmirel_interrupt_pending() { return g_interrupted != 0; }

int ozmirel_host_blas_threads() { return ozmirel_blas_thread_count(); }
