// Safeguarded Anderson acceleration (type II) of a fixed-point iteration x = G(x).
//
// The caller evaluates the map; this unit only sees each image g = G(x) of the
// input it handed out last and returns the next input: the extrapolation
// g - dG * gamma, where gamma solves the regularised least-squares problem
// min |f - dF gamma|^2 + lambda |gamma|^2 over the last `mem` differences of
// images (dG) and residuals f = g - x (dF). The safeguard: an extrapolated input
// is kept only if the residual it produces is at most `safeguard` times the
// residual of the input before it; otherwise the iteration goes back to the
// plain image saved from that step and the memory starts again. Two checks
// come before an extrapolation is handed out: the differences must explain a
// fair share of the residual (differences at rounding level, as a mere
// translation of the state gives, have meaningless coefficients), and the jump
// may not exceed the norm of the state itself. When rejections far outnumber
// the accepted extrapolations, the method turns itself off for the rest of
// the solve and hands back plain images only.
//
// In the ADM iteration the state is the matrix V handed to the projection (with
// rho = 1 it determines S = V+ and mu X = S - V), plus mu X when rho != 1 (the
// primal step then carries X over), plus the m-vector a = A(Z) in the families
// with a nonnegativity step: the next dual step reads Z only through A(S + Z),
// and the next nonnegativity step recomputes Z from scratch. V is extrapolated
// just before the projection, so the projection makes S and X valid again; the
// extrapolated a reaches the next dual step as a correction of A(S + Z), so Z
// itself stays the true, nonnegative one. A change of mu changes the map, so it
// restarts the memory. The plug-ins accept the acceleration only with rho = 1:
// with over-relaxation the state (V, mu X) is extrapolated in a metric in which
// the map is not nonexpansive, and the iteration can diverge.
//
// Every buffer is taken once by anderson_alloc; nothing here allocates afterwards.
#ifndef OZMIREL_ANDERSON_H
#define OZMIREL_ANDERSON_H

#include "adm.h"

struct AndersonWork {
  long len;          // length of the state vector
  int mem;           // columns of dG and dF kept
  int cols;          // columns held, <= mem (always slots 0..cols-1)
  int next;          // slot the next column goes to
  int stage;         // 0 nothing seen, 1 previous input, 2 previous residual too
  int extrapolated;  // the last input handed out was an extrapolation
  double safeguard;  // acceptance factor on the residual norm
  double reg;        // lambda = reg * trace(dF^T dF)
  double fprev_norm; // residual norm of the input before the last one
  // Differences in single precision: they only steer the extrapolation, and
  // the safeguard judges its result; this halves the memory of the method.
  float* dG;         // len * mem
  float* dF;         // len * mem
  double* x_prev;    // len: the last input handed out
  double* g_prev;    // len: the image before the current one (the fallback)
  double* f_prev;    // len: g_prev's residual
  double* gram;      // mem * mem: dF^T dF, full
  double* sys;       // mem * mem + mem: scratch for the solve and its right side
  double* gamma;     // mem
  // the ADM state layout
  int n;             // order of the matrices
  int with_X;        // mu X is part of the state (rho != 1)
  int m_a;           // length of a = A(Z) in the state (0: no Z)
  double mu;         // mu of the map the memory belongs to
  double* state;     // len: the packed current state
  int state_in_Wwork; // state is the Wwork handed to anderson_adm_step (not ours)
  double* a_shift;   // m_a: extrapolated a minus A(Z), added to the next dual step
  int shifted;       // a_shift is nonzero
  // counts, for the log
  int accepted, rejected, restarts;
  int off;          // set once rejections dominate: plain steps from then on
  // A state split over processes: sums count doubles (in/out) over all of
  // them, the same bits everywhere; null (anderson_alloc's): one process.
  void (*reduce)(double* v, int count);
};

// Outcome of anderson_update.
enum AndersonStep { kAndersonPlain = 0, kAndersonExtrapolated = 1, kAndersonRejected = 2 };

// A work record for a state of len doubles and a memory of mem >= 1 columns.
// Memory: 2 mem len floats and 3 len + 2 mem^2 + mem doubles; safeguard and
// reg set to their defaults.
void anderson_alloc_vector(AndersonWork* a, long len, int mem);
// The ADM state of order n: V, plus mu X if with_X, each the packed upper
// triangle (n(n+1)/2 doubles, off-diagonal entries times sqrt(2) so that the
// Euclidean norm is the Frobenius norm of the symmetric matrix), plus A(Z)
// (m_a doubles) when m_a > 0. Memory: 2 mem len floats and 4 len + m_a doubles,
// len = n(n+1)/2 (1 + with_X) + m_a, plus the small system: with rho = 1 and
// memory 5 about 4.5 n-by-n buffers.
void anderson_alloc(AndersonWork* a, int n, int m_a, int mem, int with_X);
// As anderson_alloc, with the packed state inside Wwork (n*n doubles, the
// buffer every anderson_adm_step call will be handed) where it fits (rho = 1
// and len <= n*n): the state lives only inside one call, and Wwork is written
// again before the call returns. One n-by-n buffer less from n = 2 on.
void anderson_alloc_in(AndersonWork* a, int n, int m_a, int mem, int with_X, double* Wwork);
void anderson_free(AndersonWork* a);

// The memory of the differences as one block of *doubles (out) doubles, and
// the last input's and image's vectors (*prev_a, *prev_b: len doubles each),
// for a caller that holds them only between this and the next
// anderson_restart: the restart forgets everything they held.
double* anderson_scratch(const AndersonWork* a, long* doubles, double** prev_a, double** prev_b);
// Forgets every input, image and difference (the map has changed).
void anderson_restart(AndersonWork* a);

// x (len, in/out): on entry the image G of the last input handed out (any
// vector on the first call); on exit the next input. Returns what was done.
AndersonStep anderson_update(AndersonWork* a, double* x);

// One step of the ADM iteration, between form_W and the projection. W and
// Wwork (n*n, in/out) hold V (posflag 1) or -V (posflag 0), X (n*n, in/out) the
// primal matrix the projection will read, Z (n*n, in; null without a
// nonnegativity step) the latest Z, of which the family's y-step operator
// gives A(Z). Replaces W, Wwork and X (upper triangles) by the next input of
// the accelerated iteration and sets the shift of the next dual step; restarts
// the memory when mu differs from the last call's.
void anderson_adm_step(AndersonWork* a, const ProblemOps* ops, void* ctx, double mu,
                       int posflag, double* W, double* Wwork, double* X, const double* Z);

// v (m_a, in/out): the y-step operator's A(S + Z), shifted to A(S) + the
// extrapolated A(Z). Nothing when the state carries no a or was not changed.
void anderson_shift_ystep(const AndersonWork* a, double* v);

// Frobenius norm of the dual residual ATy (+ Z) + S - C_s less the jump of the
// last extrapolation in V: the residual the plain step would have shown, for
// the mu rule. Each n*n, upper triangles; Z null without Z.
double anderson_plain_dual_residual(const AndersonWork* a, ScaledCost C, const double* ATy,
                                    const double* Z, const double* S);

#endif
