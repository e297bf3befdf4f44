// The seam through which the numerical core reaches its host.
//
// The core never includes mex.h: MEX builds bind these four calls to mxCalloc,
// mxFree, mexPrintf and mexErrMsgTxt (matlab/mex_host.cpp); the unit tests bind
// them to calloc, a capture buffer and an abort (tests/unit/test_host.cpp).
#ifndef OZMIREL_HOST_H
#define OZMIREL_HOST_H

#include <cstddef>

// Zero-filled memory belonging to the current call; never returns null
// (the host ends the call when it runs out).
void* ozmirel_calloc(size_t count, size_t size);
void ozmirel_free(void* p);
void ozmirel_printf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Ends the call with the message; does not return.
[[noreturn]] void ozmirel_error(const char* message);

#endif
