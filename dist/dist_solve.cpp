// The ADM iteration of adm/adm.cpp across the ranks of MPI_COMM_WORLD. Every
// n*n matrix (X, S, Z, A^T(y), V) lives in the block-cyclic layout; the
// scalars, y (each edge row's entry current on the rank holding its matrix
// entry, whole at the end) and the other rows' A(C_s) and A(X) - b sit on
// every rank. Per iteration: two gathers of the entries the non-edge rows
// read (an Allreduce of n doubles for theta, 2n or 4n for BIQ), the
// eigenpairs of V's kept side by pdsyevr on the window the one-process
// windowed route uses, their product by pdsyrk, and one reduction of three
// sums. The scalars that steer the iteration (measures, mu, the stops) are
// reduced on rank 0 and broadcast, so every rank takes the same branch.
// Anderson acceleration at rho = 1; the certified bound on rank 0; no warm
// start, no Newton phase.
#include <mpi.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "../adm/adm_core.h"
#include "../adm/anderson.h"
#include "../adm/bound.h"
#include "../adm/penalty.h"
#include "../adm/solve_guard.h"
#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_proj.h"
#include "../problems/thetaplus/thetaplus.h"
#include "dist_family.h"
#include "dist_layout.h"
#include "dist_solve.h"

namespace {

const int kDistBlockDefault = 64;

// What the steps of one solve share.
struct DistRun {
  DistLayout L;
  DistFamily f;
  AdmConstants k;
  int n, m;
  long nl;                      // lld * nloc: entries of one local matrix
  std::vector<double> Cs;       // local C_s (matrix cost), else empty
  std::vector<double> X, S, Z;  // local; Z empty without a nonnegativity step
  std::vector<double> ATy, W, Wwork, evecs, Sneg;
  std::vector<double> y;         // m: the other rows' and this rank's edge rows' current
  // edge rows of this rank: row index, local offset, A(C_s) and A(X) - b there
  std::vector<int> edge;
  std::vector<long> edge_at;
  std::vector<double> edge_AC, edge_r;
  // the other rows (mg = m - edge_rows): A(C_s), A(X) - b
  int mg;
  std::vector<double> AC, r;
  std::vector<long> at;          // q: local offset of each entry they read, -1 elsewhere
  std::vector<double> g;         // 2q: gathered values
  std::vector<double> vals;      // q: A^T(y) at the entries
  std::vector<double> evals;     // n
  std::vector<double> work;
  std::vector<BlasInt> iwork;
  int posflag, neig;
  // Anderson acceleration: its state is this rank's upper entries of V,
  // packed, then under Z a = A(Z) on this rank's edge rows (and on rank 0 the
  // other rows); the shift the next dual step adds to A(S + Z), edge rows
  // and other rows
  bool accel;
  AndersonWork aw;
  long nV;  // entries of V in the state
  std::vector<double> state, edge_shift, shift;
};

const double kSqrt2 = 1.4142135623730951;

// The certified bound (options bound, bound_tol): rank 0 runs the one-process
// code on the multipliers gathered there, so it holds n*n doubles more for
// Z, the whole C_s and the bound's M, G and R.
struct DistBound {
  bool on;
  AdmConstants k0;                // rank 0: the constants with the whole C_s
  std::vector<double> Cs_whole;   // rank 0, a matrix cost
  std::vector<double> Z_whole;    // rank 0, a family with Z
  std::vector<double> y_whole;    // m
  std::vector<int> edge_index;    // rank 0, theta: compute_ATy's index
  BoundWork bw;                   // rank 0
};

struct Measures {
  double pobj, dobj, gap, pinf, dinf;
};

double max3(double a, double b, double c) {
  double e = a;
  if (b > e) e = b;
  if (c > e) e = c;
  return e;
}

inline double cost_at(const DistRun* a, long k) {
  return a->Cs.empty() ? a->k.cost.c : a->Cs[k];
}

// g (q, and q more for B when B is given) := the entries of A and B that the
// operators read, summed over the ranks (each entry held by one rank: exact).
void gather_entries(DistRun* a, const double* A, const double* B) {
  const long q = (long)a->at.size();
  for (long p = 0; p < q; ++p) {
    const long o = a->at[p];
    a->g[p] = o >= 0 ? A[o] : 0.0;
    if (B) a->g[q + p] = o >= 0 ? B[o] : 0.0;
  }
  MPI_Allreduce(MPI_IN_PLACE, a->g.data(), (int)(B ? 2 * q : q), MPI_DOUBLE, MPI_SUM,
                MPI_COMM_WORLD);
}

// Dual step: y = A(C_s) - A(S (+ Z)) - mu r, and A^T(y) on the local entries:
// the edge rows where their entries are, the other rows on every rank.
void update_y(DistRun* a, double mu) {
  const DistFamily& f = a->f;
  const bool z = !a->Z.empty();
  for (size_t e = 0; e < a->edge.size(); ++e) {
    const long o = a->edge_at[e];
    double v = f.edge_ASZ(a->S[o], z ? a->Z[o] : 0.0);
    if (a->accel && a->aw.shifted) v += a->edge_shift[e];
    const double y = a->edge_AC[e] - v - mu * a->edge_r[e];
    a->y[a->edge[e]] = y;
    a->ATy[o] = f.edge_AT(y);
  }
  double* yg = a->y.data() + f.edge_rows;
  gather_entries(a, a->S.data(), z ? a->Z.data() : nullptr);
  f.ystep(&f, a->g.data(), z ? a->g.data() + a->at.size() : nullptr, yg);
  if (a->accel && a->aw.shifted)
    for (int i = 0; i < a->mg; ++i) yg[i] += a->shift[i];
  for (int i = 0; i < a->mg; ++i) yg[i] = a->AC[i] - yg[i] - mu * a->r[i];
  if (f.ops->correct_y) f.ops->correct_y(f.ctx, a->y.data());  // no edge rows then: y whole
  f.aty(&f, yg, a->vals.data());
  for (size_t p = 0; p < a->at.size(); ++p)
    if (a->at[p] >= 0) a->ATy[a->at[p]] = a->vals[p];
}

// Nonnegativity step: Z = max(C_s - A^T(y) - S - mu X, 0), local upper entries.
void update_Z(DistRun* a, double mu) {
  if (a->Z.empty()) return;
  const DistLayout& L = a->L;
  for (int jl = 0; jl < L.nloc; ++jl)
    for (int il = 0; il < L.upper[jl]; ++il) {
      const long k = il + (long)L.lld * jl;
      const double v = cost_at(a, k) - a->ATy[k] - a->S[k] - mu * a->X[k];
      a->Z[k] = v > 0 ? v : 0.0;  // NaN gives 0
    }
}

// The accelerated iteration's next V (anderson_adm_step's work on this rank's
// entries): V packed with off-diagonals times sqrt2, so that the sums over all
// ranks are Frobenius products, then a = A(Z + Z) / 2 as in one process; W and
// Wwork replaced and the dual step's shift set unless the step is plain.
// Collective (the gather of Z).
void anderson_step(DistRun* a, double mu) {
  AndersonWork& w = a->aw;
  w.shifted = 0;
  if (w.off) return;
  if (!(mu == w.mu)) {  // a new map
    anderson_restart(&w);
    w.mu = mu;
  }
  const DistLayout& L = a->L;
  const DistFamily& f = a->f;
  const double scale = a->posflag ? 1.0 : -1.0, off = scale * kSqrt2;
  long q = 0;
  for (int jl = 0; jl < L.nloc; ++jl)
    for (int il = 0; il < L.upper[jl]; ++il) {
      const long k = il + (long)L.lld * jl;
      a->state[q++] = (L.row_g[il] == L.col_g[jl] ? scale : off) * a->W[k];
    }
  const bool z = !a->Z.empty(), root = L.rank == 0;
  double* pa = a->state.data() + a->nV;
  if (z) {
    for (size_t e = 0; e < a->edge.size(); ++e) {
      const double z_e = a->Z[a->edge_at[e]];
      pa[e] = f.edge_ASZ(z_e, z_e) * 0.5;
      a->edge_shift[e] = -pa[e];
    }
    gather_entries(a, a->Z.data(), nullptr);
    f.ystep(&f, a->g.data(), a->g.data(), a->shift.data());
    double* pg = pa + a->edge.size();
    for (int i = 0; i < a->mg; ++i) {
      const double v = a->shift[i] * 0.5;
      if (root) pg[i] = v;
      a->shift[i] = -v;
    }
  }
  if (anderson_update(&w, a->state.data()) == kAndersonPlain) return;
  const double inv = 1.0 / scale, inv_off = inv / kSqrt2;
  q = 0;
  for (int jl = 0; jl < L.nloc; ++jl)
    for (int il = 0; il < L.upper[jl]; ++il) {
      const long k = il + (long)L.lld * jl;
      const double v = (L.row_g[il] == L.col_g[jl] ? inv : inv_off) * a->state[q++];
      a->W[k] = v;
      a->Wwork[k] = v;
    }
  if (z) {
    for (size_t e = 0; e < a->edge.size(); ++e) a->edge_shift[e] += pa[e];
    const double* pg = pa + a->edge.size();
    if (root)
      for (int i = 0; i < a->mg; ++i) a->shift[i] += pg[i];
    MPI_Bcast(a->shift.data(), a->mg, MPI_DOUBLE, 0, MPI_COMM_WORLD);
    w.shifted = 1;
  }
}

// The dual residual less the last extrapolation's jump in V, for the mu rule
// (anderson_plain_dual_residual on this rank's entries, summed).
double anderson_plain_dinf(DistRun* a) {
  const DistLayout& L = a->L;
  const AndersonWork& w = a->aw;
  const bool jump = w.extrapolated != 0;
  double s = 0.0;
  long q = 0;
  for (int jl = 0; jl < L.nloc; ++jl)
    for (int il = 0; il < L.upper[jl]; ++il, ++q) {
      const long k = il + (long)L.lld * jl;
      double R = a->ATy[k] + a->S[k] - cost_at(a, k);
      if (!a->Z.empty()) R += a->Z[k];
      R *= L.row_g[il] == L.col_g[jl] ? 1.0 : kSqrt2;
      if (jump) R -= w.x_prev[q] - w.g_prev[q];
      s += R * R;
    }
  dist_sum(&s, 1);
  return std::sqrt(s) / a->k.nc;
}

// Projection step: W = Wwork = V = C_s - A^T(y) (- Z) - mu X, or -V under
// posflag 0 (the one-process form_W's arithmetic); the eigenpairs of W in the
// windowed route's window, S = V+ by pdsyrk and the primal step on the local
// upper entries. Returns the posflag used.
int update_S_X(DistRun* a, const SolverOpts* o, double mu, long long itr) {
  const DistLayout& L = a->L;
  const bool negated = a->posflag == 0;
  const bool has_z = !a->Z.empty();
  for (int jl = 0; jl < L.nloc; ++jl)
    for (int il = 0; il < L.upper[jl]; ++il) {
      const long k = il + (long)L.lld * jl;
      const double z = has_z ? a->Z[k] : 0.0;
      const double v = negated ? a->ATy[k] + z + mu * a->X[k] - cost_at(a, k)
                               : cost_at(a, k) - a->ATy[k] - z - mu * a->X[k];
      a->W[k] = v;
      a->Wwork[k] = v;
    }
  if (a->accel) {
    // also once off: the call then only clears the last extrapolation's shift
    const bool was_off = a->aw.off != 0;
    anderson_step(a, mu);
    if (!was_off && a->aw.off && o->record > 0 && L.rank == 0)
      ozmirel_printf("anderson: off from iteration %lld: %d extrapolations rejected, %d accepted\n",
                     itr, a->aw.rejected, a->aw.accepted);
  }

  const BlasInt N = a->n, one = 1, iu = a->n, LW = (BlasInt)a->work.size(),
                LIW = (BlasInt)a->iwork.size();
  const double vl = kProjWindowLow, vu = kProjWindowHigh;
  BlasInt found = 0, nz = 0, info = 0;
  scalapack::pdsyevr("V", "V", "U", &N, a->Wwork.data(), &one, &one, L.desc, &vl, &vu, &one, &iu,
                     &found, &nz, a->evals.data(), a->evecs.data(), &one, &one, L.desc,
                     a->work.data(), &LW, a->iwork.data(), &LIW, &info);
  if (info < 0) ozmirel_error("distributed solve: pdsyevr refused an argument");
  const int neig = (int)found;
  // eigenvector k times sqrt(its eigenvalue), then the kept side by one pdsyrk
  for (int jl = 0; jl < L.nloc; ++jl) {
    const int j = L.col_g[jl];
    if (j >= neig) continue;
    const double s = std::sqrt(a->evals[j]);
    double* c = a->evecs.data() + (long)L.lld * jl;
    for (int il = 0; il < L.mloc; ++il) c[il] *= s;
  }
  double* T = negated ? a->Sneg.data() : a->S.data();
  if (neig > 0) {
    const BlasInt K = neig;
    const double alpha = 1.0, beta = 0.0;
    scalapack::pdsyrk("U", "N", &N, &K, &alpha, a->evecs.data(), &one, &one, L.desc, &beta, T,
                      &one, &one, L.desc);
  } else {
    for (long k = 0; k < a->nl; ++k) T[k] = 0.0;
  }

  // the one-process primal step: W = s V, s = +/-1, so Sneg + V = Sneg - s W exactly
  const double s = negated ? -1.0 : 1.0, rho = o->rho;
  for (int jl = 0; jl < L.nloc; ++jl)
    for (int il = 0; il < L.upper[jl]; ++il) {
      const long k = il + (long)L.lld * jl;
      if (negated) {
        const double p = a->Sneg[k];
        a->S[k] = p + s * a->W[k];
        a->X[k] = (1 - rho) * a->X[k] + (rho * p) / mu;
      } else {
        a->X[k] = (1 - rho) * a->X[k] + ((a->S[k] - s * a->W[k]) * rho) / mu;
      }
    }
  a->neig = neig;
  if (neig > 0.5 * a->n) a->posflag = negated ? 1 : 0;
  return negated ? 0 : 1;
}

// pobj, dobj, the gap, pinf (fills r = A(X) - b) and dinf. dual: whether
// dinf is formed (false at the start point, where it is 1).
Measures measure(DistRun* a, bool dual) {
  const DistLayout& L = a->L;
  const bool has_z = !a->Z.empty(), matrix_cost = !a->Cs.empty();
  // sum(X) or <C_s, X>; ||A^T y (+ Z) + S - C_s||^2; the edge rows' ||A(X) - b||^2
  double sums[3] = {0.0, 0.0, 0.0};
  for (size_t e = 0; e < a->edge.size(); ++e) {
    const double r = a->f.edge_A(a->X[a->edge_at[e]]);
    a->edge_r[e] = r;
    sums[2] += r * r;
  }
  for (int jl = 0; jl < L.nloc; ++jl) {
    const int j = L.col_g[jl];
    for (int il = 0; il < L.upper[jl]; ++il) {
      const long k = il + (long)L.lld * jl;
      const bool diag = L.row_g[il] == j;
      const double x = matrix_cost ? a->X[k] * a->Cs[k] : a->X[k];
      sums[0] += diag ? x : 2.0 * x;
      if (dual) {
        const double z = has_z ? a->Z[k] : 0.0;
        const double R = a->ATy[k] + z + a->S[k] - cost_at(a, k);
        sums[1] += diag ? R * R : 2 * (R * R);
      }
    }
  }
  dist_sum(sums, 3);
  Measures e;
  e.pobj = a->f.pobj(&a->f, sums[0]);
  e.dobj = a->f.ops->dual_objective(a->f.ctx, a->y.data());
  e.gap = adm_relative_gap(e.pobj, e.dobj, a->k.gap_unit);
  gather_entries(a, a->X.data(), nullptr);
  a->f.residual(&a->f, a->g.data(), a->r.data());
  double rr = sums[2];
  for (int i = 0; i < a->mg; ++i) rr += a->r[i] * a->r[i];
  // a norm of the family's own (FAP's) reads r whole: such a family has no edge rows
  e.pinf = (a->f.ops->residual_norm ? a->f.ops->residual_norm(a->f.ctx, a->r.data())
                                    : std::sqrt(rr)) / a->k.nb;
  e.dinf = dual ? std::sqrt(sums[1]) / a->k.nc : 1.0;
  return e;
}

// The mu rule on this iteration's residuals; under accel on the dual residual
// without the extrapolation's jump.
void update_mu(DistRun* a, SolverOpts* o, const Measures& e, MuCounters* counters,
               PenaltyState* pstate) {
  const double dinf_mu = a->accel ? anderson_plain_dinf(a) : e.dinf;
  if (o->mu_rule)
    penalty_adapt(o, e.pinf, dinf_mu, pstate);
  else
    adm_adapt_mu(o, e.pinf / dinf_mu, counters);
}

// mu fitted to |S|_F / |X|_F (option mu_fit), summed over the ranks' upper
// entries. Collective.
bool fit_mu(DistRun* a, SolverOpts* o, double errmax, MuCounters* counters,
            PenaltyState* pstate) {
  const int when = adm_fit_mu_when(o, errmax);  // errmax is every rank's
  if (when <= 0) return when < 0;
  const DistLayout& L = a->L;
  double sums[2] = {0.0, 0.0};
  for (int jl = 0; jl < L.nloc; ++jl)
    for (int il = 0; il < L.upper[jl]; ++il) {
      const long k = il + (long)L.lld * jl;
      const double w = L.row_g[il] == L.col_g[jl] ? 1.0 : 2.0;
      sums[0] += w * a->X[k] * a->X[k];
      sums[1] += w * a->S[k] * a->S[k];
    }
  dist_sum(sums, 2);
  return adm_fit_mu(o, sums[0], sums[1], counters, pstate);
}

// Null when the distributed iteration runs these options as a one-process solve
// would; else what it lacks.
const char* unsupported_option(const SolverOpts* o) {
  if (o->accel == 1 && o->rho != 1.0)
    return "the distributed mode accelerates with rho = 1 only: set rho to 1 or accel to 0";
  if (o->y0 || o->S0 || o->Z0) return "the distributed mode has no warm start (y0, S0, Z0)";
  return nullptr;
}

// Allocates the local matrices and the eigen-solver's workspace (by query).
void dist_run_alloc(DistRun* a) {
  const DistLayout& L = a->L;
  a->nl = (long)L.lld * (L.nloc > 0 ? L.nloc : 1);
  for (std::vector<double>* v : {&a->X, &a->S, &a->ATy, &a->W, &a->Wwork, &a->evecs, &a->Sneg})
    v->assign(a->nl, 0.0);
  if (a->f.ops->has_Z) a->Z.assign(a->nl, 0.0);
  a->y.assign(a->m, 0.0);
  a->evals.assign(a->n, 0.0);
  // this rank's edge rows; then the entries the other rows read
  DistFamily& f = a->f;
  for (int k = 0; k < f.edge_rows; ++k) {
    const long o = dist_local_offset(&L, f.row[k], f.col[k]);
    if (o < 0) continue;
    a->edge.push_back(k);
    a->edge_at.push_back(o);
  }
  a->edge_AC.assign(a->edge.size(), 0.0);
  a->edge_r.assign(a->edge.size(), 0.0);
  a->mg = a->m - f.edge_rows;
  a->AC.assign(a->mg, 0.0);
  a->r.assign(a->mg, 0.0);
  const size_t q = f.row.size() - f.edge_rows;
  a->at.resize(q);
  for (size_t p = 0; p < q; ++p)
    a->at[p] = dist_local_offset(&L, f.row[f.edge_rows + p], f.col[f.edge_rows + p]);
  // the edge rows' entries are known by offset from here on
  f.row.erase(f.row.begin(), f.row.begin() + f.edge_rows);
  f.col.erase(f.col.begin(), f.col.begin() + f.edge_rows);
  f.row.shrink_to_fit();
  f.col.shrink_to_fit();
  a->g.assign(2 * q, 0.0);
  a->vals.assign(q, 0.0);

  // workspace: the larger of the queries for the window and the whole spectrum
  const BlasInt N = a->n, one = 1, query = -1;
  const double vl = kProjWindowLow, vu = kProjWindowHigh;
  BlasInt lwork = 1, liwork = 1;
  for (const char* range : {"V", "A"}) {
    double w = 0.0;
    BlasInt iw = 0, found = 0, nz = 0, info = 0;
    scalapack::pdsyevr("V", range, "U", &N, a->Wwork.data(), &one, &one, L.desc, &vl, &vu, &one,
                       &N, &found, &nz, a->evals.data(), a->evecs.data(), &one, &one, L.desc, &w,
                       &query, &iw, &query, &info);
    if (info != 0) ozmirel_error("distributed solve: the pdsyevr workspace query failed");
    if ((BlasInt)w > lwork) lwork = (BlasInt)w;
    if (iw > liwork) liwork = iw;
  }
  a->work.assign((size_t)lwork, 0.0);
  a->iwork.assign((size_t)liwork, 0);
}

// X := p.X0 (n*n) when the program gives it, else the front door's standard
// start, I/n for theta and theta-plus, I for the others.
void start_matrix(DistRun* a, const Problem& p) {
  if (p.X0.size() == (size_t)a->n * a->n) {
    dist_scatter_whole(&a->L, p.X0.data(), a->X.data());
    return;
  }
  const bool graph = a->f.ops == &kThetaOps || a->f.ops == &kThetaPlusOps;
  const double d = graph ? 1.0 / a->n : 1.0;
  for (int i = 0; i < a->n; ++i) {
    const long o = dist_local_offset(&a->L, i, i);
    if (o >= 0) a->X[o] = d;
  }
}

// Rank 0's interrupt and clock, the same answer on every rank.
bool guard_stop(const SolveGuard* guard, int rank, SolveExit* exit) {
  int code = -1;
  SolveExit e = kExitMaxIter;
  if (rank == 0 && solve_guard_stop(guard, &e)) code = (int)e;
  MPI_Bcast(&code, 1, MPI_INT, 0, MPI_COMM_WORLD);
  if (code < 0) return false;
  *exit = (SolveExit)code;
  return true;
}

// The certified bound of the current multipliers, on every rank. Collective.
double dist_bound(DistRun* a, DistBound* d) {
  const bool root = a->L.rank == 0;
  d->y_whole = a->y;  // the edge rows from the ranks holding them (0 elsewhere)
  if (a->f.edge_rows > 0)
    MPI_Allreduce(MPI_IN_PLACE, d->y_whole.data(), a->f.edge_rows, MPI_DOUBLE, MPI_SUM,
                  MPI_COMM_WORLD);
  if (!a->Z.empty()) dist_gather_symmetric(&a->L, a->Z.data(), root ? d->Z_whole.data() : nullptr);
  double b = 0.0;
  if (root)
    b = adm_certified_bound_work(a->f.ops, a->f.ctx, &d->k0, d->y_whole.data(),
                                 a->Z.empty() ? nullptr : d->Z_whole.data(), &d->bw, nullptr);
  MPI_Bcast(&b, 1, MPI_DOUBLE, 0, MPI_COMM_WORLD);
  return b;
}

// adm_bound_gap_met on the distributed multipliers: checks spaced out as there.
bool dist_bound_gap_met(DistRun* a, DistBound* d, double pobj, double dobj, double tol,
                        long long itr, long long* next_check) {
  if (itr < *next_check) return false;
  if (adm_bound_agrees(&a->k, dist_bound(a, d), pobj, dobj, tol)) return true;
  const long long wait = itr / 20 > 10 ? itr / 20 : 10;
  *next_check = itr + wait;
  return false;
}

// Before the first iteration: the bound's memory on rank 0 and what the
// family's hooks read there (theta's edge index, the whole C_s).
void dist_bound_start(DistRun* a, DistBound* d, const Problem& p) {
  const bool root = a->L.rank == 0;
  d->k0 = a->k;
  if (!root) return;
  if (!d->Cs_whole.empty()) d->k0.cost = ScaledCost{0.0, d->Cs_whole.data()};
  if (!a->Z.empty()) d->Z_whole.assign((size_t)a->n * a->n, 0.0);
  if (a->f.edge_rows > 0) {
    d->edge_index.assign(a->f.edge_rows, 0);
    build_edge_index(a->n, a->f.edge_rows, p.E.data(), d->edge_index.data());
    a->f.theta.idx = d->edge_index.data();
  }
  bound_work_alloc(&d->bw, a->n, nullptr);
}

}  // namespace

bool dist_available() { return true; }

void dist_solve(const Problem& p, SolverOpts* opts, bool want_X, SolveResult* out) {
  dist_solve_blocks(p, opts, kDistBlockDefault, want_X, out);
}

void dist_solve_blocks(const Problem& p, SolverOpts* o, int nb, bool want_X, SolveResult* out) {
  DistRun a;
  const char* refusal = dist_family_init(&a.f, p);
  if (refusal) ozmirel_error(refusal);
  refusal = unsupported_option(o);
  if (refusal) ozmirel_error(refusal);
  DistBound bound;
  bound.on = o->bound != 0 || o->bound_tol > 0;
  if (bound.on && (long long)a.f.n * a.f.n > INT_MAX)
    ozmirel_error("the certified bound needs n*n within int (it runs on rank 0 as in one process): "
                  "set bound and bound_tol to 0");
  a.n = a.f.n;
  a.m = a.f.m;
  const ProblemOps* ops = a.f.ops;
  const char* line = ops->iteration_line ? ops->iteration_line : kAdmIterationLine;
  dist_layout_init(&a.L, a.n, nb);
  const int rank = a.L.rank;
  const bool print = o->record > 0 && rank == 0;
  // newton 1 (the theta and max-cut sets): the first-order iteration runs
  // alone, its counts in info stay 0
  if (print && o->newton == 1)
    ozmirel_printf("newton: not in the distributed solve; the first-order iteration runs\n");

  // ---- work memory and setup ----------------------------------------------------
  dist_run_alloc(&a);
  a.accel = o->accel == 1;
  if (a.accel) {
    a.nV = 0;
    for (int jl = 0; jl < a.L.nloc; ++jl) a.nV += a.L.upper[jl];
    long len = a.nV;
    if (ops->has_Z) len += (long)a.edge.size() + (rank == 0 ? a.mg : 0);
    anderson_alloc_vector(&a.aw, len, o->accel_mem);
    a.aw.mu = NAN;
    a.aw.reduce = dist_sum;
    a.state.assign(len > 0 ? len : 1, 0.0);
    a.edge_shift.assign(a.edge.size(), 0.0);
    a.shift.assign(a.mg > 0 ? a.mg : 1, 0.0);
  }
  AdmConstants& k = a.k;
  k.gap_unit = 1.0;
  {
    std::vector<double> AC(a.m);  // all rows for the moment: the hook fills m
    dist_family_setup(&a.f, &a.L, &k, AC.data(), &a.Cs,
                      bound.on && rank == 0 ? &bound.Cs_whole : nullptr);
    for (size_t e = 0; e < a.edge.size(); ++e) a.edge_AC[e] = AC[a.edge[e]];
    for (int i = 0; i < a.mg; ++i) a.AC[i] = AC[a.f.edge_rows + i];
  }
  start_matrix(&a, p);
  if (bound.on) dist_bound_start(&a, &bound, p);
  const bool bound_check = o->bound_tol > 0;
  long long next_bound_check = 0, bound_deadline = -1;

  Measures e = measure(&a, false);
  a.posflag = 1;
  a.neig = 0;
  int nstag = 0;
  MuCounters counters = {0, 0, 0, 1.0};
  PenaltyState pstate;
  penalty_start(&pstate);
  double best = max3(e.gap, e.pinf, e.dinf);
  if (print)
    ozmirel_printf(kAdmStartLine, ops->itr0, o->mu, e.pobj, e.dobj, e.gap, e.pinf, e.dinf, 0, 1);

  // ---- iteration ------------------------------------------------------------------
  SolveExit exit = kExitMaxIter;
  SolveGuard guard;
  solve_guard_start(&guard, o);
  // as in one process: not where that solve would run the Newton phase
  bool fit_pending = o->mu_fit > 0 && !adm_newton_may_run(o, ops, a.n, a.m);
  long long itr = ops->itr0 + 1;
  for (; itr <= o->mxitr; ++itr) {
    const double mu = o->mu;
    update_y(&a, mu);
    update_Z(&a, mu);
    const int flag_used = update_S_X(&a, o, mu, itr);
    e = measure(&a, true);
    const double errmax = max3(e.gap, e.pinf, e.dinf);
    if (print)
      ozmirel_printf(line, (int)itr, mu, e.pobj, e.dobj, e.gap, e.pinf, e.dinf, a.neig,
                     flag_used, best, errmax, nstag, e.pinf / e.dinf);
    if (!measures_finite(e.pobj, e.dobj, e.gap, e.pinf, e.dinf)) {
      exit = kExitNumericalFailure;
      break;
    }
    // the bound gets as many iterations again as errmax took to reach ftol
    if (errmax <= o->ftol) {
      if (!bound_check || dist_bound_gap_met(&a, &bound, e.pobj, e.dobj, o->bound_tol, itr,
                                             &next_bound_check)) {
        exit = kExitOptimal;
        break;
      }
      if (adm_bound_wait_over(itr, &bound_deadline)) {
        exit = kExitOptimal;
        break;
      }
    }
    if (adm_stagnation_step(o, ops, errmax, &best, &nstag)) {
      exit = kExitStagnated;
      break;
    }
    update_mu(&a, o, e, &counters, &pstate);
    if (fit_pending && itr >= o->mu_fit) {
      const double before = o->mu;
      fit_pending = !fit_mu(&a, o, errmax, &counters, &pstate);
      if (o->mu != before && print)
        ozmirel_printf("mu_fit: mu %3.2e from iteration %lld\n", o->mu, itr + 1);
    }
    if (rank == 0) solve_guard_progress(&guard, itr, e.pobj, e.dobj, errmax, mu);
    if (guard_stop(&guard, rank, &exit)) break;
  }

  // ---- finish -----------------------------------------------------------------------
  SolveInfo& info = out->info;
  info.pobj = e.pobj;
  info.dobj = e.dobj;
  info.gap = e.gap;
  info.pinf = e.pinf;
  info.dinf = e.dinf;
  info.itr = (int)((exit == kExitMaxIter) ? itr - 1 : itr);
  info.exit = exit;
  info.has_newton = o->newton == 1;
  info.newton_outer = info.newton_steps = info.cg_steps = 0;
  info.projections = info.itr;  // one a first-order iteration (no Newton phase here)
  info.dsyevd_equivalents = (double)info.itr;
  info.has_bound = o->bound != 0;
  info.has_bound_met = bound_check;
  info.bound = bound.on ? dist_bound(&a, &bound) : 0.0;
  info.bound_met =
      bound_check && adm_bound_agrees(&k, info.bound, e.pobj, e.dobj, o->bound_tol);
  if (bound.on && rank == 0) bound_work_free(&bound.bw);
  // each edge row's multiplier from the rank that holds its entry (the others hold 0)
  if (a.f.edge_rows > 0)
    MPI_Allreduce(MPI_IN_PLACE, a.y.data(), a.f.edge_rows, MPI_DOUBLE, MPI_SUM, MPI_COMM_WORLD);
  ops->unscale_y(a.f.ctx, a.y.data());
  out->y = a.y;
  out->X.clear();
  if (want_X) {
    if (rank == 0) out->X.assign((size_t)a.n * a.n, 0.0);
    dist_gather_symmetric(&a.L, a.X.data(), rank == 0 ? out->X.data() : nullptr);
  }
  if (a.accel) {
    if (print)
      ozmirel_printf("anderson: %d accepted, %d rejected, %d restarts\n", a.aw.accepted,
                     a.aw.rejected, a.aw.restarts);
    anderson_free(&a.aw);
  }
  dist_layout_free(&a.L);
}
