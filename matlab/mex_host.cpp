// Binds the core's host seam to MATLAB's (or Octave's) external interface.
#include <cstdarg>
#include <cstdio>

#include "mex.h"

#include "../kernel/ozmirel_host.h"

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
