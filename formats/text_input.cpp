/*
 * Reads whole text files within a limit set by the machine's memory, and supplies the strict steps
 * that parsers build on. read_input_file accepts regular files only and puts the bytes in one
 * string, which check_text_bytes can then screen for control bytes. LineCursor and split_words cut
 * text into views, not copies, so the text must outlive them. parse_decimal and parse_whole judge
 * a single word and leave the output untouched when they refuse it. line_fault and excerpt build
 * messages in which odd bytes appear as escapes.
 */
#include "text_input.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Returns the smaller of physical memory and the soft address-space limit: 16 GiB of memory under
// a 2 GiB limit gives 2 GiB. how may be null.
uint64_t machine_memory_bytes(std::string* how) {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  // sysconf returns -1 on failure, so both signs are tested before the cast to unsigned.
  uint64_t memory = pages > 0 && page > 0 ? (uint64_t)pages * (uint64_t)page : 0;
  std::string said = memory ? byte_text((double)memory) + " of memory" : "memory of unknown size";
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const uint64_t as = (uint64_t)limit.rlim_cur;
    said += ", and the address space is limited to " + byte_text((double)as) + " (ulimit -v)";
    if (memory == 0 || as < memory) memory = as;
  }
  // With neither figure known, 4 GiB is assumed, which makes input_byte_limit 512 MiB.
  if (memory == 0) memory = (uint64_t)1 << 32;
  if (how) *how = said;
  return memory;
}

// Units are decimal: 64 MiB, 67108864 bytes, reads "67 MB". Below a million the plain count is
// given.
std::string byte_text(double bytes) {
  char s[64];
  if (bytes >= 1e12)
    std::snprintf(s, sizeof s, "%.3g TB", bytes / 1e12);
  else if (bytes >= 1e9)
    std::snprintf(s, sizeof s, "%.1f GB", bytes / 1e9);
  else if (bytes >= 1e6)
    std::snprintf(s, sizeof s, "%.0f MB", bytes / 1e6);
  else
    std::snprintf(s, sizeof s, "%.0f bytes", bytes);
  return s;
}

uint64_t input_byte_limit() {
  const uint64_t eighth = machine_memory_bytes(nullptr) / 8;
  // The 64 MiB floor takes over when the memory figure is below 512 MiB.
  const uint64_t floor = (uint64_t)64 << 20;
  return eighth > floor ? eighth : floor;
}

namespace {

const char* file_kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Returns false so that callers can return it directly. A size over the limit is shown as "more
// than" the limit, since a growing file is read only one byte past it and its full size is not
// known.
bool too_large(const std::string& path, uint64_t size, uint64_t max_bytes, std::string* error) {
  *error = path + ": the file holds " + (size > max_bytes ? "more than " : "") +
           byte_text((double)(size > max_bytes ? max_bytes : size)) +
           ", more than a reader takes on this machine (" + byte_text((double)max_bytes) +
           ", an eighth of the memory).";
  return false;
}

}  // namespace

// *text is usable only when this returns true; a read that fails midway leaves part of the file in
// it.
bool read_input_file(const std::string& path, uint64_t max_bytes, std::string* text,
                     std::string* error) {
  text->clear();
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    // For an empty path stat is not called and errno means nothing, so that case is tested first.
    const bool absent = path.empty() || errno == ENOENT;
    *error = "cannot open '" + path + "'" + (absent ? "" : std::string(": ") + std::strerror(errno)) + ".";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = path + ": " + file_kind(st.st_mode) + ", not a regular file.";
    return false;
  }
  // O_NONBLOCK: should the name turn into a FIFO after the check, opening it
  // still returns at once, and the check on the open file refuses it
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open '" + path + "': " + std::strerror(errno) + ".";
    return false;
  }
  // Checked again on the descriptor, because the name may point to another file than the one stat
  // saw.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *error = path + ": " + file_kind(st.st_mode) + ", not a regular file.";
    return false;
  }
  // Refused before the buffer is allocated.
  if ((uint64_t)st.st_size > max_bytes) {
    ::close(fd);
    return too_large(path, (uint64_t)st.st_size, max_bytes, error);
  }
  text->resize((size_t)st.st_size);
  size_t have = 0;
  for (;;) {
    // A full buffer must grow before the next read, since a read of 0 bytes would look like the
    // end of the file. A 100-byte file fills its buffer, which grows to 4196, and the next read
    // returns 0. The cap of max_bytes + 1 leaves room for the one byte that proves the file too
    // large.
    if (have == text->size()) {
      // the file grew since fstat: read on, within the limit
      if (have >= max_bytes + 1) break;
      const size_t grow = text->size() < 4096 ? 4096 : text->size();
      text->resize((size_t)std::min<uint64_t>(have + grow, max_bytes + 1));
    }
    const ssize_t got = ::read(fd, &(*text)[have], text->size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Saved because close may change errno.
      const int e = errno;
      ::close(fd);
      *error = "reading '" + path + "' failed: " + std::strerror(e) + ".";
      return false;
    }
    if (got == 0) break;
    have += (size_t)got;
  }
  ::close(fd);
  // Cuts off the unused room, also when the file shrank after fstat.
  text->resize(have);
  if (have > max_bytes) return too_large(path, have, max_bytes, error);
  // compare clamps the length, so a text shorter than 3 bytes is no problem.
  if (text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
  return true;
}

bool read_input_file(const std::string& path, std::string* text, std::string* error) {
  return read_input_file(path, input_byte_limit(), text, error);
}

std::string line_fault(const std::string& name, size_t line, const std::string& what) {
  // a byte-order mark inside a file (two files pasted together) is named
  const bool bom = what.find("\\xEF\\xBB\\xBF") != std::string::npos;
  return name + ", line " + std::to_string(line) + ": " + what +
         (bom ? " (\\xEF\\xBB\\xBF is a UTF-8 byte-order mark, U+FEFF)" : "");
}

// The limit of 60 counts bytes of the line, not of the output: 60 bytes outside printable ASCII
// become 240 characters.
std::string excerpt(std::string_view line) {
  const size_t shown = 60;
  std::string q = "'";
  for (size_t i = 0; i < line.size() && i < shown; ++i) {
    const unsigned char c = (unsigned char)line[i];
    if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      q += hex;
    } else {
      q += (char)c;
    }
  }
  if (line.size() > shown) q += "...";
  return q + "'";
}

// Bytes from 128 up pass, so UTF-8 text is accepted. A CR is allowed only before a newline or as
// the last byte. The column in the message counts bytes from 1.
bool check_text_bytes(const std::string& text, const std::string& name, std::string* error) {
  size_t line = 1, line_start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = (unsigned char)text[i];
    if (c == '\n') {
      ++line;
      line_start = i + 1;
      continue;
    }
    if (c == '\t' || (c >= 32 && c != 127)) continue;
    if (c == '\r' && (i + 1 == text.size() || text[i + 1] == '\n')) continue;
    char what[96];
    std::snprintf(what, sizeof what, "a control byte \\x%02X at column %zu; the file must be text.",
                  c, i - line_start + 1);
    *error = line_fault(name, line, what);
    return false;
  }
  return true;
}

bool LineCursor::next(std::string_view* line, size_t* number) {
  // An empty text still gives one empty line, numbered 1; the second condition holds only before
  // the first call.
  if (at_ >= text_.size() && !(at_ == 0 && number_ == 0)) return false;
  size_t end = text_.find('\n', at_);
  if (end == std::string_view::npos) end = text_.size();
  std::string_view s = text_.substr(at_, end - at_);
  at_ = end + 1;
  if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  *line = s;
  *number = ++number_;
  return true;
}

// Entries of words past the returned count are not touched. more is set only when a further word
// exists: "a b  " with max_words 2 leaves it false.
size_t split_words(std::string_view line, std::string_view* words, size_t max_words, bool* more) {
  size_t count = 0, i = 0;
  *more = false;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (count == max_words) {
      *more = true;
      break;
    }
    words[count++] = line.substr(i, j - i);
    i = j;
  }
  return count;
}

namespace {

// word must be lowercase already. Only A to Z are folded, so the result does not depend on the
// locale.
bool same_lower(std::string_view w, const char* word) {
  const size_t n = std::strlen(word);
  if (w.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = w[i];
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

// The form is checked by hand before strtod, which would also take hexadecimal or stop quietly at
// trailing text. ".5" and "5." pass; "." and "1e" do not.
NumberVerdict parse_decimal(std::string_view w, double* value) {
  size_t i = 0;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  const std::string_view body = w.substr(i);
  if (same_lower(body, "nan") || same_lower(body, "inf") || same_lower(body, "infinity"))
    return NumberVerdict::kNotFinite;
  size_t digits = 0;
  // Records whether a digit before the exponent is not 0, which later tells a true zero such as
  // "0e5" from a number that became 0.
  bool nonzero = false;
  while (i < w.size() && w[i] >= '0' && w[i] <= '9') nonzero |= w[i++] != '0', ++digits;
  if (i < w.size() && w[i] == '.') {
    ++i;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') nonzero |= w[i++] != '0', ++digits;
  }
  if (digits == 0) return NumberVerdict::kNotNumber;
  if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
    ++i;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++exponent_digits;
    if (exponent_digits == 0) return NumberVerdict::kNotNumber;
  }
  if (i != w.size()) return NumberVerdict::kNotNumber;
  // strtod wants a terminated string: short words on the stack
  char small[64];
  std::string big;
  const char* s = small;
  // Words of up to 63 characters fit with their terminator.
  if (w.size() < sizeof small) {
    std::memcpy(small, w.data(), w.size());
    small[w.size()] = 0;
  } else {
    big.assign(w);
    s = big.c_str();
  }
  errno = 0;
  const double v = std::strtod(s, nullptr);
  // A well-formed decimal can still exceed the range of a double: 1e999 becomes infinity.
  if (!std::isfinite(v)) return NumberVerdict::kNotFinite;
  // 1e-400 would silently read as 0, so it gets its own verdict.
  if (v == 0 && nonzero) return NumberVerdict::kUnderflow;
  *value = v;
  return NumberVerdict::kNumber;
}

// Takes digits only, with no sign or blank, and caps the result at kWholeTooLarge instead of
// overflowing.
bool parse_whole(std::string_view w, uint64_t* value) {
  if (w.empty()) return false;
  uint64_t v = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
    // Once v reaches the cap it stops growing, but the loop goes on so that a later character that
    // is no digit still refuses the word.
    if (v < kWholeTooLarge) v = v * 10 + (uint64_t)(c - '0');
  }
  *value = v < kWholeTooLarge ? v : kWholeTooLarge;
  return true;
}

// A capped value has lost its real digits, so only the bound is printed.
std::string whole_text(uint64_t value) {
  return value >= kWholeTooLarge ? std::string("1e18 or more") : std::to_string(value);
}
