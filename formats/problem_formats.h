// The problem files, one parser per format, shared by the solver program and
// the front door's reader (ozmirel_read):
//   DIMACS graph    'c' comments, one line 'p edge n m' (or 'p col n m'), one
//                   line 'e u v' per edge; m counts each edge once or twice,
//                   or counts the edge lines
//   BiqMac / rudy   a line 'n m', then m lines 'i j w' (one triangle); rudy
//                   (G-set, max-cut) has no diagonal entries
//   FAP             'c' comments, a line 'p fap n k', lines 'e u v' and
//                   'i u v' (equality and inequality pairs) and 'w i j c'
//                   (cost entries)
//   a graph file    DIMACS or G-set, told apart by the first line that is
//                   not blank: a letter ('c', 'p', 'e') starts a DIMACS file
// One rule for repeats in every format: a line that says again what an
// earlier one said (the same edge, the same pair of the same kind, the same
// position with the same value) is merged with it; one that contradicts it
// (another value, the other kind) is refused naming both lines.
// Every parser refuses control bytes, numbers that are not plain decimals,
// non-finite values, indices out of range and orders beyond kMaxOrder, with
// "NAME, line L: what". They hold what the file lists, never an n-by-n
// matrix: the caller checks the memory before it builds one.
#ifndef OZMIREL_FORMATS_PROBLEM_FORMATS_H
#define OZMIREL_FORMATS_PROBLEM_FORMATS_H

#include <functional>
#include <string>
#include <vector>

#include "text_input.h"

// An entry (i, j, w) of a symmetric matrix as the file gives it, 1-based.
struct MatrixEntry {
  int i = 0, j = 0;
  double w = 0;
  size_t line = 0;  // the line that gives it (0: none)
};

struct DimacsGraph {
  int n = 0;
  size_t header_line = 0;    // the problem line
  long nedges = 0;           // distinct edges
  long edge_lines = 0;
  std::vector<double> E;     // nedges x 2, column-major, u < v, sorted
};

struct EntryFile {
  int n = 0;
  size_t header_line = 0;    // the line 'n m'
  std::vector<MatrixEntry> entries;
};

struct FapFile {
  int n = 0, k = 0;
  size_t header_line = 0;    // the problem line
  int mE = 0, mI = 0;
  std::vector<double> E;     // (mE + mI) x 2, column-major, u < v, the equality pairs first
  std::vector<MatrixEntry> costs;
};

// A check of the order n the header announces, made before anything of the
// size of the problem is held (the solver program refuses there what would
// not fit the memory): false with *what set refuses the file at that line.
using OrderCheck = std::function<bool(uint64_t n, std::string* what)>;

bool parse_dimacs_text(const std::string& text, const std::string& name, DimacsGraph* g,
                       std::string* error, const OrderCheck& check = nullptr);

// max_order: the largest n taken (kMaxOrder, or one less where the solve
// lifts the problem to order n + 1). no_loops: a diagonal entry is refused
// (rudy, the max-cut weights).
bool parse_biqmac_text(const std::string& text, const std::string& name, bool no_loops,
                       long max_order, EntryFile* f, std::string* error,
                       const OrderCheck& check = nullptr);

bool parse_fap_text(const std::string& text, const std::string& name, FapFile* f,
                    std::string* error, const OrderCheck& check = nullptr);

// A graph file as the graph families read it: DIMACS (every weight 1) or
// G-set (rudy). edges: i < j, sorted, merged, each with its weight and line.
struct GraphFile {
  int n = 0;
  bool dimacs = false;
  size_t header_line = 0;
  std::vector<MatrixEntry> edges;
};

// True when the first line of text that is not blank starts with a letter
// (a DIMACS file); any other text is read as G-set.
bool looks_dimacs(const std::string& text);

// Reads either kind. weighted false (theta, theta-plus): every G-set weight
// must be 1, a graph has no weights; true (max-cut): weights as listed.
bool parse_graph_text(const std::string& text, const std::string& name, bool weighted,
                      GraphFile* g, std::string* error, const OrderCheck& check = nullptr);

// M (order n, column-major, zeroed first) with M(i,j) = M(j,i) = w.
void fill_symmetric(const std::vector<MatrixEntry>& entries, int n, double* M);

// The bytes a solve of family at order n holds (the n-by-n matrices it keeps,
// as measured on the one-process solve).
double solve_bytes_estimate(const std::string& family, uint64_t n);

// True when the solve of family of the file's n, at order n + lift (biq
// lifts by 1), fits memory bytes; else *what gives the estimate, the
// machine's memory (described by how) and the way out.
bool solve_fits_memory(const std::string& family, uint64_t n, uint64_t lift, uint64_t memory,
                       const std::string& how, std::string* what);

#endif
