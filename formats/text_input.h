// What every reader of an untrusted text file shares: reading the file (a
// regular file only, within a byte limit), walking its lines, strict numbers,
// and messages "FILE, line L: what" that quote at most a short excerpt.
#ifndef OZMIREL_FORMATS_TEXT_INPUT_H
#define OZMIREL_FORMATS_TEXT_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- memory --------------------------------------------------------------------
// The bytes this process may hold: the physical memory, lowered to the
// address-space limit (RLIMIT_AS) when one is set. *how (may be null) says
// where the figure comes from, e.g. "15.5 GB of memory, an address-space
// limit of 5.7 GB".
uint64_t machine_memory_bytes(std::string* how);

// A byte count for a message: "512 MB", "17.2 GB".
std::string byte_text(double bytes);

// The most bytes a reader takes from one file: an eighth of
// machine_memory_bytes() (the text and what it parses into stay well within
// the memory), at least 64 MB.
uint64_t input_byte_limit();

// ---- files -----------------------------------------------------------------------
// The bytes of the file at path, a leading UTF-8 byte-order mark dropped.
// Refuses what is not a regular file (a directory, a FIFO, a device, a
// socket: named as such, and never opened so that nothing blocks) and a file
// of more than max_bytes. False with *error = "PATH: what".
bool read_input_file(const std::string& path, uint64_t max_bytes, std::string* text,
                     std::string* error);
// The same with input_byte_limit().
bool read_input_file(const std::string& path, std::string* text, std::string* error);

// ---- lines -------------------------------------------------------------------------
// "NAME, line L: what", with a note when what shows a UTF-8 byte-order mark.
std::string line_fault(const std::string& name, size_t line, const std::string& what);

// A line quoted in a message: at most its first 60 bytes (then "..."),
// bytes outside printable ASCII as \xHH.
std::string excerpt(std::string_view line);

// Refuses a text with a control byte (below 32 or 127; tab, LF, and CR
// before LF or at the end are line layout): "NAME, line L: a control byte
// \xHH at column C.". True when the text is clean.
bool check_text_bytes(const std::string& text, const std::string& name, std::string* error);

// The lines of a text one by one, LF or CR LF ends, spaces and tabs around
// each line trimmed; a final line end does not start another line.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  // The next line and its number (from 1); false after the last.
  bool next(std::string_view* line, size_t* number);
  // Lines read so far.
  size_t count() const { return number_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  size_t number_ = 0;
};

// The words of a line (split at spaces and tabs). At most max_words are
// kept; *more is set when the line holds more.
size_t split_words(std::string_view line, std::string_view* words, size_t max_words, bool* more);

// ---- numbers -------------------------------------------------------------------------
enum class NumberVerdict {
  kNumber,     // a decimal number, read
  kNotNumber,  // not of the form [+-]digits[.digits][(e|E)[+-]digits]
  kNotFinite,  // NaN, Inf, Infinity (any case, with a sign) or beyond a double's range
  kUnderflow,  // a nonzero number so small it reads as 0
};
// A decimal number, the whole word: an optional sign, digits with an
// optional fraction (".5" and "5." included), an optional exponent. No hex,
// no separators, no trailing bytes.
NumberVerdict parse_decimal(std::string_view word, double* value);

// A whole number of digits only ("0" to "99...9"); *value saturates at
// kWholeTooLarge for 19 digits and more.
constexpr uint64_t kWholeTooLarge = 1000000000000000000ULL;
bool parse_whole(std::string_view word, uint64_t* value);
// A whole number for a message: its digits, or "1e18 or more" when saturated.
std::string whole_text(uint64_t value);

// Largest order n with n*n within a 32-bit signed int.
constexpr uint64_t kMaxOrder = 46340;

#endif
