// The iteration's upper-triangle passes over the scaled cost (adm_passes.cpp):
// shared by the alternating step, the Newton phase and the distributed solve.
#ifndef OZMIREL_ADM_PASSES_H
#define OZMIREL_ADM_PASSES_H

#include "adm.h"

// W = Wwork = V = C_s - ATy (- Z) - mu X when posflag is 1, -V when it is 0,
// upper triangle (Z may be null).
void form_W(int n, ScaledCost C, const double* ATy, const double* Z, double mu, const double* X,
            double* W, double* Wwork, int posflag);
// Z = max(C_s - ATy - S - mu X, 0), upper triangle.
void form_nonneg_Z(int n, ScaledCost C, const double* ATy, const double* S, double mu,
                   const double* X, double* Z);
// Frobenius norm of ATy (+ Z) + S - C_s from the upper triangle, summed row by
// row; scratch (8n doubles, contents not kept) lets it read memory contiguously.
double dual_residual_norm(int n, ScaledCost C, const double* ATy, const double* Z,
                          const double* S, double* scratch);

#endif
