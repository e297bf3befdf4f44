// Upper bounds on theta from edge multipliers y: for any y,
//   theta(G) <= lambda_max(J - A(y)),  A(y) = sum_e y_e (E_uv + E_vu),
// because -J + A(y) + t I is a feasible dual slack once t >= lambda_max.
// J - A(y) is sparse plus rank one, so its top eigenvalue comes from Lanczos
// (an estimate, with the failure probability of a random start) or is proved:
// t I - J + A(y) is positive definite iff K = t I + A(y) is and e' K^-1 e < 1,
// both shown by one sparse Cholesky factorisation and one solve, with
// allowances for every rounding.
#ifndef OZMIREL_THETA_CERT_H
#define OZMIREL_THETA_CERT_H

#include "theta_lowrank.h"

struct ThetaTopEig {
  double ritz;    // largest Ritz value of J - A(y)
  double resid;   // ||(J - A(y)) u - ritz u|| for the unit Ritz vector u
  double shift;   // Gershgorin bound on -lambda_min(J - A(y)), for the failure probability
  int steps;      // Lanczos steps taken
};

// Lanczos with full reorthogonalisation from a seeded random start, at most
// max_steps steps, until resid <= tol max(1, |ritz|). u (n, or null) receives
// the Ritz vector.
void theta_top_eig(const ThetaGraph* g, int threads, const double* y, int max_steps, double tol,
                   unsigned long long seed, double* u, ThetaTopEig* out);

// Probability that lambda_max(J - A(y)) exceeds b although Lanczos from a random
// start found e.ritz after e.steps steps (Kuczynski-Wozniakowski, on the
// matrix shifted to be positive semidefinite); at most 1.
double theta_estimate_failure(int n, const ThetaTopEig* e, double b);
// The smallest b whose failure probability is at most p (infinite if none).
double theta_estimate_bound(int n, const ThetaTopEig* e, double p);

// True when theta(G) <= t is proved for the multipliers y. Factorises
// (t - delta) I + A(y) when its factor has at most max_fill entries;
// factor_nnz receives the entries of the factor (0 when it would not fit).
bool theta_certify(const ThetaGraph* g, const double* y, double t, double delta, double max_fill,
                   long* factor_nnz);

// Symbolic analysis of the factor of t I + A(y) on the graph's pattern: its
// entries and the flops of one factorisation; false when it has more than
// max_fill entries (then no proof is tried).
bool theta_factor_size(const ThetaGraph* g, double max_fill, double* nnz, double* flops);

#endif
