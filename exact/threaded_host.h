// The host seam for a plug-in whose solves run in worker threads.
//
// The main thread keeps the MEX bindings (mxCalloc, mexPrintf, ...). A worker
// thread, between threaded_host_enter and threaded_host_leave, gets memory
// from calloc (what it still holds at leave is released), prints nothing,
// turns ozmirel_error into a ThreadedHostError exception that the worker
// catches, and sees the interrupt the main thread has noted.
#ifndef OZMIREL_THREADED_HOST_H
#define OZMIREL_THREADED_HOST_H

#include <stdexcept>
#include <string>

struct ThreadedHostError : std::runtime_error {
  explicit ThreadedHostError(const std::string& message) : std::runtime_error(message) {}
};

void threaded_host_enter();
void threaded_host_leave();
// Called by the main thread: every worker's next interrupt check says yes.
void threaded_host_interrupt();
void threaded_host_reset_interrupt();

#endif
