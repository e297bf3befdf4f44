// Binds the core's host seam for plug-ins that run solves in worker threads:
// the main thread as matlab/mex_host.cpp does, worker threads without the
// MEX API (which is not thread-safe).
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unordered_set>

#include "mex.h"

#if defined(HAVE_OCTAVE)
#include <octave/quit.h>
#else
extern "C" bool utIsInterruptPending(void);
#endif

#include "../kernel/ozmirel_host.h"
#include "../matlab/blas_threads.h"
#include "threaded_host.h"

namespace {
// Blocks a worker has allocated and not yet freed, so that threaded_host_leave can release what an
// exception left behind.
struct WorkerMemory {
  std::unordered_set<void*> blocks;
};
// Each host function below branches on this pointer to choose between the MEX API and the worker's
// own path.
thread_local WorkerMemory* tl_worker = nullptr;  // null on the main thread
// Written by the main thread and polled by the workers, hence atomic.
std::atomic<bool> g_interrupt(false);
}  // namespace

void threaded_host_enter() { tl_worker = new WorkerMemory; }

void threaded_host_leave() {
  // Does nothing without a matching enter, so the main thread may call it.
  if (!tl_worker) return;
  for (void* p : tl_worker->blocks) std::free(p);
  delete tl_worker;
  tl_worker = nullptr;
}

void threaded_host_interrupt() { g_interrupt.store(true); }

void threaded_host_reset_interrupt() { g_interrupt.store(false); }

void* ozmirel_calloc(size_t count, size_t size) {
  if (!tl_worker) return mxCalloc(count, size);
  // Zero sizes are raised to 1, so a null result can only mean that memory ran out.
  void* p = std::calloc(count ? count : 1, size ? size : 1);
  if (!p) throw ThreadedHostError("out of memory in a worker thread");
  // Recording the block may itself run out of memory; the block is then freed here, since no list
  // would know of it.
  try {
    tl_worker->blocks.insert(p);
  } catch (const std::bad_alloc&) {
    std::free(p);
    throw ThreadedHostError("out of memory in a worker thread");
  }
  return p;
}

void ozmirel_free(void* p) {
  if (!tl_worker) {
    mxFree(p);
    return;
  }
  if (!p) return;
  // Taken off the list, or threaded_host_leave would free it a second time.
  tl_worker->blocks.erase(p);
  std::free(p);
}

void ozmirel_printf(const char* format, ...) {
  if (tl_worker) return;  // worker threads print nothing
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Passed through %s so percent signs in the finished text are not read as formats; text beyond
  // 1023 characters is cut.
  mexPrintf("%s", line);
}

void ozmirel_error(const char* message) {
  if (tl_worker) throw ThreadedHostError(message);
  mexErrMsgTxt(message);
  for (;;) {
  }  // mexErrMsgTxt does not return
}

#if defined(HAVE_OCTAVE)
bool ozmirel_interrupt_pending() {
  if (tl_worker) return g_interrupt.load();
  if (!octave_signal_caught) return false;
  try {
    // Octave raises the pending interrupt as an exception; it is caught and the state cleared, so
    // the caller gets a plain true and can stop in order.
    octave_quit();
  } catch (const octave::interrupt_exception&) {
    octave_interrupt_state = 0;
    return true;
  }
  return false;
}
#else
bool ozmirel_interrupt_pending() {
  if (tl_worker) return g_interrupt.load();
  return utIsInterruptPending();
}
#endif

int ozmirel_host_blas_threads() { return tl_worker ? 1 : ozmirel_blas_thread_count(); }
