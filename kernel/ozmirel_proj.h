// Projection onto the positive semidefinite cone with the over-relaxed primal step.
//
// OzmirelPROJ decomposes W = V (posflag 1) or W = -V (posflag 0) on the
// eigenvalue window (vl, vu] with dsyevx, forms the kept part by one dsyrk of
// the pre-scaled eigenvectors, sets S = V+ and X := (1 - rho) X + rho (S - V) / mu
// on the upper triangle, and turns posflag over when more than half of the
// eigenvalues were kept. OzmirelPROJFEIG does the same from a full dsyevd.
//
// The solvers make one call per iteration, OzmirelPROJRoute on their ProjWork:
// it serves every value of the option proj (ProjRoute): the windowed route
// (OzmirelPROJ itself), the full route on either sign of W, the automatic choice
// per iteration, a block subspace route for a few kept eigenpairs and the partial
// route (the whole spectrum, only the kept vectors taken back) and the MRRR
// route (only the kept pairs, by index) (proj_*.cpp, one route per file,
// proj_routes.h). The plug-ins' option proj takes 0 to 4; route 5 is the
// automatic route's and the benchmarks'.
// n-by-n buffers per route: route 0 W, Wwork, evecs, Sneg (4); route 1 the same,
// evecs and Sneg one block that is dsyevd's workspace (2n^2 + 6n + 1 doubles);
// routes 2 and 4 W, Wwork and evecs of n^2 + 4n + 1 doubles (dstedc's workspace),
// no Sneg (3); routes 3 and 5 W, Wwork, evecs (3). Routes 2 and 3 add the block Q
// (n*bmax doubles, bmax = min(n, 16 + n/5); its scratch, 3 n*bmax, inside Wwork
// once 3 bmax <= n) and the dsyevx workspace by query; routes 2, 4 and 5 3n
// doubles of the tridiagonal form, routes 2 and 5 dstemr's 2n supports.
// Between two projections W, Wwork and evecs hold nothing a route reads again
// (the block route keeps its own Q and Ritz values), and only their upper
// triangles are read: the iteration lends them to the bound and Anderson's
// state (adm/), which must keep it so.
// Nothing here allocates except the two projwork_alloc functions; nothing reports
// errors.
#ifndef OZMIREL_PROJ_H
#define OZMIREL_PROJ_H

#include "ozmirel_lapack.h"

// The window every solver projects on, (low, high], and dsyevx's tolerance.
const double kProjWindowLow = 1e-12;
const double kProjWindowHigh = 1e15;
const double kProjEigTol = 1e-8;

// Buffers of one solve's projection; all n-by-n unless noted.
struct ProjWork {
  double* W;        // V or -V as posflag says; written by the iteration (form_W)
  double* Wwork;    // identical copy of W, destroyed by the eigen-solver
  double* evecs;    // eigenvectors, each times sqrt(its eigenvalue)
  double* evals;    // n: eigenvalues found, ascending
  int neig;         // eigenpairs kept by the last projection
  int lwork;        // length of work: 8n, or the queries' sizes (routes 2 to 5)
  double* work;     // lwork doubles
  BlasInt* iwork;   // liwork: 5n (route 0), 10n + 3 (routes 2, 5), 5n + 3 (the others)
  BlasInt* ifail;   // n, never read
  double* Sneg;     // P(-V) when posflag is 0; null under routes 2 to 4 (S serves)
  int posflag;      // 1 before the first iteration

  // Routes beyond the windowed one (projwork_alloc_route); all zero under proj 0.
  int route;        // the option proj (ProjRoute)
  int threads;      // BLAS threads the host reported at allocation, for the policy
  int kept_next;    // expected count of the side posflag names now
  int used;         // route of the last projection: any ProjRoute but kProjAuto
  BlasInt lwork_full;  // route 1: dsyevd workspace: evecs then holds lwork_full
                       // doubles, Sneg its part from n*n on; 0: no full route
  BlasInt lwork_dc;    // routes 2, 4: dstedc workspace: evecs holds n^2 + 4n + 1
                       // doubles; 0: no partial route
  BlasInt liwork;   // length of iwork
  int bmax;         // block subspace route: column capacity of the block
  int nb;           // width of the block Q
  int qsign;        // posflag the block belongs to; -1: none
  int cooldown;     // projections to skip the block route after it fell back
  int degree;       // filter degree the block route starts with
  long long block_budget;  // route 2: the block route's filter work per call,
                           // degree times width summed (0: none, route 3)
  int ends_age;     // calls since the spectrum ends lo, hi were estimated (0: none)
  double lo, hi;
  double* Q;        // n*bmax: orthonormal Ritz vectors, largest value first
  double* theta;    // bmax: their Ritz values, descending
  double* Y;        // n*bmax each: filter and Rayleigh-Ritz scratch, inside
  double* Y1;       // Wwork when block_in_wwork
  double* Y2;
  bool block_in_wwork;
  double* H;        // bmax*bmax: projected matrix, then its eigenvectors
  double* tau;      // bmax: Householder scalars
  double* swork;    // lswork doubles: small dsyevd, dgeqrf, dorgqr
  BlasInt lswork;
  BlasInt* siwork;  // 5*bmax + 3
  double* tri;      // partial and MRRR routes (routes 2, 4, 5): 3n doubles,
                    // off-diagonal, Householder scalars and diagonal of the
                    // tridiagonal form
  BlasInt* isuppz;  // MRRR route (routes 2, 5): 2n, dstemr's supports; else null
  int nfew, nfallback, nfull, nwindow, npartial, nmrrr;  // projections per route in this solve
  int nsweeps;      // filter sweeps of the block route in this solve
};

// Projection routes: the values of the option proj.
enum ProjRoute {
  kProjWindow = 0,
  kProjFull = 1,
  kProjAuto = 2,
  kProjFew = 3,
  kProjPartial = 4,
  kProjMrrr = 5
};
// (kProjAuto picks one of kProjWindow, kProjFew, kProjPartial and kProjMrrr per
// projection.)

// Takes every buffer from the host, zero-filled; posflag = 1. n >= 1, n*n within int.
void projwork_alloc(ProjWork* pw, int n);
// As projwork_alloc for route 0; for routes 1 to 5 the buffers those routes use
// (above) and the workspaces a lwork = -1 query asks for (dsyevx for 2 and 3,
// dsytrd and dormtr for 2, 4 and 5), floored by 8n (18n with the MRRR route).
// threads: the BLAS threads the host runs with (the automatic route's choice
// depends on it). Where dsyevd's or
// dstedc's workspace does not fit BlasInt there is no full or partial route:
// routes 1 and 4 then project by the windowed route, route 2 keeps to the
// windowed and block routes.
void projwork_alloc_route(ProjWork* pw, int n, int route, int threads);
void projwork_free(ProjWork* pw);

// Window-limited eigen-decomposition: evecs columns 0..neig-1 hold eigenvector k
// times sqrt(evals[k]) for the eigenvalues in (vl, vu]. Wwork (n*n) is destroyed;
// work >= 8n doubles, iwork 5n, ifail n.
void eigdsyevx(int n, double* Wwork, double vl, double vu, double abstol, double* evecs,
               double* evals, int* neig, int lwork, double* work, BlasInt* iwork,
               BlasInt* ifail);

// S (out, n*n), X (in/out), Sneg (scratch), posflag (in/out), W (in), Wwork (destroyed).
// nn = n*n entries are cleared when the assembled side is empty.
void OzmirelPROJ(int n, int nn, double mu, double* S, double* X, double rho, double* Sneg,
                 int* posflag, const double* W, double* Wwork, double vl, double vu,
                 double abstol, double* evecs, double* evals, int* neig, int lwork, double* work,
                 BlasInt* iwork, BlasInt* ifail);

// Full-decomposition route. W (in) holds V itself; A (n*n) a copy of V, destroyed;
// evals (n) all eigenvalues; posflag (out) the side assembled; work at least
// 2n^2 + 6n + 1 doubles, iwork 5n + 3.
void OzmirelPROJFEIG(int n, int nn, double mu, double* S, double* X, double rho, double* Sneg,
                     int* posflag, const double* W, double* A, double* evals, int* neig,
                     double* work, BlasInt* iwork);

// The projection step of one iteration by the route pw->route names. W and
// Wwork hold V or -V as pw->posflag says, as for OzmirelPROJ; afterwards S, X,
// pw->neig and pw->posflag mean what they mean there. Route 0 is OzmirelPROJ on
// pw's buffers with the window (kProjWindowLow, kProjWindowHigh] and kProjEigTol,
// bit for bit; the windowed and block routes use the same window; the full route
// keeps what OzmirelPROJFEIG keeps. Allocates nothing.
void OzmirelPROJRoute(int n, int nn, double mu, double* S, double* X, double rho, ProjWork* pw);

// Block route alone (exposed for tests and benchmarks): eigenpairs of the upper
// triangle of W in (vl, vu] from the block pw->Q warm start. On success evecs
// columns 0..neig-1 hold eigenvector k times sqrt(evals[k]), evals ascending, the
// block is updated and true is returned; false when the block cannot hold the
// kept side or has not converged. W is only read.
bool ozmirel_few_eig(int n, const double* W, double vl, double vu, ProjWork* pw);


#endif
