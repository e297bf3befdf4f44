// The sparse products of the theta low-rank engine, split over threads by rows
// or by edges. Work inside the threads is arithmetic only: no host calls.
#ifndef OZMIREL_THETA_OPS_H
#define OZMIREL_THETA_OPS_H

#include "theta_lowrank.h"

// Threads for a job of the given size (1 below a size that pays for starting them).
int theta_threads_for(int threads, long work);

// out (n x r, row-major) = A(w) V: out_i = sum over the neighbours j of i of w_e V_j.
void theta_adj_product(const ThetaGraph* g, int threads, const double* w, const double* V, int r,
                       double* out);
// out = A(w1) X1 + A(w2) X2 (n x r each), in one pass over the rows.
void theta_adj_product2(const ThetaGraph* g, int threads, const double* w1, const double* X1,
                        const double* w2, const double* X2, int r, double* out);
// c_e = V_u . V_v for every edge.
void theta_edge_dots(const ThetaGraph* g, int threads, const double* V, int r, double* c);
// Per edge a_e = V_u.V_v, b_e = V_u.D_v + D_u.V_v, d_e = D_u.D_v; sums (8):
// sum y a, sum y b, sum y d, sum a^2, sum a b, sum (b^2 + 2 a d), sum b d, sum d^2.
void theta_edge_line(const ThetaGraph* g, int threads, const double* V, const double* D, int r,
                     const double* y, double* a, double* b, double* d, double* sums);
// out_e = W_u . V_v + W_v . V_u for every edge (the adjoint of w -> A(w) V).
void theta_edge_cross(const ThetaGraph* g, int threads, const double* V, const double* W, int r,
                      double* out);
// Column sums s = V' e (r).
void theta_col_sums(int n, const double* V, int r, double* s);

#endif
