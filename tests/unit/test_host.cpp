/*
 * Implements the host functions the solver calls, so that tests can observe its memory use, output
 * and interrupt polls. Those calls update file-wide state, which the accessors read and
 * test_host_reset() clears between runs. Errors do not return: they print to stderr and abort.
 */
#include "test_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "kernel/ozmirel_host.h"

namespace {
std::string g_output;
TestHostCounts g_counts = {0, 0};
long g_polls = 0;
long g_interrupt_at = 0;  // 0: never
}  // namespace

void test_host_reset() {
  g_output.clear();
  g_counts = {0, 0};
  g_polls = 0;
  g_interrupt_at = 0;
}

void test_host_interrupt_at(long poll) {
  g_polls = 0;
  g_interrupt_at = poll;
}

long test_host_polls() { return g_polls; }

bool ozmirel_interrupt_pending() {
  ++g_polls;
  // Once reached, the interrupt stays pending on later polls.
  return g_interrupt_at > 0 && g_polls >= g_interrupt_at;
}

// The unit tests run as on one BLAS thread: the automatic route chooses alike
// whatever the machine.
int ozmirel_host_blas_threads() { return 1; }

const std::string& test_host_output() { return g_output; }

TestHostCounts test_host_counts() { return g_counts; }

void* ozmirel_calloc(size_t count, size_t size) {
  ++g_counts.callocs;
  // Empty requests still get one byte, so the pointer is non-null and its release is counted.
  void* p = std::calloc(count ? count : 1, size ? size : 1);
  if (!p) std::abort();
  return p;
}

void ozmirel_free(void* p) {
  // Freeing null is not counted, which keeps frees comparable with callocs.
  if (p) ++g_counts.frees;
  std::free(p);
}

void ozmirel_printf(const char* format, ...) {
  // Longer text is cut to 1023 characters.
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_output += line;
}

void ozmirel_error(const char* message) {
  std::fprintf(stderr, "ozmirel_error: %s\n", message);
  std::abort();
}
