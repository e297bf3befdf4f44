/*
 * Maps an n*n matrix onto a grid of processes and moves data between the local pieces and whole
 * matrices. dist_layout_init comes first, with MPI already running, and fills the index tables
 * that the scatter and the solver's loops read; dist_layout_free comes last. Local and global
 * indices convert both ways, by global_index and dist_local_offset, and the two must agree on
 * block size and grid.
 */
#include "dist_layout.h"

#include <mpi.h>

#include <algorithm>

#include "../kernel/ozmirel_host.h"

namespace {

// Global index of local index l on grid coordinate p of np, blocks of nb.
int global_index(int l, int nb, int p, int np) { return (l / nb) * nb * np + p * nb + l % nb; }

}  // namespace

void dist_layout_init(DistLayout* L, int n, int nb) {
  MPI_Comm_rank(MPI_COMM_WORLD, &L->rank);
  MPI_Comm_size(MPI_COMM_WORLD, &L->size);
  // the grid: nprow the largest divisor of the world size not above its root
  int nprow = 1;
  // 12 ranks give r = 1, 2, 3 and so a 3 x 4 grid; 7 ranks give 1 x 7.
  for (int r = 1; r * r <= L->size; ++r)
    if (L->size % r == 0) nprow = r;
  const BlasInt minus_one = -1, zero = 0, P = nprow, Q = L->size / nprow;
  scalapack::blacs_get(&minus_one, &zero, &L->ctxt);
  scalapack::blacs_gridinit(&L->ctxt, "R", &P, &Q);
  BlasInt pr = 0, pc = 0, myr = 0, myc = 0;
  scalapack::blacs_gridinfo(&L->ctxt, &pr, &pc, &myr, &myc);
  L->nprow = (int)pr;
  L->npcol = (int)pc;
  L->myrow = (int)myr;
  L->mycol = (int)myc;

  L->n = n;
  L->nb = std::min(std::max(nb, 1), n);
  const BlasInt N = n, NB = L->nb;
  L->mloc = (int)scalapack::numroc(&N, &NB, &myr, &zero, &pr);
  L->nloc = (int)scalapack::numroc(&N, &NB, &myc, &zero, &pc);
  // A rank may own no rows, yet descinit requires a leading dimension of at least 1.
  L->lld = std::max(L->mloc, 1);
  const BlasInt LLD = L->lld;
  BlasInt info = 0;
  scalapack::descinit(L->desc, &N, &N, &NB, &NB, &zero, &zero, &L->ctxt, &LLD, &info);
  if (info != 0) ozmirel_error("distributed solve: descinit refused the layout");

  L->row_g.resize(L->mloc);
  L->col_g.resize(L->nloc);
  // With blocks of 2 on 2 process rows, coordinate 1 holds global rows 2, 3, 6, 7.
  for (int l = 0; l < L->mloc; ++l) L->row_g[l] = global_index(l, L->nb, L->myrow, L->nprow);
  for (int l = 0; l < L->nloc; ++l) L->col_g[l] = global_index(l, L->nb, L->mycol, L->npcol);
  // local rows ascend in global index: the upper triangle is a prefix of each column
  L->upper.resize(L->nloc);
  // For those rows and global column 6 the count is 3: rows 2, 3 and 6.
  for (int jl = 0; jl < L->nloc; ++jl)
    L->upper[jl] =
        (int)(std::upper_bound(L->row_g.begin(), L->row_g.end(), L->col_g[jl]) - L->row_g.begin());
}

void dist_layout_free(DistLayout* L) { scalapack::blacs_gridexit(&L->ctxt); }

// Inverse of global_index: with blocks of 2 on 2 process rows, i = 6 lies in block 3, so on
// coordinate 1, at local row (6 / 4) * 2 + 0 = 2.
long dist_local_offset(const DistLayout* L, int i, int j) {
  const int nb = L->nb;
  if ((i / nb) % L->nprow != L->myrow || (j / nb) % L->npcol != L->mycol) return -1;
  const long il = (long)(i / (nb * L->nprow)) * nb + i % nb;
  const long jl = (long)(j / (nb * L->npcol)) * nb + j % nb;
  return il + (long)L->lld * jl;
}

void dist_scatter_whole(const DistLayout* L, const double* A, double* loc) {
  for (int jl = 0; jl < L->nloc; ++jl) {
    const double* col = A + (long)L->n * L->col_g[jl];
    double* out = loc + (long)L->lld * jl;
    for (int il = 0; il < L->mloc; ++il) out[il] = col[L->row_g[il]];
  }
}

void dist_gather_symmetric(const DistLayout* L, const double* loc, double* A) {
  const BlasInt minus_one = -1, zero = 0, one = 1, N = L->n, NB = L->nb;
  // a 1 x 1 grid on rank 0 receives the whole matrix
  BlasInt root_ctxt = 0;
  scalapack::blacs_get(&minus_one, &zero, &root_ctxt);
  scalapack::blacs_gridinit(&root_ctxt, "R", &one, &one);
  // The context -1 tells pdgemr2d that this rank is outside the target grid; rank 0 overwrites it
  // with a real descriptor.
  ScalapackDesc root_desc = {0, -1, 0, 0, 0, 0, 0, 0, 0};
  double dummy = 0.0;
  if (L->rank == 0) {
    BlasInt info = 0;
    scalapack::descinit(root_desc, &N, &N, &NB, &NB, &zero, &zero, &root_ctxt, &N, &info);
  }
  // The last context must span both grids, so it is the full one, and every rank has to make this
  // call.
  scalapack::pdgemr2d(&N, &N, loc, &one, &one, L->desc, L->rank == 0 ? A : &dummy, &one, &one,
                      root_desc, &L->ctxt);
  if (L->rank == 0) {
    const int n = L->n;
    // Overwrites the lower triangle, whose received values carry no meaning.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < j; ++i) A[j + (long)n * i] = A[i + (long)n * j];
    scalapack::blacs_gridexit(&root_ctxt);
  }
}

// Every rank must call this with the same count. Callers branch on the sums, and ranks that
// differed in a last bit could part ways and hang in a later collective call.
void dist_sum(double* v, int count) {
  std::vector<double> total(count > 0 ? count : 1);
  MPI_Reduce(v, total.data(), count, MPI_DOUBLE, MPI_SUM, 0, MPI_COMM_WORLD);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  if (rank == 0) std::copy(total.begin(), total.begin() + count, v);
  MPI_Bcast(v, count, MPI_DOUBLE, 0, MPI_COMM_WORLD);
}
