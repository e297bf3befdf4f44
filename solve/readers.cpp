/*
 * Turns the text of a problem file into the Problem that the solver takes. The registry entry of
 * the family picks the format, a parser from formats/ produces edges or entries, and these are
 * spread into dense column-major matrices or an edge list, together with a start matrix. A memory
 * check is handed into each parser, so that an order too large is refused there, before the
 * matrices here are allocated.
 */
#include "readers.h"

#include <cstdio>

#include "../formats/problem_formats.h"
#include "ozmirel_family_registry.h"

namespace {

// Fills a dense n by n matrix, zero except for scale on the diagonal.
void identity_start(int n, double scale, std::vector<double>* X0) {
  X0->assign((size_t)n * n, 0.0);
  for (int i = 0; i < n; ++i) (*X0)[(size_t)i + (size_t)n * i] = scale;
}

}  // namespace

bool known_family(const std::string& f) {
  const FamilyEntry* e = find_family_entry(f.c_str());
  // A family can be in the registry and still have no format; both tests are needed.
  return e && e->format[0] != 0;
}

std::string known_family_list() {
  std::string s;
  for (const FamilyEntry& e : kFamilyRegistry)
    if (e.format[0] != 0) s += std::string(s.empty() ? "" : ", ") + e.name;
  return s;
}

long problem_rows(const Problem& p) {
  const FamilyEntry* e = find_family_entry(p.family.c_str());
  if (!e) return 0;
  // Rows per unit of order, per edge and fixed ones add up: with factors 0, 1 and 1, a graph of 5
  // edges has 6 rows. An unknown family gives 0.
  return (long)e->rows_n * p.n + (long)e->rows_edges * p.nedges + e->rows_one;
}

bool problem_has_Z(const std::string& family) {
  const FamilyEntry* e = find_family_entry(family.c_str());
  return e && e->has_Z;
}

bool parse_problem_text(const std::string& family, const std::string& text,
                        const std::string& name, bool lifted, Problem* p, std::string* error) {
  *p = Problem();
  p->family = family;
  if (!known_family(family)) {
    *error = "unknown family '" + family + "'; use one of: " + known_family_list() + ".";
    return false;
  }
  const FamilyEntry* entry = find_family_entry(family.c_str());
  const std::string format = entry->format;
  if (lifted && format != "biqmac") {
    std::string lifting;
    for (const FamilyEntry& e : kFamilyRegistry)
      if (std::string(e.format) == "biqmac")
        lifting += std::string(lifting.empty() ? "" : ", ") + e.name;
    *error = "--lifted is for " + lifting + " only.";
    return false;
  }
  // a BiqMac file's Q of order n is lifted to n + 1
  const bool lifts = format == "biqmac" && !lifted;
  std::string how;
  const uint64_t memory = machine_memory_bytes(&how);
  // The extra 1 accounts for the lifted order, since the parser only knows the order written in
  // the file.
  const OrderCheck fits = [&](uint64_t n, std::string* what) {
    return solve_fits_memory(family, n, lifts ? 1 : 0, memory, how, what);
  };
  // Dividing by n gives the start a trace of 1: for n = 4 each diagonal entry is 0.25.
  const auto start = [&](int n) { return entry->x0_over_n ? 1.0 / n : 1.0; };  // the standard X0
  if (format == "dimacs" || format == "rudy") {
    // a graph file of either kind: DIMACS or G-set, told apart by its first
    // line; a graph (dimacs) takes G-set weights of 1 only, max-cut (rudy)
    // takes a DIMACS edge as weight 1
    const bool weighted = format == "rudy";
    GraphFile g;
    if (!parse_graph_text(text, name, weighted, &g, error, fits)) return false;
    p->n = g.n;
    if (weighted) {
      p->C.assign((size_t)p->n * p->n, 0.0);
      fill_symmetric(g.edges, p->n, p->C.data());
    } else {
      p->nedges = (long)g.edges.size();
      // All first endpoints come before all second ones: edges (1,2) and (1,3) are stored as 1, 1,
      // 2, 3.
      p->E.assign(2 * g.edges.size(), 0.0);
      for (size_t t = 0; t < g.edges.size(); ++t) {
        p->E[t] = g.edges[t].i;
        p->E[g.edges.size() + t] = g.edges[t].j;
      }
    }
    identity_start(p->n, start(p->n), &p->X0);
  } else if (format == "fap") {
    FapFile f;
    if (!parse_fap_text(text, name, &f, error, fits)) return false;
    p->n = f.n;
    p->k = f.k;
    p->mE = f.mE;
    p->mI = f.mI;
    // Both kinds of pair count as edges: 3 equality and 2 inequality pairs give 5.
    p->nedges = (long)f.mE + f.mI;
    p->E = std::move(f.E);
    p->C.assign((size_t)p->n * p->n, 0.0);
    fill_symmetric(f.costs, p->n, p->C.data());
    identity_start(p->n, start(p->n), &p->X0);
  } else {
    EntryFile f;
    // The limit is one lower when lifting, so that the order after adding a row and column still
    // stays within kMaxOrder.
    if (!parse_biqmac_text(text, name, false, lifts ? (long)kMaxOrder - 1 : (long)kMaxOrder,
                           &f, error, fits))
      return false;
    const int k = f.n;
    p->n = lifts ? k + 1 : k;
    // min x'Qx over binary x as ozmirel.biq poses it: C = [Q, c/2; c'/2, 0]
    // with c = 0; read lifted, the file's matrix is C itself
    std::vector<double> Q((size_t)k * k);
    fill_symmetric(f.entries, k, Q.data());
    if (!lifts) {
      p->C = std::move(Q);
    } else {
      // The added last row and column stay zero. The copy goes entry by entry because the column
      // stride changes: for k = 2, Q(0,1) moves from index 2 to index 3.
      p->C.assign((size_t)p->n * p->n, 0.0);
      for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) p->C[(size_t)i + (size_t)p->n * j] = Q[(size_t)i + (size_t)k * j];
    }
    identity_start(p->n, start(p->n), &p->X0);
  }
  return true;
}

bool read_text_file(const std::string& path, std::string* text, std::string* error) {
  return read_input_file(path, text, error);
}

bool read_problem_file(const std::string& family, const std::string& path, bool lifted,
                       Problem* p, std::string* error) {
  std::string text;
  if (!read_text_file(path, &text, error)) return false;
  return parse_problem_text(family, text, path, lifted, p, error);
}
