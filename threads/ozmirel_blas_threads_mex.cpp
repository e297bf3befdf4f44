// [count, library] = ozmirel_blas_threads()        current BLAS thread count
// [previous, library] = ozmirel_blas_threads(k)    sets k threads, returns the count before
//
// Finds the thread-setting entry point of whatever BLAS the host process has
// loaded, by name, at run time (dlsym over the global scope): nothing is linked
// for it, so one build serves OpenBLAS, MKL and BLIS hosts alike. Where no entry
// point exists, count is 0, library is empty and nothing is set.
#include <dlfcn.h>

#include <cmath>
#include <cstdint>

#include "mex.h"

namespace {

enum CountType { kIntCount, kInt64Count };

struct ThreadEntry {
  const char* library;
  const char* get_name;
  const char* set_name;
  CountType type;  // BLIS counts in dim_t (64 bits), the others in int
};

// In the order they are tried; the first library whose two symbols resolve wins.
const ThreadEntry kThreadEntries[] = {
    {"openblas", "openblas_get_num_threads", "openblas_set_num_threads", kIntCount},
    {"openblas64", "openblas_get_num_threads64_", "openblas_set_num_threads64_", kIntCount},
    {"mkl", "MKL_Get_Max_Threads", "MKL_Set_Num_Threads", kIntCount},
    {"blis", "bli_thread_get_num_threads", "bli_thread_set_num_threads", kInt64Count},
};

struct ThreadApi {
  const ThreadEntry* entry;
  void* get;
  void* set;
};

bool find_thread_api(ThreadApi* api) {
  for (const ThreadEntry& e : kThreadEntries) {
    void* get = dlsym(RTLD_DEFAULT, e.get_name);
    void* set = dlsym(RTLD_DEFAULT, e.set_name);
    if (get && set) {
      *api = {&e, get, set};
      return true;
    }
  }
  return false;
}

long get_threads(const ThreadApi& api) {
  if (api.entry->type == kInt64Count) return (long)((int64_t(*)())api.get)();
  return (long)((int (*)())api.get)();
}

void set_threads(const ThreadApi& api, long k) {
  if (api.entry->type == kInt64Count)
    ((void (*)(int64_t))api.set)((int64_t)k);
  else
    ((void (*)(int))api.set)((int)k);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs > 1) mexErrMsgTxt("At most one input: the number of threads.");
  if (nlhs > 2) mexErrMsgTxt("At most two outputs: the thread count and the library name.");
  long k = 0;
  if (nrhs == 1) {
    const mxArray* a = prhs[0];
    const bool scalar = mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) &&
                        mxGetNumberOfElements(a) == 1;
    const double v = scalar ? mxGetPr(a)[0] : 0.0;
    if (!scalar || !(v >= 1 && v <= 4096) || v != std::floor(v))
      mexErrMsgTxt("The number of threads must be a whole number from 1 to 4096.");
    k = (long)v;
  }

  ThreadApi api;
  const bool found = find_thread_api(&api);
  const long count = found ? get_threads(api) : 0;
  if (found && nrhs == 1) set_threads(api, k);

  plhs[0] = mxCreateDoubleScalar((double)count);
  if (nlhs > 1) plhs[1] = mxCreateString(found ? api.entry->library : "");
}
