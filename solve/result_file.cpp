/*
 * Writes a solve's result so that readers see either the old file or the complete new one, and
 * reads such a file back as a start. Output goes through a ResultSink, which buffers it, keeps a
 * running hash and remembers the first write failure. The sink is opened on a temporary file,
 * filled, then committed, which appends the checksum and renames the file into place. Errors while
 * writing are therefore reported at commit, not by the single calls.
 */
#include "result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "../formats/result_format.h"
#include "ozmirel_family_registry.h"
#include "readers.h"

namespace {

// The folder of path ("." for a bare name) and its last component.
void split_path(const std::string& path, std::string* folder, std::string* leaf) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *leaf = path;
  } else {
    *folder = slash == 0 ? "/" : path.substr(0, slash);
    *leaf = path.substr(slash + 1);
  }
}

}  // namespace

// Writes the whole buffer, going on after partial writes. Once failed is set, nothing more is
// written.
void ResultSink::flush() {
  size_t done = 0;
  while (!failed && done < buffer.size()) {
    const ssize_t wrote = ::write(fd, buffer.data() + done, buffer.size() - done);
    // A signal such as Ctrl-C may interrupt the write before any byte is out; that is no failure.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      failed = true;
      // A write of 0 bytes sets no errno, so it is reported as a full disk.
      error_number = wrote < 0 ? errno : ENOSPC;
    } else {
      done += (size_t)wrote;
    }
  }
  // Emptied after a failure too, so that later output doesn't pile up in memory.
  buffer.clear();
}

// hashed is false for the closing lines, which the checksum can't cover.
void ResultSink::put(const char* s, size_t n, bool hashed) {
  if (hashed) hash = fnv1a64(s, n, hash);
  buffer.append(s, n);
  // Data goes to the file in pieces of about 1 MiB (1 << 20 bytes) instead of one write per
  // number.
  if (buffer.size() >= (1u << 20)) flush();
}

void ResultSink::number(double v) {
  char s[40];
  int n;
  // Non-finite values are spelled out because the C library's own spelling can differ; 17 digits
  // let a finite double be read back exactly.
  if (std::isnan(v))
    n = std::snprintf(s, sizeof s, "NaN");
  else if (std::isinf(v))
    n = std::snprintf(s, sizeof s, v > 0 ? "Inf" : "-Inf");
  else
    n = std::snprintf(s, sizeof s, "%.17g", v);
  put(s, (size_t)n);
}

void ResultSink::key(const char* name, double v) {
  put(std::string(name) + " ");
  number(v);
  put("\n", 1);
}

void ResultSink::whole(const char* name, long v) {
  put(std::string(name) + " " + std::to_string(v) + "\n");
}

void ResultSink::text(const char* name, const std::string& v) {
  put(std::string(name) + " " + v + "\n");
}

// The array is stored by columns but written by rows: in a block of 2 rows and 3 columns, entry
// (1,2) is read from index 1 + 2*2 = 5.
void ResultSink::block(const char* name, const double* a, long rows, long cols) {
  put(std::string(name) + " " + std::to_string(rows) + " " + std::to_string(cols) + "\n");
  for (long i = 0; i < rows; ++i) {
    for (long j = 0; j < cols; ++j) {
      if (j) put(" ", 1);
      number(a[(size_t)i + (size_t)rows * (size_t)j]);
    }
    put("\n", 1);
  }
}

bool open_result_sink(const std::string& path, ResultSink* f, std::string* error) {
  *f = ResultSink();
  f->path = path;
  f->hash = kFnvOffset;
  std::string leaf;
  split_path(path, &f->folder, &leaf);
  // The temporary file sits in the target's folder, since rename can't cross file systems:
  // out/r.txt is first written as out/.r.txt.XXXXXX.
  std::string temp = (path.find('/') == std::string::npos ? "" : f->folder + "/") + "." + leaf +
                     ".XXXXXX";
  // mkstemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back(0);
  f->fd = ::mkstemp(name.data());
  if (f->fd < 0) {
    *error = "cannot write the result file '" + path + "': " + std::strerror(errno) + ".";
    return false;
  }
  f->temp = name.data();
  // the mode a new file gets (mkstemp's is 0600), or the one path has
  struct stat old;
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // The umask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(f->fd, mode);
  f->put("ozmirel_solve_result 1\n");
  return true;
}

bool commit_result_sink(ResultSink* f, std::string* error) {
  // The hash is taken before these lines are added, so it covers exactly the bytes in front of
  // them.
  f->put(checksum_line(f->hash), false);
  f->put("end\n", 4, false);
  f->flush();
  bool ok = !f->failed;
  int why = f->error_number;
  // The data must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (ok && ::fsync(f->fd) != 0) ok = false, why = errno;
  // Runs even after a failure, to release the descriptor; its error counts only if none came
  // before.
  if (::close(f->fd) != 0 && ok) ok = false, why = errno;
  f->fd = -1;
  if (ok && ::rename(f->temp.c_str(), f->path.c_str()) != 0) ok = false, why = errno;
  if (!ok) {
    ::unlink(f->temp.c_str());
    *error = "writing the result file '" + f->path + "' failed: " + std::strerror(why) +
             "; an earlier file of that name is left as it was.";
    return false;
  }
  // the rename itself reaches the disk with the folder
  const int dir = ::open(f->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool check_result_path(const std::string& result, const std::vector<std::string>& inputs,
                       std::string* error) {
  std::string folder, leaf;
  split_path(result, &folder, &leaf);
  if (leaf.empty() || leaf == "." || leaf == "..") {
    *error = "the result file '" + result + "' names a folder, not a file.";
    return false;
  }
  struct stat out;
  // stat follows symbolic links, so a link is judged by the file it points to.
  const bool exists = ::stat(result.c_str(), &out) == 0;
  if (exists && !S_ISREG(out.st_mode)) {
    *error = "the result file '" + result + "' exists and is not a regular file (" +
             (S_ISDIR(out.st_mode) ? "a directory" : "a FIFO, a device or a socket") + ").";
    return false;
  }
  for (const std::string& input : inputs) {
    if (input.empty()) continue;
    struct stat in;
    // Comparing device and inode finds the same file behind another spelling or a link. A result
    // that doesn't exist yet has neither, so the names are compared.
    const bool same = exists ? ::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev &&
                                   in.st_ino == out.st_ino
                             : input == result;
    if (same) {
      *error = "the result file '" + result + "' is the input file '" + input +
               "': writing the result would overwrite it; name another result file.";
      return false;
    }
  }
  // The temporary file is created in this folder, so it must already exist.
  struct stat dir;
  if (::stat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) {
    *error = "cannot write the result file '" + result + "': there is no folder '" + folder + "'.";
    return false;
  }
  return true;
}

bool write_result_file(const std::string& path, const Problem& p, const SolveResult& r,
                       bool write_X, bool write_S, bool write_Z, bool write_mu,
                       std::string* error) {
  ResultSink f;
  if (!open_result_sink(path, &f, error)) return false;
  const SolveInfo& info = r.info;
  // a maximising family (sense max: theta, theta-plus, max-cut) reports
  // -pobj and the certified bound on it -bound (from above)
  const FamilyEntry* family = find_family_entry(p.family.c_str());
  // A maximising family with pobj = -5 gets value 5, while the pobj line keeps -5.
  const double sign = family && family->maximises ? -1.0 : 1.0;
  f.text("family", p.family);
  f.whole("n", p.n);
  f.whole("m", (long)r.y.size());
  f.text("exit", solve_exit_text(info.exit));
  f.key("value", sign * info.pobj);
  if (info.has_bound) f.key("value_bound", sign * info.bound);
  f.key("pobj", info.pobj);
  f.key("dobj", info.dobj);
  f.key("gap", info.gap);
  f.key("pinf", info.pinf);
  f.key("dinf", info.dinf);
  f.whole("itr", info.itr);
  if (info.has_bound) f.key("bound", info.bound);
  if (info.has_bound_met) f.whole("bound_met", info.bound_met ? 1 : 0);
  if (info.has_newton) {
    f.whole("newton_outer", info.newton_outer);
    f.whole("newton_steps", info.newton_steps);
    f.whole("cg_steps", info.cg_steps);
    f.whole("projections", (long)info.projections);
    f.key("dsyevd_equivalents", info.dsyevd_equivalents);
  }
  if (write_mu) f.key("mu", r.mu);
  f.block("y", r.y.data(), (long)r.y.size(), 1);
  const size_t nn = (size_t)p.n * p.n;
  // A matrix that was asked for but isn't of size n*n, such as an empty one, is left out without
  // an error; block would read past its end.
  if (write_X && r.X.size() == nn) f.block("X", r.X.data(), p.n, p.n);
  if (write_S && r.S.size() == nn) f.block("S", r.S.data(), p.n, p.n);
  if (write_Z && r.Z.size() == nn) f.block("Z", r.Z.data(), p.n, p.n);
  return commit_result_sink(&f, error);
}

// Resets s first, so a failed read leaves it empty. The orders come from the block's row counts
// and let the caller compare them with the problem.
bool read_start_file(const std::string& path, StartFile* s, std::string* error) {
  *s = StartFile();
  std::string text;
  if (!read_text_file(path, &text, error)) return false;
  ResultData r;
  if (!parse_result_text(text, path, ResultUse::kStart, &r, error)) return false;
  s->y = std::move(r.y.values);
  s->X = std::move(r.X.values);
  s->S = std::move(r.S.values);
  s->Z = std::move(r.Z.values);
  s->X_order = r.X.rows;
  s->S_order = r.S.rows;
  s->Z_order = r.Z.rows;
  s->has_mu = r.has_mu;
  s->mu = r.mu;
  return true;
}
