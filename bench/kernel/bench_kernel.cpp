// Google Benchmark over the PSD projection and the SYM kernels.
//
// Projection benchmarks take the order n and the share of eigenvalues inside the
// window (percent) as arguments, on a seeded matrix of known spectrum: that share
// of the eigenvalues spread over [0.1, 1], the rest over [-1, -0.1], rotated by
// random Householder reflections. Routes: the windowed dsyevx_ of OzmirelPROJ,
// the full dsyevd_ of OzmirelPROJFEIG, dsyevr_ on the same window, and dsyevx_
// alone with the design's workspace (8n) against the size a query returns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "adm/adm_core.h"
#include "kernel/ozmirel_lapack.h"
#include "kernel/ozmirel_proj.h"
#include "kernel/ozmirel_util.h"
#include "matlab/blas_threads.h"

namespace {

// Dense matrices are stored by columns, entry (i, j) at i + n*j; the same type also holds
// eigenvalues and work arrays.
typedef std::vector<double> Mat;

// A := H A H with H = I - 2 v v' / v'v, on the full matrix.
void reflect(int n, const std::vector<double>& v, Mat* A) {
  // v must not be zero, because both factors below divide by v'v.
  double vv = 0;
  for (double x : v) vv += x * x;
  std::vector<double> Av(n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) Av[i] += (*A)[i + (size_t)n * j] * v[j];
  // A must be symmetric: the single product Av serves for both A v and the transpose of v'A.
  double vAv = 0;
  for (int i = 0; i < n; ++i) vAv += v[i] * Av[i];
  // H A H = A - (2/vv)(Av v' + v Av') + (4 vAv / vv^2) v v'
  const double a = 2.0 / vv, b = 4.0 * vAv / (vv * vv);
  // Av and vAv are complete before this loop, so A can be overwritten in place.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      (*A)[i + (size_t)n * j] += -a * (Av[i] * v[j] + v[i] * Av[j]) + b * v[i] * v[j];
}

// Starts from a diagonal of chosen eigenvalues and applies four reflections. Each is an orthogonal
// similarity transform, so the entries fill in while the spectrum stays, up to rounding. Equal
// arguments give equal matrices, which lets the routes be compared on the same input.
Mat spectrum_matrix(int n, int percent, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Mat A((size_t)n * n, 0.0);
  // Rounded to the nearest count: n = 200 at 5 percent gives 10 positive eigenvalues and 190
  // negative ones.
  const int npos = (int)std::lround(n * percent / 100.0);
  // The floor of 0.1 keeps the eigenvalues away from zero, so rounding in the reflections does not
  // carry one across the window's lower edge at 1e-12 and change the number kept.
  for (int i = 0; i < n; ++i) A[i + (size_t)n * i] = (i < npos ? 1.0 : -1.0) * (0.1 + 0.9 * u(gen));
  std::vector<double> v(n);
  for (int r = 0; r < 4; ++r) {
    for (double& x : v) x = u(gen) - 0.5;
    reflect(n, v, &A);
  }
  return A;
}

void BM_ProjDsyevx(benchmark::State& state) {
  const int n = (int)state.range(0);
  const Mat V = spectrum_matrix(n, (int)state.range(1), 7);
  // An int holds n*n up to n = 46340; the largest order registered, 1600, gives 2,560,000.
  const int nn = n * n;
  ProjWork pw;
  projwork_alloc(&pw, n);
  Mat S(nn), X(nn, 0.0);
  std::memcpy(pw.W, V.data(), sizeof(double) * nn);
  for (auto _ : state) {
    // Restored on each pass so that every call begins with the same input. The copy is part of the
    // measured time, as it is in the other projection benchmarks.
    std::memcpy(pw.Wwork, V.data(), sizeof(double) * nn);
    pw.posflag = 1;
    OzmirelPROJ(n, nn, 1.0, S.data(), X.data(), 1.6, pw.Sneg, &pw.posflag, pw.W, pw.Wwork, 1e-12,
                1e15, 1e-8, pw.evecs, pw.evals, &pw.neig, pw.lwork, pw.work, pw.iwork, pw.ifail);
  }
  // Lets the number of kept eigenpairs be checked against the requested share: 40 for n = 800 at 5
  // percent.
  state.counters["neig"] = pw.neig;
  projwork_free(&pw);
}

void BM_ProjDsyevd(benchmark::State& state) {
  const int n = (int)state.range(0);
  const Mat V = spectrum_matrix(n, (int)state.range(1), 7);
  const size_t nn = (size_t)n * n;
  // The work array of 2n^2 + 6n + 1 doubles and the 5n + 3 integers below are the least dsyevd
  // accepts when eigenvectors are wanted.
  Mat S(nn), X(nn, 0.0), Sneg(nn), A(nn), w(n), work(2 * nn + 6 * n + 1);
  std::vector<BlasInt> iwork(5 * n + 3);
  int posflag = 1, neig = 0;
  for (auto _ : state) {
    std::memcpy(A.data(), V.data(), sizeof(double) * nn);
    OzmirelPROJFEIG(n, (int)nn, 1.0, S.data(), X.data(), 1.6, Sneg.data(), &posflag, V.data(),
                    A.data(), w.data(), &neig, work.data(), iwork.data());
  }
  state.counters["neig"] = neig;
}

// Calls LAPACK directly instead of going through a projection function: it finds the eigenpairs
// inside the window and then rebuilds the positive part of V in S.
void BM_ProjDsyevr(benchmark::State& state) {
  const int n = (int)state.range(0);
  const Mat V = spectrum_matrix(n, (int)state.range(1), 7);
  const size_t nn = (size_t)n * n;
  Mat S(nn), A(nn), Z(nn), w(n);
  std::vector<BlasInt> isuppz(2 * n);
  // A work length of -1 makes LAPACK return the sizes it wants without computing eigenvalues. il
  // and iu must be passed but are not referenced when the range is chosen by value.
  const BlasInt N = n, il = 1, iu = n, one = 1, q = -1;
  const double vl = 1e-12, vu = 1e15, abstol = 1e-8;
  BlasInt found = 0, info = 0, iq = 0;
  double wq = 0;
  std::memcpy(A.data(), V.data(), sizeof(double) * nn);
  lapack::dsyevr("V", "V", "U", &N, A.data(), &N, &vl, &vu, &il, &iu, &abstol, &found, w.data(),
                 Z.data(), &N, isuppz.data(), &wq, &q, &iq, &q, &info);
  // 26n and 10n are the least dsyevr accepts, so they act as floors under the queried sizes.
  BlasInt lw = std::max<BlasInt>((BlasInt)wq, 26 * n), liw = std::max<BlasInt>(iq, 10 * n);
  Mat work(lw);
  std::vector<BlasInt> iwork(liw);
  for (auto _ : state) {
    // dsyevr destroys the triangle it reads, so without this copy the second pass would work on
    // leftovers of the first.
    std::memcpy(A.data(), V.data(), sizeof(double) * nn);
    lapack::dsyevr("V", "V", "U", &N, A.data(), &N, &vl, &vu, &il, &iu, &abstol, &found,
                   w.data(), Z.data(), &N, isuppz.data(), work.data(), &lw, iwork.data(), &liw,
                   &info);
    // Scaling each eigenvector by the root of its eigenvalue turns the product Z Z' into the sum
    // of w[k] z z'. The roots exist because the window admits only values above 1e-12.
    for (BlasInt k = 0; k < found; ++k) {
      const double s = std::sqrt(w[k]);
      blas::dscal(&N, &s, Z.data() + (size_t)k * n, &one);
    }
    const double alpha = 1.0, beta = 0.0;
    // Only the upper triangle of S is written. With nothing found the update is skipped and S
    // keeps its initial zeros.
    if (found > 0) blas::dsyrk("U", "N", &N, &found, &alpha, Z.data(), &N, &beta, S.data(), &N);
  }
  state.counters["neig"] = (double)found;
}

// dsyevx_ alone; range(2) = 0: lwork = 8n as ProjWork holds it, 1: the queried size.
void BM_DsyevxWorkspace(benchmark::State& state) {
  const int n = (int)state.range(0);
  const Mat V = spectrum_matrix(n, (int)state.range(1), 7);
  const size_t nn = (size_t)n * n;
  Mat A(nn), Z(nn), w(n);
  std::vector<BlasInt> iwork(5 * n), ifail(n);
  const BlasInt N = n, il = 1, iu = n, q = -1;
  const double vl = 1e-12, vu = 1e15, abstol = 1e-8;
  // 8n is the least dsyevx accepts for n above 1; the query can only raise it.
  BlasInt found = 0, info = 0, lw = 8 * n;
  if (state.range(2)) {
    double wq = 0;
    lapack::dsyevx("V", "V", "U", &N, A.data(), &N, &vl, &vu, &il, &iu, &abstol, &found,
                   w.data(), Z.data(), &N, &wq, &q, iwork.data(), ifail.data(), &info);
    lw = std::max<BlasInt>(lw, (BlasInt)wq);
  }
  Mat work(lw);
  for (auto _ : state) {
    std::memcpy(A.data(), V.data(), sizeof(double) * nn);
    lapack::dsyevx("V", "V", "U", &N, A.data(), &N, &vl, &vu, &il, &iu, &abstol, &found,
                   w.data(), Z.data(), &N, work.data(), &lw, iwork.data(), ifail.data(), &info);
  }
  // Reads 8 for the fixed size, so a larger value shows how much more the query asked for.
  state.counters["lwork_per_n"] = (double)lw / n;
  state.counters["neig"] = (double)found;
}

// Four orders times three shares, 12 cases for each benchmark that applies it.
void projection_args(benchmark::internal::Benchmark* b) {
  for (int n : {200, 400, 800, 1600})
    for (int percent : {5, 20, 50}) b->Args({n, percent});
}
// The innermost loop puts the fixed and the queried workspace for one matrix next to each other in
// the output.
void workspace_args(benchmark::internal::Benchmark* b) {
  for (int n : {200, 400, 800, 1600})
    for (int percent : {5, 20})
      for (int q : {0, 1}) b->Args({n, percent, q});
}

// ---- SYM kernels and the iteration's upper-triangle passes ------------------------------
void BM_FormW(benchmark::State& state) {
  const int n = (int)state.range(0);
  const Mat A = spectrum_matrix(n, 50, 1), X = spectrum_matrix(n, 50, 2);
  Mat W((size_t)n * n), Ww((size_t)n * n);
  const ScaledCost C = {-1.0 / (n + 1), nullptr};
  for (auto _ : state) {
    form_W(n, C, A.data(), nullptr, 0.5, X.data(), W.data(), Ww.data(), 1);
    // Marks the result as used, so the compiler cannot drop the work being timed.
    benchmark::DoNotOptimize(W.data());
  }
}
void BM_DualResidual(benchmark::State& state) {
  const int n = (int)state.range(0);
  const Mat A = spectrum_matrix(n, 50, 1), S = spectrum_matrix(n, 50, 2);
  const ScaledCost C = {-1.0 / (n + 1), nullptr};
  // Allocated once outside the loop, which keeps the allocation out of the timing.
  Mat scratch(8 * (size_t)n);
  for (auto _ : state)
    benchmark::DoNotOptimize(dual_residual_norm(n, C, A.data(), nullptr, S.data(), scratch.data()));
}
void BM_SumSYMX(benchmark::State& state) {
  const int n = (int)state.range(0);
  const Mat A = spectrum_matrix(n, 50, 1);
  for (auto _ : state) benchmark::DoNotOptimize(sumSYMX(n, A.data()));
}
void BM_DdotSYM(benchmark::State& state) {
  const int n = (int)state.range(0);
  const Mat A = spectrum_matrix(n, 50, 1), B = spectrum_matrix(n, 50, 2);
  for (auto _ : state) benchmark::DoNotOptimize(ddotSYM(n, A.data(), B.data()));
}

// ---- projection routes of the option proj ----------------------------------------------
// BM_Route{Window,Full,Few}/n/percent: the windowed route with the queried dsyevx
// workspace (as proj 2 and 3 run it), the full dsyevd route, and the block route
// warm-started from the previous call on a matrix that alternates between V and V
// plus a perturbation of norm about 1e-3 (the iteration changes W a little each time).
void route_setup(int n, int percent, int route, ProjWork* pw, Mat* V) {
  *V = spectrum_matrix(n, percent, 7);
  // Every benchmark that calls this must release pw with projwork_free.
  projwork_alloc_route(pw, n, route, ozmirel_blas_thread_count());
}
void BM_RouteWindow(benchmark::State& state) {
  const int n = (int)state.range(0);
  ProjWork pw;
  Mat V;
  // Allocated for the automatic route, but OzmirelPROJ is called directly below, so the windowed
  // path is timed whatever the automatic choice would be.
  route_setup(n, (int)state.range(1), kProjAuto, &pw, &V);
  const int nn = n * n;
  Mat S(nn), X(nn, 0.0);
  std::memcpy(pw.W, V.data(), sizeof(double) * nn);
  for (auto _ : state) {
    std::memcpy(pw.Wwork, V.data(), sizeof(double) * nn);
    pw.posflag = 1;
    // S is also passed where BM_ProjDsyevx passes pw.Sneg, so the two arguments share one array.
    OzmirelPROJ(n, nn, 1.0, S.data(), X.data(), 1.6, S.data(), &pw.posflag, pw.W, pw.Wwork, 1e-12,
                1e15, 1e-8, pw.evecs, pw.evals, &pw.neig, pw.lwork, pw.work, pw.iwork, pw.ifail);
  }
  state.counters["neig"] = pw.neig;
  // A constant, so that the output has the same column as BM_RouteFew.
  state.counters["fallbacks"] = 0;
  state.counters["lwork_per_n"] = (double)pw.lwork / n;
  projwork_free(&pw);
}
void BM_RouteFull(benchmark::State& state) {
  const int n = (int)state.range(0);
  ProjWork pw;
  Mat V;
  route_setup(n, (int)state.range(1), kProjFull, &pw, &V);
  const int nn = n * n;
  Mat S(nn), X(nn, 0.0);
  std::memcpy(pw.W, V.data(), sizeof(double) * nn);
  for (auto _ : state) {
    std::memcpy(pw.Wwork, V.data(), sizeof(double) * nn);
    pw.posflag = 1;
    // The call names no route; the path depends on how route_setup prepared pw.
    OzmirelPROJRoute(n, nn, 1.0, S.data(), X.data(), 1.6, &pw);
  }
  state.counters["neig"] = pw.neig;
  state.counters["fallbacks"] = 0;
  projwork_free(&pw);
}
void BM_RouteFew(benchmark::State& state) {
  const int n = (int)state.range(0);
  ProjWork pw;
  Mat V;
  route_setup(n, (int)state.range(1), kProjFew, &pw, &V);
  const int nn = n * n;
  Mat V2 = V, R = spectrum_matrix(n, 50, 11);
  // The eigenvalues of R are at most 1 in size, so those of V move by at most about 1e-3. The
  // smallest positive one stays near 0.099 or above, and V and V2 keep the same number of
  // eigenpairs.
  for (int k = 0; k < nn; ++k) V2[k] += 1e-3 * R[k];
  Mat S(nn), X(nn, 0.0);
  const Mat* cur = &V;
  auto project = [&]() {
    std::memcpy(pw.W, cur->data(), sizeof(double) * nn);
    std::memcpy(pw.Wwork, cur->data(), sizeof(double) * nn);
    pw.posflag = 1;
    OzmirelPROJRoute(n, nn, 1.0, S.data(), X.data(), 1.6, &pw);
    // Switches matrices after each call, so the warm start meets a slightly changed matrix and not
    // the one just solved.
    cur = cur == &V ? &V2 : &V;
  };
  project();  // windowed: fills the block
  // This call takes V2 and leaves cur at V again, so the timed loop starts with a real change of
  // matrix.
  project();
  // Cleared after the two untimed calls so that they do not enter the fallback and sweep figures.
  pw.nfew = pw.nfallback = pw.nsweeps = 0;
  for (auto _ : state) project();
  state.counters["neig"] = pw.neig;
  state.counters["fallbacks"] = pw.nfallback;
  // Mean sweeps per call counted in nfew: 12 sweeps over 4 calls give 3. The divisor 1 avoids
  // dividing by zero when no call was counted.
  state.counters["sweeps"] = (double)pw.nsweeps / (pw.nfew > 0 ? pw.nfew : 1);
  projwork_free(&pw);
}
void route_args(benchmark::internal::Benchmark* b) {
  for (int n : {100, 200, 400, 800, 1600})
    for (int percent : {2, 5, 10, 20, 30, 50}) b->Args({n, percent});
}
// One share is enough to vary n here, since dsyevd computes the whole spectrum whatever the share.
void full_args(benchmark::internal::Benchmark* b) {
  for (int n : {100, 200, 400, 800, 1600}) b->Args({n, 50});
}
// The shares stop at 15 percent, so compare with BM_RouteWindow at 2, 5 and 10, the shares both
// run.
void few_args(benchmark::internal::Benchmark* b) {
  for (int n : {100, 200, 400, 800, 1600})
    for (int percent : {2, 5, 10, 15}) b->Args({n, percent});
}

}  // namespace

// UseRealTime measures wall time; the main thread's CPU time would leave out work done on other
// BLAS threads.
BENCHMARK(BM_RouteWindow)->Apply(route_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RouteFull)->Apply(full_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RouteFew)->Apply(few_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjDsyevx)->Apply(projection_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjDsyevd)->Apply(projection_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjDsyevr)->Apply(projection_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DsyevxWorkspace)->Apply(workspace_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormW)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DualResidual)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SumSYMX)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DdotSYM)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
