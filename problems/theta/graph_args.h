// Reading the graph arguments (n, m, X0, E) that theta and theta-plus share,
// after their entries have checked the argument counts and sparsity. Every
// failure ends the call with a message naming the argument; nothing is created.
#ifndef OZMIREL_GRAPH_ARGS_H
#define OZMIREL_GRAPH_ARGS_H

#include "mex.h"

struct GraphArgs {
  int n, m;          // vertices; edges plus one
  const double* X0;  // n*n starting matrix
  const double* E;   // (m-1)-by-2 edge list, null when m = 1
};

// prhs[0..3] are n, m, X0, E.
void read_graph_args(const mxArray* const prhs[], GraphArgs* g);

#endif
