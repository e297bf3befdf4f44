/*
 * Finds a BLAS thread-count getter and setter among known symbol names and calls them through
 * untyped addresses. ozmirel_find_blas_threads fills a BlasThreadApi from the first table row
 * whose getter resolves, and the get and set functions cast those addresses by int64_count.
 * ozmirel_blas_thread_count repeats the lookup on each call, since no result is cached, and falls
 * back on an environment variable.
 */
#include "blas_threads.h"

#include <cstdint>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

struct ThreadEntry {
  const char* library;
  const char* get_name;
  const char* set_name;
  // Picks the function pointer type for both calls, so it must match the library's real count
  // width.
  bool int64_count;
};

// In the order they are tried; the first library whose getter resolves wins.
const ThreadEntry kThreadEntries[] = {
    {"openblas", "openblas_get_num_threads", "openblas_set_num_threads", false},
    {"openblas64", "openblas_get_num_threads64_", "openblas_set_num_threads64_", false},
    {"mkl", "MKL_Get_Max_Threads", "MKL_Set_Num_Threads", false},
    {"mkl", "mkl_get_max_threads", "mkl_set_num_threads", false},
    {"blis", "bli_thread_get_num_threads", "bli_thread_set_num_threads", true},
};

#if defined(_WIN32)
// The BLAS libraries MATLAB and the usual Windows builds load.
const char* const kBlasModules[] = {"libopenblas.dll", "openblas.dll", "libopenblas64_.dll",
                                    "mkl_rt.dll",      "mkl_rt.2.dll", "mkl.dll",
                                    "libblis.dll"};

void* find_symbol(const char* name) {
  for (const char* module : kBlasModules) {
    // GetModuleHandleA neither loads a module nor adds a reference, so there is no handle to
    // release.
    HMODULE h = GetModuleHandleA(module);
    if (!h) continue;
    FARPROC f = GetProcAddress(h, name);
    if (f) return (void*)f;
  }
  return nullptr;
}
#else
void* find_symbol(const char* name) { return dlsym(RTLD_DEFAULT, name); }
#endif

}  // namespace

bool ozmirel_find_blas_threads(BlasThreadApi* api) {
  for (const ThreadEntry& e : kThreadEntries) {
    void* get = find_symbol(e.get_name);
    if (get) {
      *api = {e.library, get, find_symbol(e.set_name), e.int64_count};
      return true;
    }
  }
  return false;
}

long ozmirel_get_blas_threads(const BlasThreadApi& api) {
  if (api.int64_count) return (long)((int64_t(*)())api.get)();
  return (long)((int (*)())api.get)();
}

void ozmirel_set_blas_threads(const BlasThreadApi& api, long k) {
  if (!api.set) return;
  if (api.int64_count)
    ((void (*)(int64_t))api.set)((int64_t)k);
  else
    ((void (*)(int))api.set)((int)k);
}

int ozmirel_blas_thread_count() {
  BlasThreadApi api;
  if (ozmirel_find_blas_threads(&api)) {
    const long t = ozmirel_get_blas_threads(api);
    // Clamps to 1 to 4096: 0 becomes 1 and 5000 becomes 4096.
    return t < 1 ? 1 : t > 4096 ? 4096 : (int)t;
  }
  const char* env = std::getenv("OZMIREL_BLAS_THREADS");
  if (env) {
    char* end = nullptr;
    const long t = std::strtol(env, &end, 10);
    // strtol must consume the whole string: "8" gives 8, while "8x", an empty value and "5000"
    // fall through to 1.
    if (end != env && *end == '\0' && t >= 1 && t <= 4096) return (int)t;
  }
  return 1;
}
