// Binds the core's host seam to MATLAB's (or Octave's) external interface.
#include <cstdarg>
#include <cstdio>

#include "mex.h"

#if defined(HAVE_OCTAVE)
#include <octave/quit.h>
#else
// MATLAB's libut (link -lut); not in MATLAB's published headers.
extern "C" bool utIsInterruptPending(void);
#endif

#include "../kernel/ozmirel_host.h"
#include "blas_threads.h"

void* ozmirel_calloc(size_t count, size_t size) { return mxCalloc(count, size); }

void ozmirel_free(void* p) { mxFree(p); }

void ozmirel_printf(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  mexPrintf("%s", line);
}

void ozmirel_error(const char* message) {
  mexErrMsgTxt(message);
  for (;;) {
  }  // mexErrMsgTxt does not return
}

#if defined(HAVE_OCTAVE)
// Octave notes a signal in octave_signal_caught and raises it as an
// interrupt_exception from octave_quit(). We let it do so here, one frame deep,
// and take the interrupt: the solve then ends normally with "interrupted" and
// its outputs, and no exception crosses the core's frames. Any other exception
// octave_quit() raises is Octave's and passes on.
bool ozmirel_interrupt_pending() {
  if (!octave_signal_caught) return false;
  try {
    octave_quit();
  } catch (const octave::interrupt_exception&) {
    octave_interrupt_state = 0;
    return true;
  }
  return false;
}
#else
// MATLAB keeps the interrupt pending after the plug-in returns and stops the
// running program then, as for any Ctrl-C.
bool ozmirel_interrupt_pending() { return utIsInterruptPending(); }
#endif

int ozmirel_host_blas_threads() { return ozmirel_blas_thread_count(); }
