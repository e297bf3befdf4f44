#include "dist_family.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "../problems/thetaplus/thetaplus.h"
#include "ozmirel_family_registry.h"

namespace {

// ---- theta: the edges as edge rows; the trace row on the diagonal (n) --------------
double theta_edge_A(double x) { return theta::kSqrt2 * x; }
double theta_edge_ASZ(double s, double) { return theta::kSqrt2 * s; }
// Dividing by sqrt2 matches the factor sqrt2 in theta_edge_A: the row's matrix holds 1/sqrt2 at
// (u, v) and at its mirror, so its product with X is 2x/sqrt2 = sqrt2 x. Storage keeps the upper
// entry alone.
double theta_edge_AT(double y) { return y / theta::kSqrt2; }

// the trace row of A(M) from M's diagonal d, as theta::ComputeAX sums it
double theta_trace_row(const DistFamily* f, const double* d) {
  // Starts from d[0], so n must be at least 1. For n = 4 and a diagonal of 0.25 the row gives 1/2.
  double tr = d[0];
  for (int i = 1; i < f->n; ++i) tr += d[i];
  return tr / std::sqrt((double)f->n);
}

// One row remains besides the edges, so r has length 1. The edge rows have right-hand side 0 and
// measure forms their residuals through edge_A.
void theta_residual(const DistFamily* f, const double* gX, double* r) {
  r[0] = theta_trace_row(f, gX);
  r[0] -= f->theta.inv_sqrt_n;
}

void theta_ystep(const DistFamily* f, const double* gS, const double*, double* v) {
  v[0] = theta_trace_row(f, gS);
}

void theta_aty(const DistFamily* f, const double* yg, double* vals) {
  const double d = yg[0] / std::sqrt((double)f->n);
  for (int i = 0; i < f->n; ++i) vals[i] = d;
}

// Theta maximizes the sum of X's entries; posed as a minimization, it takes the minus sign.
double theta_pobj(const DistFamily*, double s) { return -s; }

// theta-plus: theta's rows, A(S + Z) as thetaplus::ComputeASZ sums it
double thetaplus_edge_ASZ(double s, double z) { return (s + z) * theta::kSqrt2; }

// Needs gZ non-null. S and Z are added entry by entry before the running sum; two separate traces
// could round differently.
void thetaplus_ystep(const DistFamily* f, const double* gS, const double* gZ, double* v) {
  double tr = 0.0;
  for (int i = 0; i < f->n; ++i) tr += gS[i] + gZ[i];
  v[0] = tr / std::sqrt((double)f->n);
}

// ---- one-entry rows (row_entries): max-cut and every family of that kind -------------
void entry_residual(const DistFamily* f, const double* gX, double* r) {
  for (int p = 0; p < f->m; ++p) r[p] = f->coef[p] * gX[p] - f->rhs[p];
}

void entry_ystep(const DistFamily* f, const double* gS, const double* gZ, double* v) {
  if (gZ)
    for (int p = 0; p < f->m; ++p) v[p] = f->coef[p] * (gS[p] + gZ[p]);
  else
    for (int p = 0; p < f->m; ++p) v[p] = f->coef[p] * gS[p];
}

void entry_aty(const DistFamily* f, const double* y, double* vals) {
  for (int p = 0; p < f->m; ++p) vals[p] = f->at[p] * y[p];
}

double entry_pobj(const DistFamily* f, double s) { return f->pobj_scale * s; }

// Rows per vertex up to which a family's rows are probed (m n^2 / 2 reads).
const double kProbedRowsPerVertex = 16.0;

// The probed rows' terms on this rank (DistFamily::probed), from the context
// after setup; b from A(0) - b.
void probe_rows(DistFamily* f, const DistLayout* L) {
  const int n = f->n, m = f->m;
  std::vector<double> y((size_t)m, 0.0), M((size_t)n * n);
  f->term_start.assign(1, 0);
  for (int p = 0; p < m; ++p) {
    y[p] = 1.0;
    std::fill(M.begin(), M.end(), 0.0);
    f->ops->compute_ATy(f->ctx, y.data(), M.data());
    y[p] = 0.0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        const double v = M[i + (size_t)n * j];
        if (v == 0.0) continue;
        const long o = dist_local_offset(L, i, j);
        if (o < 0) continue;
        f->term_at.push_back(o);
        f->term_coef.push_back(i == j ? v : 2.0 * v);
        f->term_aty.push_back(v);
      }
    f->term_start.push_back((long)f->term_at.size());
  }
  std::fill(M.begin(), M.end(), 0.0);
  f->rhs.assign((size_t)m, 0.0);
  f->ops->primal_residual(f->ctx, M.data(), f->rhs.data());
  for (double& b : f->rhs) b = -b;
}

// The rows of a family of one-entry rows from its hooks: row_entries, and b
// from A(0) - b. Null, or why the distributed mode cannot run it.
const char* entry_rows_init(DistFamily* f, const Problem& p, bool probe) {
  const ProgramFamily* program = program_family(p.family);
  const FamilyEntry* entry = find_family_entry(p.family.c_str());
  if (!program || !program->open_context || !entry)
    return "the distributed mode runs the families theta, thetaplus, biq, fap and those whose "
           "program table opens a context for it (solve/program_family.h)";
  const int n = p.n;
  f->m = (int)problem_rows(p);
  f->program = program;
  f->owned = program->open_context(p, &f->ops);
  f->ctx = f->owned;
  f->residual = entry_residual;
  f->ystep = entry_ystep;
  f->aty = entry_aty;
  f->pobj = entry_pobj;
  std::vector<long> pos((size_t)f->m, -1);
  f->coef.assign((size_t)f->m, 0.0);
  if (f->ops->row_entries) f->ops->row_entries(f->ctx, pos.data(), f->coef.data());
  f->probed = probe;
  for (int q = 0; q < f->m; ++q)
    if (pos[q] < 0 || pos[q] >= (long)n * n) f->probed = true;
  if (f->probed) {
    // one n*n pass per row on every rank (dist_family_setup): a few per vertex
    if ((double)f->m > kProbedRowsPerVertex * n)
      return "the distributed mode probes rows that read several entries one by one: this "
             "family has more than 16 rows per vertex";
    f->coef.clear();
    return nullptr;
  }
  f->at.assign((size_t)f->m, 0.0);
  for (int q = 0; q < f->m; ++q) {
    const int i = (int)(pos[q] % n), j = (int)(pos[q] / n);
    f->row.push_back(i);
    f->col.push_back(j);
    // <A(X), y> = <X, A^T(y)>: an entry off the diagonal counts twice in <X, M>
    f->at[q] = i == j ? f->coef[q] : 0.5 * f->coef[q];
  }
  // b = -(A(0) - b), on a zero matrix taken for the moment
  std::vector<double> zero((size_t)n * n, 0.0);
  f->rhs.assign((size_t)f->m, 0.0);
  f->ops->primal_residual(f->ctx, zero.data(), f->rhs.data());
  for (double& b : f->rhs) b = -b;
  return nullptr;
}

// ---- FAP: the diagonal (n), then the listed positions (mE + mI) ------------------------
void fap_residual(const DistFamily* f, const double* gX, double* r) {
  const int n = f->n, nE = f->m - n;
  // k must be at least 2. For k = 3 the bound is 0.5, and a listed entry of -0.5 has residual 0.
  const double bound = 1.0 / (double)(f->fap.k - 1);
  for (int i = 0; i < n; ++i) r[i] = gX[i] - 1.0;
  for (int t = 0; t < nE; ++t) r[n + t] = (bound + gX[n + t]) * fap::kSqrt2;
}

void fap_ystep(const DistFamily* f, const double* gS, const double*, double* v) {
  const int n = f->n, nE = f->m - n;
  for (int i = 0; i < n; ++i) v[i] = gS[i];
  for (int t = 0; t < nE; ++t) v[n + t] = fap::kSqrt2 * gS[n + t];
}

void fap_aty(const DistFamily* f, const double* y, double* vals) {
  const int n = f->n, nE = f->m - n;
  for (int i = 0; i < n; ++i) vals[i] = y[i];
  for (int t = 0; t < nE; ++t) vals[n + t] = y[n + t] / fap::kSqrt2;
}

double fap_pobj(const DistFamily* f, double s) { return f->fap.sigma * s; }

// ---- BIQ: the diagonal (n), then column n-1 above it (n - 1) -----------------------
void biq_residual(const DistFamily* f, const double* gX, double* r) {
  // gX[n + i] is X(i, n-1), so row i asks that a diagonal entry equal its neighbour in the last
  // column; the last row fixes the corner at 1.
  const int n = f->n;
  for (int i = 0; i < n - 1; ++i) r[i] = biq::kC * (gX[i] - gX[n + i]);
  r[n - 1] = gX[n - 1];
  r[n - 1] -= 1.0;
}

void biq_ystep(const DistFamily* f, const double* gS, const double* gZ, double* v) {
  const int n = f->n;
  for (int i = 0; i < n - 1; ++i) v[i] = biq::kC * (gS[i] - gS[n + i] + gZ[i] - gZ[n + i]);
  v[n - 1] = gS[n - 1] + gZ[n - 1];
}

void biq_aty(const DistFamily* f, const double* y, double* vals) {
  const int n = f->n;
  for (int i = 0; i < n - 1; ++i) {
    const double t = biq::kC * y[i];
    vals[i] = t;
    // Half of t, because the entry also stands for its mirror (n-1, i): the product with X is then
    // t (X(i,i) - X(i,n-1)), which matches biq_residual.
    vals[n + i] = -0.5 * t;
  }
  vals[n - 1] = y[n - 1];
}

double biq_pobj(const DistFamily* f, double s) { return f->biq.sigma * s; }

}  // namespace

const char* dist_family_init(DistFamily* f, const Problem& p, bool probe) {
  const int n = p.n;
  f->n = n;
  f->edge_rows = 0;
  if (p.family == "theta" || p.family == "thetaplus") {
    const bool plus = p.family == "thetaplus";
    const int nedges = (int)p.nedges;
    f->m = nedges + 1;
    f->ops = plus ? &kThetaPlusOps : &kThetaOps;
    theta_ctx_init(&f->theta, n, f->m, nullptr);  // the hooks used here read no index
    f->ctx = &f->theta;
    // each edge at (u, v), u < v, 0-based (no n*n index: n may pass 46340)
    f->edge_rows = nedges;
    for (int k = 0; k < nedges; ++k) {
      const int a = (int)p.E[k] - 1, b = (int)p.E[(long)nedges + k] - 1;
      f->row.push_back(a < b ? a : b);
      f->col.push_back(a < b ? b : a);
    }
    for (int i = 0; i < n; ++i) {
      f->row.push_back(i);
      f->col.push_back(i);
    }
    f->edge_A = theta_edge_A;
    f->edge_ASZ = plus ? thetaplus_edge_ASZ : theta_edge_ASZ;
    f->edge_AT = theta_edge_AT;
    f->residual = theta_residual;
    f->ystep = plus ? thetaplus_ystep : theta_ystep;
    f->aty = theta_aty;
    f->pobj = theta_pobj;
    return nullptr;
  }
  if (p.family == "biq") {
    f->m = n;
    f->ops = &kBiqOps;
    f->biq.n = n;
    f->biq.C = p.C.data();
    f->biq.Cs = nullptr;
    f->biq.sigma = 1.0;
    f->ctx = &f->biq;
    for (int i = 0; i < n; ++i) {
      f->row.push_back(i);
      f->col.push_back(i);
    }
    for (int i = 0; i < n - 1; ++i) {
      f->row.push_back(i);
      f->col.push_back(n - 1);
    }
    f->residual = biq_residual;
    f->ystep = biq_ystep;
    f->aty = biq_aty;
    f->pobj = biq_pobj;
    return nullptr;
  }
  if (p.family == "fap") {
    if ((long long)n * n > INT_MAX) return "fap lists its positions as n*n indices: n*n must fit an int";
    const int nE = p.mE + p.mI;
    f->m = n + nE;
    f->ops = &kFapOps;
    // the pairs (u, v), u < v, 1-based, as the program holds them
    f->fap_index.assign(nE > 0 ? nE : 1, 0);
    for (int t = 0; t < nE; ++t)
      f->fap_index[t] = ((int)p.E[t] - 1) + n * ((int)p.E[(long)nE + t] - 1);
    f->fap = FapCtx{n, p.mE, p.mI, p.k, p.C.data(), nullptr, 1.0, f->fap_index.data()};
    f->ctx = &f->fap;
    for (int i = 0; i < n; ++i) {
      f->row.push_back(i);
      f->col.push_back(i);
    }
    for (int t = 0; t < nE; ++t) {
      f->row.push_back(f->fap_index[t] % n);
      f->col.push_back(f->fap_index[t] / n);
    }
    f->residual = fap_residual;
    f->ystep = fap_ystep;
    f->aty = fap_aty;
    f->pobj = fap_pobj;
    return nullptr;
  }
  return entry_rows_init(f, p, probe);
}

void dist_rows_apply(const DistFamily* f, const double* P, const double* Q, double* v) {
  for (int p = 0; p < f->m; ++p) {
    double s = 0.0;
    for (long t = f->term_start[p]; t < f->term_start[p + 1]; ++t) {
      const long o = f->term_at[t];
      s += f->term_coef[t] * (Q ? P[o] + Q[o] : P[o]);
    }
    v[p] = s;
  }
  dist_sum(v, f->m);
}

void dist_rows_aty(const DistFamily* f, const double* y, double* ATy) {
  for (long t = 0; t < f->term_start[f->m]; ++t) ATy[f->term_at[t]] = 0.0;
  for (int p = 0; p < f->m; ++p)
    for (long t = f->term_start[p]; t < f->term_start[p + 1]; ++t)
      ATy[f->term_at[t]] += f->term_aty[t] * y[p];
}

void dist_family_free(DistFamily* f) {
  if (f->owned) f->program->close_context(f->owned);
  f->owned = nullptr;
}

void dist_family_setup(DistFamily* f, const DistLayout* L, AdmConstants* k, double* AC,
                       std::vector<double>* Cs, std::vector<double>* keep) {
  Cs->clear();
  const bool biq = f->ops == &kBiqOps, fap = f->ops == &kFapOps;
  if (f->program) {
    // one-entry rows: the context holds the whole cost as in one process
    f->ops->setup(f->ctx, k);
    f->ops->compute_AC(f->ctx, AC);
    if (f->probed) probe_rows(f, L);
    f->pobj_scale = k->sigma * (k->cost.C ? 1.0 : k->cost.c);
    if (k->cost.C) {
      Cs->assign((size_t)L->lld * (L->nloc > 0 ? L->nloc : 1), 0.0);
      dist_scatter_whole(L, k->cost.C, Cs->data());
      if (keep) keep->assign(k->cost.C, k->cost.C + (size_t)f->n * f->n);
      if (f->program->release_cost) f->program->release_cost(f->ctx);
      k->cost = ScaledCost{0.0, Cs->data()};
    }
    return;
  }
  if (!biq && !fap) {
    f->ops->setup(f->ctx, k);
    f->ops->compute_AC(f->ctx, AC);
    return;
  }
  // a matrix cost: the setup scales it whole, as in one process
  std::vector<double> whole((size_t)f->n * f->n);
  double** slot = biq ? &f->biq.Cs : &f->fap.Cs;
  *slot = whole.data();
  f->ops->setup(f->ctx, k);
  f->ops->compute_AC(f->ctx, AC);
  Cs->assign((size_t)L->lld * (L->nloc > 0 ? L->nloc : 1), 0.0);
  dist_scatter_whole(L, whole.data(), Cs->data());
  *slot = nullptr;  // only b'y, the unscaling and the bound follow, which read no C_s
  k->cost = ScaledCost{0.0, Cs->data()};
  if (keep) keep->swap(whole);
}
