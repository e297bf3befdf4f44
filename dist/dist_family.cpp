#include "dist_family.h"

#include <cmath>

#include "../problems/maxcut/maxcut.h"
#include "../problems/thetaplus/thetaplus.h"

namespace {

// ---- theta: the edges (m - 1), then the diagonal (n) ----------------------------------
// out (m) = A(M) from gM, as theta::ComputeAX sums it
void theta_apply(const DistFamily* f, const double* gM, double* out) {
  const int n = f->n, m = f->m;
  for (int k = 0; k < m - 1; ++k) out[k] = theta::kSqrt2 * gM[k];
  const double* d = gM + (m - 1);
  double tr = d[0];
  for (int i = 1; i < n; ++i) tr += d[i];
  out[m - 1] = tr / std::sqrt((double)n);
}

void theta_residual(const DistFamily* f, const double* gX, double* r) {
  theta_apply(f, gX, r);
  r[f->m - 1] -= f->theta.inv_sqrt_n;
}

void theta_ystep(const DistFamily* f, const double* gS, const double*, double* v) {
  theta_apply(f, gS, v);
}

void theta_aty(const DistFamily* f, const double* y, double* vals) {
  const int n = f->n, m = f->m;
  for (int k = 0; k < m - 1; ++k) vals[k] = y[k] / theta::kSqrt2;
  const double d = y[m - 1] / std::sqrt((double)n);
  for (int i = 0; i < n; ++i) vals[m - 1 + i] = d;
}

double theta_pobj(const DistFamily*, double s) { return -s; }

// theta-plus: theta's entries, A(S + Z) as thetaplus::ComputeASZ sums it
void thetaplus_ystep(const DistFamily* f, const double* gS, const double* gZ, double* v) {
  const int n = f->n, m = f->m;
  for (int k = 0; k < m - 1; ++k) v[k] = (gS[k] + gZ[k]) * theta::kSqrt2;
  double tr = 0.0;
  for (int i = 0; i < n; ++i) tr += gS[m - 1 + i] + gZ[m - 1 + i];
  v[m - 1] = tr / std::sqrt((double)n);
}

// ---- max-cut: the diagonal (n) ------------------------------------------------------
void maxcut_residual(const DistFamily* f, const double* gX, double* r) {
  for (int i = 0; i < f->n; ++i) r[i] = gX[i] - 1.0;
}

void maxcut_ystep(const DistFamily* f, const double* gS, const double*, double* v) {
  for (int i = 0; i < f->n; ++i) v[i] = gS[i];
}

void maxcut_aty(const DistFamily* f, const double* y, double* vals) {
  for (int i = 0; i < f->n; ++i) vals[i] = y[i];
}

double maxcut_pobj(const DistFamily* f, double s) { return f->maxcut.sigma * s; }

// ---- BIQ: the diagonal (n), then column n-1 above it (n - 1) -----------------------
void biq_residual(const DistFamily* f, const double* gX, double* r) {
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
    vals[n + i] = -0.5 * t;
  }
  vals[n - 1] = y[n - 1];
}

double biq_pobj(const DistFamily* f, double s) { return f->biq.sigma * s; }

}  // namespace

const char* dist_family_init(DistFamily* f, const Problem& p) {
  const int n = p.n;
  f->n = n;
  if (p.family == "theta" || p.family == "thetaplus") {
    const bool plus = p.family == "thetaplus";
    const int nedges = (int)p.nedges;
    f->m = nedges + 1;
    f->ops = plus ? &kThetaPlusOps : &kThetaOps;
    f->edge_index.assign(nedges > 0 ? nedges : 1, 0);
    build_edge_index(n, nedges, p.E.data(), f->edge_index.data());
    theta_ctx_init(&f->theta, n, f->m, f->edge_index.data());
    f->ctx = &f->theta;
    for (int k = 0; k < nedges; ++k) {
      f->row.push_back(f->edge_index[k] % n);
      f->col.push_back(f->edge_index[k] / n);
    }
    for (int i = 0; i < n; ++i) {
      f->row.push_back(i);
      f->col.push_back(i);
    }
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
  if (p.family == "maxcut") {
    f->m = n;
    f->ops = &kMaxcutOps;
    f->maxcut.n = n;
    f->maxcut.Cs = nullptr;
    f->maxcut.sigma = 1.0;
    f->maxcut.cost_err = 0.0;
    f->weights = p.C.data();
    f->ctx = &f->maxcut;
    for (int i = 0; i < n; ++i) {
      f->row.push_back(i);
      f->col.push_back(i);
    }
    f->residual = maxcut_residual;
    f->ystep = maxcut_ystep;
    f->aty = maxcut_aty;
    f->pobj = maxcut_pobj;
    return nullptr;
  }
  return "the distributed mode solves the families theta, thetaplus, biq and maxcut";
}

void dist_family_setup(DistFamily* f, const DistLayout* L, AdmConstants* k, double* AC,
                       std::vector<double>* Cs) {
  Cs->clear();
  const bool biq = f->ops == &kBiqOps, maxcut = f->ops == &kMaxcutOps;
  if (!biq && !maxcut) {
    f->ops->setup(f->ctx, k);
    f->ops->compute_AC(f->ctx, AC);
    return;
  }
  // a matrix cost: the setup scales it whole, as in one process
  std::vector<double> whole((size_t)f->n * f->n);
  double** slot = biq ? &f->biq.Cs : &f->maxcut.Cs;
  *slot = whole.data();
  if (maxcut) maxcut::FormCost(f->n, f->weights, whole.data());
  f->ops->setup(f->ctx, k);
  f->ops->compute_AC(f->ctx, AC);
  Cs->assign((size_t)L->lld * (L->nloc > 0 ? L->nloc : 1), 0.0);
  dist_scatter_whole(L, whole.data(), Cs->data());
  *slot = nullptr;  // only b'y and the unscaling follow, which read sigma
  k->cost = ScaledCost{0.0, Cs->data()};
}
