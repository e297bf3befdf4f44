// The seam through which the numerical core reaches its host.
//
// The core never includes mex.h: MEX builds bind these six calls to mxCalloc,
// mxFree, mexPrintf, mexErrMsgTxt, the host's interrupt check and the BLAS
// thread lookup (matlab/mex_host.cpp, matlab/blas_threads.cpp); the unit tests
// bind them to calloc, a capture buffer, an abort and stubs
// (tests/unit/test_host.cpp).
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

// True when the user has asked the host to interrupt (Ctrl-C). Polled once per
// iteration; the caller then ends its work and returns normally. A host that
// cannot report an interrupt without raising it may instead never return.
bool ozmirel_interrupt_pending();

// Threads of the BLAS the host has loaded, read once per solve by the
// projection's route policy; 1 when the host cannot tell.
int ozmirel_host_blas_threads();

#endif
