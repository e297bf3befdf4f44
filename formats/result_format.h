// The result file of the solver program (also its start file), read strictly:
//   ozmirel_solve_result 1
//   family theta                      a family of problems/families.txt
//   n 5, m 6                          whole numbers
//   engine lowrank                    adm (the default) or lowrank
//   exit optimal                      one of the solve's exit texts (the
//                                     low-rank engine's: optimal, max_itr,
//                                     stagnated, interrupted)
//   value, value_bound, pobj, dobj, gap, pinf, dinf, bound, mu
//                                     numbers (%.17g; NaN, Inf, -Inf)
//   itr, newton_outer, newton_steps, cg_steps   whole numbers
//   bound_met 0|1
//   y m 1, X n n, S n n, Z n n        blocks: 'name rows cols', then rows
//                                     lines of cols numbers each
//   the low-rank engine's (engine lowrank only):
//   bound_kind certified|estimate, bound_failure_prob, cutval (numbers),
//   rank (whole, at least 1), V n rank, cut n 1 (blocks); its n may reach
//   2147483646 (the matrix is never held n-by-n), and it needs rank, V and
//   the checksum
//   checksum fnv1a64 HHHHHHHHHHHHHHHH FNV-1a 64 of every byte before this
//                                     line, 16 lowercase hex digits
//   end
// Each key and block at most once, nothing but blank lines after 'end'.
#ifndef OZMIREL_FORMATS_RESULT_FORMAT_H
#define OZMIREL_FORMATS_RESULT_FORMAT_H

#include <cstdint>
#include <string>
#include <vector>

#include "text_input.h"

// FNV-1a 64 of n bytes (continuing from hash).
constexpr uint64_t kFnvOffset = 14695981039346656037ULL;
uint64_t fnv1a64(const char* bytes, size_t n, uint64_t hash = kFnvOffset);
// The line "checksum fnv1a64 HHHHHHHHHHHHHHHH\n" for the bytes before it.
std::string checksum_line(uint64_t hash);

// One key line in file order: its text value or its number.
struct ResultKey {
  std::string key;
  bool is_text = false;  // family, exit
  std::string text;
  double number = 0;
};

struct ResultBlock {
  long rows = 0, cols = 0;
  size_t line = 0;             // its header line; 0 when absent
  std::vector<double> values;  // rows x cols, column-major
};

struct ResultData {
  std::vector<ResultKey> keys;       // in file order
  ResultBlock y, X, S, Z, V, cut;
  std::vector<std::string> block_order;  // the blocks' names in file order
  bool has_checksum = false;
  // the keys the checks use (has_*: given)
  std::string family, exit, engine;  // engine: "" when not given (adm)
  bool has_n = false, has_m = false, has_mu = false, has_rank = false;
  long n = 0, m = 0, rank = 0;
  double mu = 0;
};

// The largest n of a low-rank result: the order its sparse reader takes.
constexpr long kMaxLowRankOrder = 2147483646;

enum class ResultUse {
  kResult,  // a whole result: family, n, m, exit, pobj, itr and y required,
            // blocks of the shapes n and m give; NaN and Inf taken in blocks
  kStart,   // a start: only blocks needed (at least one), every value finite,
            // mu (when given) positive
};

// Parses text (the file's bytes; name in messages). A checksum line, when
// present, must match; a file without one (written before it was added)
// is read unverified. False with *error = "NAME, line L: what".
bool parse_result_text(const std::string& text, const std::string& name, ResultUse use,
                       ResultData* r, std::string* error);

#endif
