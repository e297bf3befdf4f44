// The 2-D block-cyclic layout every n*n matrix of a distributed solve has: the
// BLACS grid over MPI_COMM_WORLD, one descriptor, the global index of each
// local row and column, and the moves between the layout and whole matrices.
// A local matrix is mloc*nloc, column-major with leading dimension lld; only
// its entries of the global upper triangle (i <= j) are meaningful.
#ifndef OZMIREL_DIST_LAYOUT_H
#define OZMIREL_DIST_LAYOUT_H

#include <vector>

#include "ozmirel_scalapack.h"

struct DistLayout {
  int rank, size;             // in MPI_COMM_WORLD
  BlasInt ctxt;               // BLACS grid, nprow x npcol, row-major ranks
  int nprow, npcol, myrow, mycol;
  int n, nb;                  // order, square block size
  int mloc, nloc, lld;        // local rows, columns, leading dimension (>= 1)
  ScalapackDesc desc;         // of every n*n matrix
  std::vector<int> row_g;     // mloc: global index of each local row
  std::vector<int> col_g;     // nloc: global index of each local column
  std::vector<int> upper;     // nloc: local rows of column jl with global row <= col_g[jl]
};

// Sets up *L for order n in blocks of nb (clamped to 1..n) on a grid as
// square as the world size allows. Collective.
void dist_layout_init(DistLayout* L, int n, int nb);
// Frees the grid. Collective.
void dist_layout_free(DistLayout* L);

// Local offset of global entry (i, j), or -1 when another rank holds it.
long dist_local_offset(const DistLayout* L, int i, int j);

// loc (lld*nloc, out) := the local entries of A (n*n, column-major, whole on
// every rank). No communication.
void dist_scatter_whole(const DistLayout* L, const double* A, double* loc);

// A (n*n, out, rank 0 only; may be null elsewhere) := the symmetric matrix whose
// upper triangle loc holds. Collective.
void dist_gather_symmetric(const DistLayout* L, const double* loc, double* A);

// Sum of count doubles over all ranks, the same bits on every rank (reduced
// on rank 0 and broadcast).
void dist_sum(double* v, int count);

#endif
