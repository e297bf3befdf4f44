// out = ozmirel_biq_batch(jobs, threads)
// Several ozmirel_biq solves at once, in worker threads.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mex.h"

#include "../kernel/ozmirel_host.h"
#include "../matlab/blas_threads.h"
#include "../matlab/mex_args.h"
#include "../problems/biq/biq.h"
#include "threaded_host.h"

namespace {
// One solve: the inputs point into the caller's arrays, X, S, y and Z into arrays held by the
// output struct. A worker touches only the Job whose index it drew, so the fields need no lock.
struct Job {
  int n = 0;
  const double* C = nullptr;
  SolverOpts opts;
  double* X = nullptr;
  double* S = nullptr;
  double* y = nullptr;
  double* Z = nullptr;
  SolveInfo info;
  bool failed = false;
  std::string message;
};

const mxArray* job_field(const mxArray* jobs, size_t j, const char* name) {
  const mxArray* f = mxGetField(jobs, j, name);
  if (!f) mex_fail("jobs(%ld) has no field '%s'.", (long)(j + 1), name);
  return f;
}

// Pairs with g_done_signal: the main thread sleeps on the signal until every worker has reported.
std::mutex g_done_mutex;
std::condition_variable g_done_signal;

// Each worker takes the next job until none is left.
void run_jobs(std::vector<Job>* jobs, std::atomic<size_t>* next, std::atomic<int>* done) {
  threaded_host_enter();
  for (;;) {
    // The atomic step gives each index to one worker. The counter runs past the end: 3 jobs and 2
    // workers leave it at 5, since each worker draws one index too many before it stops.
    size_t j = next->fetch_add(1);
    if (j >= jobs->size()) break;
    Job& job = (*jobs)[j];
    // An exception that left the thread function would end the whole process, so its text is
    // stored in the job and mexFunction reports it after the join.
    try {
      biq_solve(job.n, job.C, &job.opts, job.X, job.S, job.y, job.Z, &job.info);
    } catch (const std::exception& e) {
      job.failed = true;
      job.message = e.what();
    }
    threaded_host_leave();  // what a failed solve still held
    // The next job starts with an empty block list.
    threaded_host_enter();
  }
  threaded_host_leave();
  {
    // Raised under the mutex so the change cannot fall between the main thread's test of the count
    // and its sleep, which would lose the wakeup.
    std::lock_guard<std::mutex> lock(g_done_mutex);
    done->fetch_add(1);
  }
  g_done_signal.notify_one();
}
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 2) mexErrMsgTxt("Two inputs required: jobs and threads.");
  if (nlhs > 1) mexErrMsgTxt("One output at most.");
  const mxArray* in = prhs[0];
  if (!mxIsStruct(in)) mexErrMsgTxt("jobs must be a struct array with fields X0, C and opts.");
  if (!mxIsDouble(prhs[1]) || mxIsComplex(prhs[1]) || mxGetNumberOfElements(prhs[1]) != 1)
    mexErrMsgTxt("threads must be a real scalar.");
  const double tv = mxGetPr(prhs[1])[0];
  // The range is tested before the cast, so NaN and huge values never reach it; 2.5 becomes 2 in
  // the cast, differs, and is refused.
  if (!(tv >= 1 && tv <= 1024 && tv == (double)(long)tv))
    mexErrMsgTxt("threads must be a whole number from 1 to 1024.");
  const size_t count = mxGetNumberOfElements(in);

  // ---- every job checked and its outputs made on this thread ---------------------
  std::vector<Job> jobs(count);
  const char* names[] = {"X", "S", "y", "Z", "info"};
  mxArray* out = mxCreateStructMatrix(count, 1, 5, names);
  for (size_t j = 0; j < count; ++j) {
    const mxArray* X0a = job_field(in, j, "X0");
    const mxArray* Ca = job_field(in, j, "C");
    const mxArray* oa = job_field(in, j, "opts");
    if (mxIsSparse(X0a) || mxIsSparse(Ca)) mex_fail("jobs(%ld): X0 and C must be full matrices.", (long)(j + 1));
    const double* X0 = mex_real_double_data(X0a, "X0");
    // 46340 * 46340 = 2147395600 still fits a 32-bit int; 46341 squared would not.
    if (mxGetM(X0a) != mxGetN(X0a) || mxGetN(X0a) < 1 || mxGetN(X0a) > 46340)
      mex_fail("jobs(%ld): X0 must be a square matrix of order 1 to 46340.", (long)(j + 1));
    const int n = (int)mxGetN(X0a);
    Job& job = jobs[j];
    job.n = n;
    job.C = mex_real_double_data(Ca, "C");
    mex_require_size(Ca, "C", n, n);
    mex_require_finite(X0a, "X0");
    mex_require_finite(Ca, "C");
    read_solver_opts(oa, &job.opts);
    read_warm_start(oa, n, n, true, &job.opts);
    mxArray* Xa = mex_copy_start_matrix(X0, n);
    mxArray* Sa = mxCreateDoubleMatrix(n, n, mxREAL);
    mxArray* ya = mxCreateDoubleMatrix(n, 1, mxREAL);
    mxArray* Za = mxCreateDoubleMatrix(n, n, mxREAL);
    job.X = mxGetPr(Xa);
    job.S = mxGetPr(Sa);
    job.y = mxGetPr(ya);
    job.Z = mxGetPr(Za);
    // From here the struct owns the arrays, while the job's raw pointers stay usable because out
    // lives until the solves are over.
    mxSetField(out, j, "X", Xa);
    mxSetField(out, j, "S", Sa);
    mxSetField(out, j, "y", ya);
    mxSetField(out, j, "Z", Za);
  }

  // ---- the solves: one BLAS thread each, the interrupt passed on -------------------
  BlasThreadApi api;
  const bool have_api = ozmirel_find_blas_threads(&api) && api.set;
  // The previous thread count is kept so that it can be put back once the workers have ended.
  const long blas_before = have_api ? ozmirel_get_blas_threads(api) : 1;
  if (have_api) ozmirel_set_blas_threads(api, 1);
  threaded_host_reset_interrupt();
  // No more workers than jobs: threads = 8 with 3 jobs starts 3. With no jobs there are no
  // workers, and the wait below ends at once because 0 >= 0.
  const int workers = (int)std::min<size_t>((size_t)tv, count);
  std::atomic<size_t> next(0);
  std::atomic<int> done(0);
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; ++w) pool.emplace_back(run_jobs, &jobs, &next, &done);
  // wait for the workers, looking at the interrupt every few milliseconds
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(g_done_mutex);
      // Returns false when 5 ms pass with workers still running; control then drops to the
      // interrupt check, made after the lock is released.
      if (g_done_signal.wait_for(lock, std::chrono::milliseconds(5),
                                 [&] { return done.load() >= workers; }))
        break;
    }
    if (ozmirel_interrupt_pending()) threaded_host_interrupt();
  }
  // The count shows that the jobs are done, not that the threads have exited; joining is required
  // before the vector of threads is destroyed.
  for (std::thread& t : pool) t.join();
  threaded_host_reset_interrupt();
  if (have_api) ozmirel_set_blas_threads(api, blas_before);

  for (size_t j = 0; j < count; ++j) {
    // The failed job with the lowest index ends the whole call, so results of the other jobs are
    // not returned.
    if (jobs[j].failed) mex_fail("jobs(%ld): %s", (long)(j + 1), jobs[j].message.c_str());
  }
  for (size_t j = 0; j < count; ++j) {
    mxArray* info = make_solve_info(&jobs[j].info);
    add_final_mu(info, &jobs[j].opts);
    mxSetField(out, j, "info", info);
  }
  plhs[0] = out;
}
