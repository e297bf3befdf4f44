// Where the time and the memory of one solve go, measured from outside the core.
//
// This program links the core library, binds the host seam itself (calloc with
// a count and a time stamp, silent print, abort) and interposes the two BLAS and
// LAPACK routines of the projection: dsyevx_ and dsyrk_ are defined here, time
// their call and forward to the library's own through dlsym(RTLD_NEXT). The
// core is unchanged and computes exactly what the plug-ins compute.
//
//   ozmirel_profile split FAMILY N FTOL MXITR [SNAPDIR]
//       one solve; prints one CSV row: iteration time and its shares (dsyevx_,
//       dsyrk_, everything else), eigenpairs per iteration, allocations inside
//       the iteration, peak resident memory. With SNAPDIR, the matrices handed
//       to dsyevx_ at a few iteration numbers are written there (the copy time
//       is left out of every share).
//   ozmirel_profile routes FILE...
//       on each snapshot: the windowed dsyevx_ route (OzmirelPROJ), the full
//       dsyevd_ route (OzmirelPROJFEIG) and dsyevr_ on the same window; median
//       times, ratios and the agreement of S. One CSV row per file.
//   ozmirel_profile memory FAMILY N MXITR
//       peak resident memory of one solve against the n-by-n buffers the
//       design needs. One CSV row.
// FAMILY is theta-0.1, theta-0.5 (G(n, p)) or biq (BiqMac-style, order n).
// Instances are seeded; the generator is this file's, not the Octave one's.
#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "adm/adm.h"
#include "kernel/ozmirel_host.h"
#include "kernel/ozmirel_lapack.h"
#include "kernel/ozmirel_proj.h"
#include "matlab/blas_threads.h"
#include "bench_host.h"
#include "problems/theta/theta.h"
#if __has_include("problems/biq/biq.h")
#include "problems/biq/biq.h"
#define OZMIREL_PROFILE_BIQ 1
#else
#define OZMIREL_PROFILE_BIQ 0
#endif

namespace {

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + 1e-9 * ts.tv_nsec;
}

// Peak and current resident set of this process, bytes.
double peak_rss() {
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return 1024.0 * ru.ru_maxrss;
}
double current_rss() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
  std::fclose(f);
  return 1024.0 * kb;
}

// ---- what the interposers and the host seam record --------------------------------
struct Record {
  long callocs, frees;
  double t_last_calloc, t_first_free;  // the iteration lies between these
  long callocs_in_iteration;           // callocs after the first dsyevx_, before a free
  int in_call;                         // a forwarded routine is running: nested calls not timed
  long eig_calls;
  double t_eig, t_rk, t_snap;
  std::vector<int> neig;
  const char* snapdir;
  int snap_n;
};
Record g = {};

// Iteration numbers whose projection matrix is kept.
bool snapshot_wanted(long call) {
  static const long kCalls[] = {2, 10, 30, 100, 300, 1000};
  for (long c : kCalls)
    if (c == call) return true;
  return false;
}

void write_snapshot(int n, const double* A, long call) {
  char path[1024];
  std::snprintf(path, sizeof path, "%s/n%d_it%ld.bin", g.snapdir, n, call);
  FILE* f = std::fopen(path, "wb");
  if (!f) return;
  const int header[2] = {n, (int)call};
  std::fwrite(header, sizeof header, 1, f);
  std::fwrite(A, sizeof(double), (size_t)n * n, f);
  std::fclose(f);
}

template <typename F>
F next_symbol(const char* name) {
  void* p = dlsym(RTLD_NEXT, name);
  if (!p) {
    std::fprintf(stderr, "ozmirel_profile: %s not found after this program\n", name);
    std::abort();
  }
  return (F)p;
}

#define OZ_NAME2(x) #x
#define OZ_NAME(x) OZ_NAME2(x)

}  // namespace

// ---- host seam --------------------------------------------------------------------------
void* ozmirel_calloc(size_t count, size_t size) {
  ++g.callocs;
  if (g.eig_calls > 0 && g.frees == 0) ++g.callocs_in_iteration;
  void* p = std::calloc(count ? count : 1, size ? size : 1);
  if (!p) std::abort();
  g.t_last_calloc = now();
  return p;
}
void ozmirel_free(void* p) {
  if (p && g.frees++ == 0) g.t_first_free = now();
  std::free(p);
}
void ozmirel_printf(const char*, ...) {}
void ozmirel_error(const char* message) {
  std::fprintf(stderr, "ozmirel_error: %s\n", message);
  std::abort();
}
bool ozmirel_interrupt_pending() { return false; }
int ozmirel_host_blas_threads() { return ozmirel_blas_thread_count(); }

// ---- interposed routines ---------------------------------------------------------------
// Same prototypes as kernel/ozmirel_lapack.h declares; the hidden string lengths
// are forwarded as they came.
#if OZMIREL_FORTRAN_STRLEN
#define OZ_LEN_PARAMS2 , size_t l1, size_t l2
#define OZ_LEN_PARAMS3 , size_t l1, size_t l2, size_t l3
#define OZ_LEN_ARGS2 , l1, l2
#define OZ_LEN_ARGS3 , l1, l2, l3
#else
#define OZ_LEN_PARAMS2
#define OZ_LEN_PARAMS3
#define OZ_LEN_ARGS2
#define OZ_LEN_ARGS3
#endif

extern "C" void OZMIREL_F77(dsyevx)(const char* jobz, const char* range, const char* uplo,
                                    const BlasInt* n, double* a, const BlasInt* lda,
                                    const double* vl, const double* vu, const BlasInt* il,
                                    const BlasInt* iu, const double* abstol, BlasInt* m,
                                    double* w, double* z, const BlasInt* ldz, double* work,
                                    const BlasInt* lwork, BlasInt* iwork, BlasInt* ifail,
                                    BlasInt* info OZ_LEN_PARAMS3) {
  typedef void (*Fn)(const char*, const char*, const char*, const BlasInt*, double*,
                     const BlasInt*, const double*, const double*, const BlasInt*,
                     const BlasInt*, const double*, BlasInt*, double*, double*, const BlasInt*,
                     double*, const BlasInt*, BlasInt*, BlasInt*, BlasInt* OZMIREL_STRLEN_ARG
                         OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
  static Fn real = next_symbol<Fn>(OZ_NAME(OZMIREL_F77(dsyevx)));
  if (g.in_call) {
    real(jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork, iwork,
         ifail, info OZ_LEN_ARGS3);
    return;
  }
  ++g.eig_calls;
  if (g.snapdir && snapshot_wanted(g.eig_calls)) {
    const double t = now();
    write_snapshot((int)*n, a, g.eig_calls);
    g.t_snap += now() - t;
  }
  g.in_call = 1;
  const double t0 = now();
  real(jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork, iwork,
       ifail, info OZ_LEN_ARGS3);
  g.t_eig += now() - t0;
  g.in_call = 0;
  g.neig.push_back((int)*m);
}

extern "C" void OZMIREL_F77(dsyrk)(const char* uplo, const char* trans, const BlasInt* n,
                                   const BlasInt* k, const double* alpha, const double* a,
                                   const BlasInt* lda, const double* beta, double* c,
                                   const BlasInt* ldc OZ_LEN_PARAMS2) {
  typedef void (*Fn)(const char*, const char*, const BlasInt*, const BlasInt*, const double*,
                     const double*, const BlasInt*, const double*, double*,
                     const BlasInt* OZMIREL_STRLEN_ARG OZMIREL_STRLEN_ARG);
  static Fn real = next_symbol<Fn>(OZ_NAME(OZMIREL_F77(dsyrk)));
  if (g.in_call) {
    real(uplo, trans, n, k, alpha, a, lda, beta, c, ldc OZ_LEN_ARGS2);
    return;
  }
  g.in_call = 1;
  const double t0 = now();
  real(uplo, trans, n, k, alpha, a, lda, beta, c, ldc OZ_LEN_ARGS2);
  g.t_rk += now() - t0;
  g.in_call = 0;
}

namespace {

// ---- instances ----------------------------------------------------------------------------
struct Instance {
  std::string name;
  int n, m;
  int nbuffers;          // n-by-n double buffers the design needs for one solve
  std::vector<double> E; // theta: (m-1)-by-2 column-major edge list
  std::vector<double> C; // biq: n-by-n cost
};

bool make_instance(const std::string& family, int n, Instance* in) {
  std::mt19937_64 gen(1);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  in->n = n;
  if (family == "theta-0.1" || family == "theta-0.5") {
    const double p = family == "theta-0.1" ? 0.1 : 0.5;
    std::vector<double> us, vs;
    for (int v = 1; v <= n; ++v)
      for (int w = v + 1; w <= n; ++w)
        if (u(gen) < p) {
          us.push_back(v);
          vs.push_back(w);
        }
    in->m = (int)us.size() + 1;
    in->E = us;
    in->E.insert(in->E.end(), vs.begin(), vs.end());
    char name[64];
    std::snprintf(name, sizeof name, "G(%d;%.1f)", n, p);
    in->name = name;
    // X, S (outputs), ATy, and the ProjWork matrices W, Wwork, evecs, Sneg.
    in->nbuffers = 7;
    return true;
  }
  if (family == "biq") {
    // Order n = q + 1: min x'Qx over {0,1}^q, density 0.1, integers in [-100, 100].
    const int q = n - 1;
    in->m = n;
    in->C.assign((size_t)n * n, 0.0);
    for (int j = 0; j < q; ++j)
      for (int i = 0; i <= j; ++i)
        if (u(gen) < 0.1) {
          const double v = std::floor(201 * u(gen)) - 100;
          in->C[i + (size_t)n * j] = v;
          in->C[j + (size_t)n * i] = v;
        }
    char name[64];
    std::snprintf(name, sizeof name, "bqp%d", q);
    in->name = name;
    // X, S, Z (outputs), the scaled copy C_s, ATy, and W, Wwork, evecs, Sneg.
    in->nbuffers = 9;
    return true;
  }
  return false;
}

// The Octave suite's settings (bench/octave/bench_opts.m); BIQ gives mu more patience.
SolverOpts bench_opts(const std::string& family, double ftol, int mxitr) {
  SolverOpts o;
  solver_opts_defaults(&o);
  o.ftol = ftol;
  o.max_mu_itr = 10;
  o.rmu = 0.5;
  o.mu_min = 1e-4;
  o.mu_max = 1e4;
  o.mxitr = mxitr;
  if (family == "biq") o.max_mu_itr = 50;
  return o;
}

// One solve on buffers taken here; the caller owns the Record.
bool run_solve(const std::string& family, const Instance& in, SolverOpts* o, SolveInfo* info) {
  const int n = in.n;
  const size_t nn = (size_t)n * n;
  double* X = (double*)std::calloc(nn, sizeof(double));
  double* S = (double*)std::calloc(nn, sizeof(double));
  double* y = (double*)std::calloc((size_t)in.m, sizeof(double));
  bool ok = true;
  if (family.compare(0, 5, "theta") == 0) {
    for (int i = 0; i < n; ++i) X[i + (size_t)n * i] = 1.0 / n;
    theta_solve(n, in.m, in.E.data(), o, X, S, y, info);
  } else {
#if OZMIREL_PROFILE_BIQ
    double* Z = (double*)std::calloc(nn, sizeof(double));
    for (int i = 0; i < n; ++i) X[i + (size_t)n * i] = 1.0;
    biq_solve(n, in.C.data(), o, X, S, y, Z, info);
    std::free(Z);
#else
    ok = false;
#endif
  }
  std::free(X);
  std::free(S);
  std::free(y);
  return ok;
}

int blas_threads() {
  const char* s = std::getenv("OPENBLAS_NUM_THREADS");
  return s ? std::atoi(s) : 0;
}

// A small projection before any measurement, so that the libraries' own start-up
// (thread pool, buffers) is in the baseline and not charged to a solve.
void warm_up() {
  ProjWork pw;
  const int n = 64;
  projwork_alloc(&pw, n);
  std::vector<double> S((size_t)n * n), X((size_t)n * n);
  for (int i = 0; i < n; ++i) pw.W[i + n * i] = pw.Wwork[i + n * i] = (i % 2) ? 1.0 : -1.0;
  OzmirelPROJ(n, n * n, 1.0, S.data(), X.data(), 1.6, pw.Sneg, &pw.posflag, pw.W, pw.Wwork,
              1e-12, 1e15, 1e-8, pw.evecs, pw.evals, &pw.neig, pw.lwork, pw.work, pw.iwork,
              pw.ifail);
  projwork_free(&pw);
}

// ---- split ---------------------------------------------------------------------------------
int cmd_split(int argc, char** argv) {
  if (argc < 6) return 2;
  const std::string family = argv[2];
  Instance in;
  if (!make_instance(family, std::atoi(argv[3]), &in)) return 2;
  SolverOpts o = bench_opts(family, std::atof(argv[4]), std::atoi(argv[5]));
  warm_up();
  g = Record();
  g.snapdir = argc > 6 ? argv[6] : nullptr;
  SolveInfo info;
  const double t0 = now();
  if (!run_solve(family, in, &o, &info)) {
    std::printf("%s,%d,%d,plug-in core not built\n", family.c_str(), in.n, blas_threads());
    return 0;
  }
  const double t_solve = now() - t0;
  const double t_iter = g.t_first_free - g.t_last_calloc - g.t_snap;
  const double t_other = t_iter - g.t_eig - g.t_rk;
  std::vector<int> k = g.neig;
  std::sort(k.begin(), k.end());
  double mean = 0;
  for (int v : k) mean += v;
  mean /= k.empty() ? 1 : k.size();
  const int med = k.empty() ? 0 : k[k.size() / 2];
  // family,instance,n,m,threads,cap,itr,exit,solve_s,iter_s,eig_s,rk_s,other_s,
  // eig_share,rk_share,other_share,per_iter_ms,neig_mean,neig_median,neig_min,neig_max,
  // callocs_in_iteration
  std::printf("%s,%s,%d,%d,%d,%d,%d,%s,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.3f,%.1f,%d,%d,%d,"
              "%ld\n",
              family.c_str(), in.name.c_str(), in.n, in.m, blas_threads(), o.mxitr, info.itr,
              solve_exit_text(info.exit), t_solve, t_iter, g.t_eig, g.t_rk, t_other,
              g.t_eig / t_iter, g.t_rk / t_iter, t_other / t_iter,
              1e3 * t_iter / std::max(1L, g.eig_calls), mean, med, k.empty() ? 0 : k.front(),
              k.empty() ? 0 : k.back(), g.callocs_in_iteration);
  return 0;
}

// ---- routes -------------------------------------------------------------------------------
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double rel_diff_upper(int n, const double* A, const double* B) {
  double d = 0, s = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const double w = i == j ? 1.0 : 2.0, a = A[i + (size_t)n * j], b = B[i + (size_t)n * j];
      d += w * (a - b) * (a - b);
      s += w * b * b;
    }
  return s > 0 ? std::sqrt(d / s) : std::sqrt(d);
}

// dsyevr_ on the window (vl, vu], workspace by query, then the same scaling and
// rank-k update as the dsyevx_ route; S receives P(W) on the upper triangle.
void dsyevr_route(int n, const double* W, double* A, double* Z, double* w, BlasInt* isuppz,
                  std::vector<double>* work, std::vector<BlasInt>* iwork, double* S, int* neig) {
  const BlasInt N = n, one = 1, il = 1, iu = n;
  const double vl = 1e-12, vu = 1e15, abstol = 1e-8;
  std::memcpy(A, W, sizeof(double) * (size_t)n * n);
  BlasInt found = 0, info = 0, lw = (BlasInt)work->size(), liw = (BlasInt)iwork->size();
  lapack::dsyevr("V", "V", "U", &N, A, &N, &vl, &vu, &il, &iu, &abstol, &found, w, Z, &N, isuppz,
                 work->data(), &lw, iwork->data(), &liw, &info);
  *neig = (int)found;
  for (int k = 0; k < *neig; ++k) {
    const double s = std::sqrt(w[k]);
    blas::dscal(&N, &s, Z + (size_t)k * n, &one);
  }
  if (*neig > 0) {
    const BlasInt K = *neig;
    const double alpha = 1.0, beta = 0.0;
    blas::dsyrk("U", "N", &N, &K, &alpha, Z, &N, &beta, S, &N);
  } else {
    std::memset(S, 0, sizeof(double) * (size_t)n * n);
  }
}

int cmd_routes(int argc, char** argv) {
  warm_up();
  for (int a = 2; a < argc; ++a) {
    int n = 0;
    std::vector<double> W;
    if (!bench_read_snapshot(argv[a], &n, &W)) continue;
    const int reps = n >= 1600 ? 3 : 5;
    const size_t nn = (size_t)n * n;
    // Only the upper triangle is meaningful: the lower one of the handed-in
    // matrix is whatever dsyevx_ of the previous iteration left there.
    for (int j = 0; j < n; ++j)
      for (int i = j + 1; i < n; ++i) W[i + (size_t)n * j] = W[j + (size_t)n * i];

    ProjWork pw;
    projwork_alloc(&pw, n);
    std::vector<double> Sx(nn), Sd(nn), Sr(nn), X(nn, 0.0), A(nn), Z(nn), w(n);
    std::vector<double> fwork(2 * nn + 6 * (size_t)n + 1);
    std::vector<BlasInt> fiwork(5 * (size_t)n + 3), isuppz(2 * (size_t)n);
    // dsyevr_ workspace by query.
    std::vector<double> rwork(1);
    std::vector<BlasInt> riwork(1);
    {
      const BlasInt N = n, il = 1, iu = n, q = -1;
      const double vl = 1e-12, vu = 1e15, abstol = 1e-8;
      BlasInt found = 0, info = 0;
      double wq = 0;
      BlasInt iq = 0;
      std::memcpy(A.data(), W.data(), sizeof(double) * nn);
      lapack::dsyevr("V", "V", "U", &N, A.data(), &N, &vl, &vu, &il, &iu, &abstol, &found, w.data(),
                     Z.data(), &N, isuppz.data(), &wq, &q, &iq, &q, &info);
      rwork.resize(std::max<size_t>((size_t)wq, 26 * (size_t)n));
      riwork.resize(std::max<size_t>((size_t)iq, 10 * (size_t)n));
    }
    std::vector<double> tx, td, tr;
    int kx = 0, kd = 0, kr = 0, side_d = 0;
    for (int r = 0; r < reps; ++r) {
      // dsyevx_ route, exactly as the iteration runs it on this matrix (posflag 1).
      std::memcpy(pw.W, W.data(), sizeof(double) * nn);
      std::memcpy(pw.Wwork, W.data(), sizeof(double) * nn);
      pw.posflag = 1;
      double t = now();
      OzmirelPROJ(n, (int)nn, 1.0, Sx.data(), X.data(), 1.0, pw.Sneg, &pw.posflag, pw.W, pw.Wwork,
                  1e-12, 1e15, 1e-8, pw.evecs, pw.evals, &pw.neig, pw.lwork, pw.work, pw.iwork,
                  pw.ifail);
      tx.push_back(now() - t);
      kx = pw.neig;
      // dsyevd_ route: all eigenpairs, the smaller side assembled.
      std::memcpy(A.data(), W.data(), sizeof(double) * nn);
      t = now();
      OzmirelPROJFEIG(n, (int)nn, 1.0, Sd.data(), X.data(), 1.0, pw.Sneg, &side_d, W.data(),
                      A.data(), w.data(), &kd, fwork.data(), fiwork.data());
      td.push_back(now() - t);
      // dsyevr_ on the same window.
      t = now();
      dsyevr_route(n, W.data(), A.data(), Z.data(), w.data(), isuppz.data(), &rwork, &riwork,
                   Sr.data(), &kr);
      tr.push_back(now() - t);
    }
    const double mx = median(tx), md = median(td), mr = median(tr);
    // file,n,threads,neig_window,neig_full,side_full,dsyevx_s,dsyevd_s,dsyevr_s,
    // dsyevd_over_dsyevx,dsyevr_over_dsyevx,S_diff_dsyevd,S_diff_dsyevr
    const char* base = std::strrchr(argv[a], '/');
    std::printf("%s,%d,%d,%d,%d,%s,%.5f,%.5f,%.5f,%.3f,%.3f,%.2e,%.2e\n", base ? base + 1 : argv[a],
                n, blas_threads(), kx, kd, side_d ? "positive" : "negative", mx, md, mr, md / mx,
                mr / mx, rel_diff_upper(n, Sd.data(), Sx.data()),
                rel_diff_upper(n, Sr.data(), Sx.data()));
    std::fflush(stdout);
    projwork_free(&pw);
  }
  return 0;
}

// ---- memory -------------------------------------------------------------------------------
int cmd_memory(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string family = argv[2];
  Instance in;
  if (!make_instance(family, std::atoi(argv[3]), &in)) return 2;
  SolverOpts o = bench_opts(family, 1e-6, std::atoi(argv[4]));
  warm_up();
  g = Record();
  const double base_now = current_rss();
  SolveInfo info;
  if (!run_solve(family, in, &o, &info)) {
    std::printf("%s,%d,%d,plug-in core not built\n", family.c_str(), in.n, blas_threads());
    return 0;
  }
  const double peak = peak_rss();
  const double design = in.nbuffers * 8.0 * in.n * (double)in.n;
  // family,instance,n,threads,itr,buffers,design_MB,baseline_MB,peak_MB,solve_MB,ratio,
  // callocs_in_iteration
  std::printf("%s,%s,%d,%d,%d,%d,%.1f,%.1f,%.1f,%.1f,%.3f,%ld\n", family.c_str(), in.name.c_str(),
              in.n, blas_threads(), info.itr, in.nbuffers, design / 1048576, base_now / 1048576,
              peak / 1048576, (peak - base_now) / 1048576,
              (peak - base_now) / design, g.callocs_in_iteration);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rc = 2;
  if (argc >= 2 && std::strcmp(argv[1], "split") == 0) rc = cmd_split(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "routes") == 0) rc = cmd_routes(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "memory") == 0) rc = cmd_memory(argc, argv);
  if (rc == 2)
    std::fprintf(stderr,
                 "usage: ozmirel_profile split FAMILY N FTOL MXITR [SNAPDIR]\n"
                 "       ozmirel_profile routes FILE...\n"
                 "       ozmirel_profile memory FAMILY N MXITR\n"
                 "FAMILY: theta-0.1, theta-0.5, biq\n");
  return rc;
}
