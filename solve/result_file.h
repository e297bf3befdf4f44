// The solver program's result file, and the start file it reads back (a
// result file with X, written by the program or the front door):
//   ozmirel_solve_result 1
//   family theta
//   n 5
//   m 6
//   exit optimal
//   value 2.2360679...        (the family's value: -pobj for theta, thetaplus
//                              and maxcut, pobj for biq and fap)
//   value_bound 2.2360679...  (with --bound 1: the certified bound on value,
//                              -bound or bound alike)
//   pobj -2.2360679...        (and dobj, gap, pinf, dinf: %.17g)
//   itr 57
//   bound -2.2360679...       (when --bound 1)
//   bound_met 1               (when bound_tol > 0)
//   newton_outer 3            (and newton_steps, cg_steps: when --newton 1)
//   mu 0.5                    (when --report_mu 1)
//   y 6 1                     (a block: name rows cols, then rows lines of
//   ...                        cols numbers each)
//   X 5 5                     (X, S, Z on request)
//   ...
//   checksum fnv1a64 0123456789abcdef   (FNV-1a 64 of every byte before
//                                        this line, 16 lowercase hex digits)
//   end
// Numbers print as %.17g, non-finite ones as NaN, Inf and -Inf. The file is
// written beside its name and renamed into place when complete; the reader
// is formats/result_format.h.
#ifndef OZMIREL_RESULT_FILE_H
#define OZMIREL_RESULT_FILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "problem.h"

// A result file on its way to its name: a new file beside it (mkstemp), the
// text buffered and hashed as it goes (FNV-1a 64, for the checksum line).
// open_result_sink starts one; put, key, whole and block add lines;
// commit_result_sink adds the checksum and 'end', flushes the file to the
// disk and renames it over the name, so that whenever the program stops the
// name holds the earlier result or the whole new one.
struct ResultSink {
  std::string path, temp, folder;
  int fd = -1;
  uint64_t hash = 0;
  std::string buffer;
  bool failed = false;
  int error_number = 0;

  void flush();
  void put(const char* s, size_t n, bool hashed = true);
  void put(const std::string& s, bool hashed = true) { put(s.data(), s.size(), hashed); }
  void number(double v);                   // %.17g; NaN, Inf, -Inf
  void key(const char* name, double v);    // "name number"
  void whole(const char* name, long v);    // "name digits"
  void text(const char* name, const std::string& v);  // "name text"
  // "name rows cols", then rows lines of cols numbers: a (rows x cols,
  // column-major)
  void block(const char* name, const double* a, long rows, long cols);
};

// Opens the temporary file for path (mode: the existing file's, else what
// the umask gives a new one) and writes the first line. False with *error
// set.
bool open_result_sink(const std::string& path, ResultSink* f, std::string* error);

// The checksum and 'end' lines, fsync, rename over f->path. False with
// *error set (the temporary file removed, path unchanged).
bool commit_result_sink(ResultSink* f, std::string* error);

// Refuses, before the solve, a result path that is not a regular file or
// names one of the inputs (the same file by device and inode, or the same
// name when the result does not exist yet), or whose folder does not exist.
bool check_result_path(const std::string& result, const std::vector<std::string>& inputs,
                       std::string* error);

// Writes r for problem p; the blocks X, S, Z only when asked for and held.
// write_mu: the line mu (report_mu). Written to a temporary file in the same
// folder, flushed and renamed over path. False with *error set (path then
// unchanged).
bool write_result_file(const std::string& path, const Problem& p, const SolveResult& r,
                       bool write_X, bool write_S, bool write_Z, bool write_mu,
                       std::string* error);

// What a start file holds: its blocks (empty when absent) and mu.
struct StartFile {
  std::vector<double> X, S, Z, y;
  long X_order = 0, S_order = 0, Z_order = 0;
  bool has_mu = false;
  double mu = 0;
};

// Reads the blocks and mu of a result file. False with *error set.
bool read_start_file(const std::string& path, StartFile* s, std::string* error);

#endif
