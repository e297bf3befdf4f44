/*
 * Fills a GraphArgs from the first four arguments, each check resting on the ones before it: n and
 * m fix the sizes asked of X0 and E, and the edge list is checked before it is searched for
 * repeats.
 */
#include "graph_args.h"

#include "../../kernel/ozmirel_host.h"
#include "../../matlab/mex_args.h"
#include "theta.h"

void read_graph_args(const mxArray* const prhs[], GraphArgs* g) {
  g->n = mex_scalar_int(prhs[0], "n");
  g->m = mex_scalar_int(prhs[1], "m");
  mex_require_order(g->n, "n");
  if (g->m < 1) mex_fail("m must be at least 1 (the number of edges plus one; it is %d).", g->m);
  g->X0 = mex_real_double_data(prhs[2], "X0");
  mex_require_size(prhs[2], "X0", g->n, g->n);
  mex_require_finite(prhs[2], "X0");
  const int nedges = g->m - 1;
  g->E = nullptr;
  // m = 1 leaves E unread; any empty array stands for "no edges".
  if (nedges > 0 || mxGetNumberOfElements(prhs[3]) > 0) {
    g->E = mex_real_double_data(prhs[3], "E");
    // With m = 1 a nonempty E also lands here and fails, since it cannot be 0-by-2.
    mex_require_size(prhs[3], "E (an (m-1)-by-2 edge list)", nedges, 2);
    char message[200];
    if (const char* bad = check_edge_list(g->n, nedges, g->E, message, sizeof message))
      mex_fail("%s", bad);
    // a repeated edge breaks the orthonormal rows the dual step relies on
    if (nedges > 1) {
      int64_t* scratch = (int64_t*)ozmirel_calloc((size_t)nedges, sizeof(int64_t));
      const char* repeat =
          check_edge_repeats(g->n, nedges, g->E, scratch, message, sizeof message);
      // Released before the failure below, which does not return.
      ozmirel_free(scratch);
      if (repeat) mex_fail("%s", repeat);
    }
  }
}
