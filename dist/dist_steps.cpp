// The steps of the distributed iteration on this rank's entries (dist_run.h).
#include <mpi.h>

#include <cmath>

#include "../adm/adm_core.h"
#include "../kernel/ozmirel_host.h"
#include "../kernel/ozmirel_proj.h"
#include "dist_run.h"

namespace {

const double kSqrt2 = 1.4142135623730951;

inline double cost_at(const DistRun* a, long k) {
  return a->Cs.empty() ? a->k.cost.c : a->Cs[k];
}

}  // namespace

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
  if (f.probed) {
    dist_rows_apply(&f, a->S.data(), z ? a->Z.data() : nullptr, yg);
  } else {
    gather_entries(a, a->S.data(), z ? a->Z.data() : nullptr);
    f.ystep(&f, a->g.data(), z ? a->g.data() + a->at.size() : nullptr, yg);
  }
  if (a->accel && a->aw.shifted)
    for (int i = 0; i < a->mg; ++i) yg[i] += a->shift[i];
  for (int i = 0; i < a->mg; ++i) yg[i] = a->AC[i] - yg[i] - mu * a->r[i];
  if (f.ops->correct_y) f.ops->correct_y(f.ctx, a->y.data());  // no edge rows then: y whole
  if (f.probed) {
    dist_rows_aty(&f, yg, a->ATy.data());
    return;
  }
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

namespace {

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
    if (f.probed) {
      dist_rows_apply(&f, a->Z.data(), a->Z.data(), a->shift.data());
    } else {
      gather_entries(a, a->Z.data(), nullptr);
      f.ystep(&f, a->g.data(), a->g.data(), a->shift.data());
    }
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

}  // namespace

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
  if (a->f.probed) {
    dist_rows_apply(&a->f, a->X.data(), nullptr, a->r.data());
    for (int i = 0; i < a->mg; ++i) a->r[i] -= a->f.rhs[i];
  } else {
    gather_entries(a, a->X.data(), nullptr);
    a->f.residual(&a->f, a->g.data(), a->r.data());
  }
  double rr = sums[2];
  for (int i = 0; i < a->mg; ++i) rr += a->r[i] * a->r[i];
  // a norm of the family's own (FAP's) reads r whole: such a family has no edge rows
  e.pinf = (a->f.ops->residual_norm ? a->f.ops->residual_norm(a->f.ctx, a->r.data())
                                    : std::sqrt(rr)) / a->k.nb;
  e.dinf = dual ? std::sqrt(sums[1]) / a->k.nc : 1.0;
  return e;
}

double mu_rule_dinf(DistRun* a, const Measures& e) {
  return a->accel ? anderson_plain_dinf(a) : e.dinf;
}

void frobenius_norms(void* arg, double* xx, double* ss) {
  const DistRun* a = (const DistRun*)arg;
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
  *xx = sums[0];
  *ss = sums[1];
}
