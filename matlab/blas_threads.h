// The thread entry points of whatever BLAS the host process has loaded, found by
// name at run time: nothing is linked for them, so one build serves OpenBLAS,
// MKL and BLIS hosts alike. POSIX looks in the global scope (dlsym); Windows in
// the BLAS libraries already loaded (GetProcAddress). No mex.h here: the
// benchmarks link this file too.
#ifndef OZMIREL_BLAS_THREADS_H
#define OZMIREL_BLAS_THREADS_H

struct BlasThreadApi {
  const char* library;  // "openblas", "openblas64", "mkl" or "blis"
  void* get;            // thread count getter
  void* set;            // setter; null where the library has none we know
  bool int64_count;     // BLIS counts in 64 bits, the others in int
};

// True when a library's getter is found (the first of the known ones); *api then
// names it.
bool ozmirel_find_blas_threads(BlasThreadApi* api);
long ozmirel_get_blas_threads(const BlasThreadApi& api);
// Sets k threads; nothing when the library has no setter.
void ozmirel_set_blas_threads(const BlasThreadApi& api, long k);

// The count the projection's route policy is handed: the library's own; where no
// library is found, the environment variable OZMIREL_BLAS_THREADS (a whole number
// from 1 to 4096); else 1.
int ozmirel_blas_thread_count();

#endif
