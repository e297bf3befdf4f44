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
// The steps are in dist_steps.cpp; the loop that runs them, its print lines,
// stopping tests and mu updates are the one-process solve's (adm/adm_loop.h),
// over the block-cyclic backend below. Anderson acceleration at rho = 1; the
// certified bound on rank 0; no warm start, no Newton phase.
#include <mpi.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "../adm/adm_loop.h"
#include "../adm/bound.h"
#include "../adm/solve_guard.h"
#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_proj.h"
#include "dist_one_rank.h"
#include "dist_run.h"
#include "dist_solve.h"
#include "ozmirel_family_registry.h"

namespace {

const int kDistBlockDefault = 64;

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
// start, I or I/n (family.txt: x0).
void start_matrix(DistRun* a, const Problem& p) {
  if (p.X0.size() == (size_t)a->n * a->n) {
    dist_scatter_whole(&a->L, p.X0.data(), a->X.data());
    return;
  }
  const FamilyEntry* entry = find_family_entry(p.family.c_str());
  const double d = entry && entry->x0_over_n ? 1.0 / a->n : 1.0;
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

// ---- the block-cyclic backend of the loop (adm/adm_loop.h) ---------------------

struct DistLoop {
  DistRun* a;
  DistBound* bound;
  double bound_tol;
};

void loop_update_y(void* run, double mu) { update_y(((DistLoop*)run)->a, mu); }

void loop_update_Z(void* run, double mu) { update_Z(((DistLoop*)run)->a, mu); }

int loop_update_S_X(void* run, const SolverOpts* o, double mu, long long itr, int* neig) {
  DistRun* a = ((DistLoop*)run)->a;
  const int flag_used = update_S_X(a, o, mu, itr);
  *neig = a->neig;
  return flag_used;
}

Measures loop_measure(void* run) { return measure(((DistLoop*)run)->a, true); }

double loop_mu_rule_dinf(void* run, const Measures& e) {
  return mu_rule_dinf(((DistLoop*)run)->a, e);
}

void loop_norms(void* run, double* xx, double* ss) {
  frobenius_norms(((DistLoop*)run)->a, xx, ss);
}

// adm_bound_gap_met on the distributed multipliers: checks spaced out as
// there. Collective (every rank sees the same itr and *next_check).
bool loop_bound_met(void* run, double pobj, double dobj, long long itr, long long* next_check) {
  DistLoop* l = (DistLoop*)run;
  if (itr < *next_check) return false;
  if (adm_bound_agrees(&l->a->k, dist_bound(l->a, l->bound), pobj, dobj, l->bound_tol))
    return true;
  const long long wait = itr / 20 > 10 ? itr / 20 : 10;
  *next_check = itr + wait;
  return false;
}

bool loop_guard_stop(void* run, const SolveGuard* guard, SolveExit* exit) {
  return guard_stop(guard, ((DistLoop*)run)->a->L.rank, exit);
}

// No Newton phase: the loop runs the first-order iteration alone (and mu_fit
// where the one-process solve would wait for the phase).
AdmBackend dist_backend(DistLoop* run) {
  AdmBackend b = {};
  b.run = run;
  b.root = run->a->L.rank == 0;
  b.update_y = loop_update_y;
  b.update_Z = loop_update_Z;
  b.update_S_X = loop_update_S_X;
  b.measure = loop_measure;
  b.mu_rule_dinf = loop_mu_rule_dinf;
  b.frobenius_norms = loop_norms;
  b.bound_met = loop_bound_met;
  b.guard_stop = loop_guard_stop;
  return b;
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
  if (dist_one_rank_better(p, opts)) {
    dist_one_rank_solve(p, opts, out);
    return;
  }
  dist_solve_blocks(p, opts, kDistBlockDefault, want_X, out);
}

void dist_solve_blocks(const Problem& p, SolverOpts* o, int nb, bool want_X, SolveResult* out,
                       bool probe_rows) {
  DistRun a;
  const char* refusal = dist_family_init(&a.f, p, probe_rows);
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
  dist_layout_init(&a.L, a.n, nb);
  const int rank = a.L.rank;
  const bool print = o->record > 0 && rank == 0;
  // newton 1 (the theta and max-cut sets): the first-order iteration runs
  // alone, its counts in info stay 0
  if (print && o->newton == 1)
    ozmirel_printf("newton: not in the distributed solve; the first-order iteration runs\n");

  // ---- setup and work memory ----------------------------------------------------
  // the family's setup first: a family with probed rows finds them there
  AdmConstants& k = a.k;
  k.gap_unit = 1.0;
  std::vector<double> AC(a.m);  // all rows for the moment: the hook fills m
  dist_family_setup(&a.f, &a.L, &k, AC.data(), &a.Cs,
                    bound.on && rank == 0 ? &bound.Cs_whole : nullptr);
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
  for (size_t e = 0; e < a.edge.size(); ++e) a.edge_AC[e] = AC[a.edge[e]];
  for (int i = 0; i < a.mg; ++i) a.AC[i] = AC[a.f.edge_rows + i];
  AC.clear();
  AC.shrink_to_fit();
  start_matrix(&a, p);
  if (bound.on) dist_bound_start(&a, &bound, p);
  const bool bound_check = o->bound_tol > 0;
  Measures e = measure(&a, false);
  a.posflag = 1;
  a.neig = 0;

  // ---- iteration ------------------------------------------------------------------
  DistLoop run = {&a, &bound, o->bound_tol};
  const AdmBackend backend = dist_backend(&run);
  AdmLoopResult res;
  adm_iterate(&backend, ops, o, a.n, a.m, e, &res);

  // ---- finish -----------------------------------------------------------------------
  SolveInfo& info = out->info;
  adm_loop_info(&res, &info);
  info.has_newton = o->newton == 1;
  info.newton_outer = info.newton_steps = info.cg_steps = 0;
  info.dsyevd_equivalents = (double)res.projections;  // one per first-order iteration
  info.has_bound = o->bound != 0;
  info.has_bound_met = bound_check;
  info.bound = bound.on ? dist_bound(&a, &bound) : 0.0;
  info.bound_met =
      bound_check && adm_bound_agrees(&k, info.bound, res.e.pobj, res.e.dobj, o->bound_tol);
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
  dist_family_free(&a.f);
}

