// The file readers on hostile input: each case is the smallest file that
// once broke a reader (an overflowing block shape, an order squared in 32
// bits, a NUL byte, a number read only in part) or a special file, and the
// refusal it now gets. The generated corpus is in test_formats_fuzz.cpp.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/problem_formats.h"
#include "formats/result_format.h"
#include "formats/text_input.h"
#include "solve/program_args.h"
#include "solve/readers.h"
#include "solve/result_file.h"

namespace {

// Feeds short texts to the readers and compares the refusals word for word, so the wording, the
// line number and the quoted excerpt all belong to the tested behaviour. A text reaches a reader
// either through a temporary file, written in binary mode by length so that a NUL byte survives,
// or directly as a string with an invented file name that heads the message. The result file is
// also taken in a circle: written, read back, compared bit for bit, then altered and refused. The
// last test links files on disk to check that a result cannot land on an input.
std::string write_temp(const std::string& leaf, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + leaf;
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_TRUE(f);
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

// A string shorter than head compares unequal, so it gives false without reading past its end; an
// empty head fits anything.
bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

struct Refusal {
  const char* why;
  // A std::string rather than a char pointer, because some texts hold a NUL byte and their length
  // must count it.
  std::string text;
  const char* message;  // the whole message, the file called s.txt
};

// ---- the start file ---------------------------------------------------------------
TEST(StartFile, BlockShapesThatOverflowOrOutgrowTheFileAreRefusedBeforeAllocating) {
  // The row and column counts are read with a cap: 9223372036854775807 appears in the message as
  // 1000000000000000000. The product needs care as well, since 2^32 times 2^32 is 2^64, which
  // wraps to 0 in 64 bits and would pass a plain size test. In the NUL case the length 31 is
  // spelled out (23 + 6 + 2 bytes), as a string built from the bare literal would end at the NUL.
  const Refusal cases[] = {
      {"rows*cols overflows 64 bits (heap corruption once)",
       "ozmirel_solve_result 1\nX 9223372036854775807 9223372036854775807\n1 2 3 4 5 6 7 8\nend\n",
       "s.txt, line 2: block X announces 1000000000000000000-by-1000000000000000000 numbers, "
       "more than the rest of the file holds."},
      {"2^32 square (a segfault once)", "ozmirel_solve_result 1\nX 4294967296 4294967296\n1\nend\n",
       "s.txt, line 2: block X announces 4294967296-by-4294967296 numbers, more than the rest of "
       "the file holds."},
      {"1e8 square (bad_alloc once)", "ozmirel_solve_result 1\nX 100000000 100000000\n1\nend\n",
       "s.txt, line 2: block X announces 100000000-by-100000000 numbers, more than the rest of the "
       "file holds."},
      {"a 1e12 y (bad_alloc once)", "ozmirel_solve_result 1\ny 1000000000000 1\n1\nend\n",
       "s.txt, line 2: block y announces 1000000000000-by-1 numbers, more than the rest of the "
       "file holds."},
      {"X not square", "ozmirel_solve_result 1\nX 2 1\n1\n2\nend\n",
       "s.txt, line 2: block X is 2-by-1; it must be square."},
      {"X given twice", "ozmirel_solve_result 1\nX 1 1\n1\nX 1 1\n2\nend\n",
       "s.txt, line 4: block X is given again (first on line 2)."},
      {"a row given twice", "ozmirel_solve_result 1\nX 2 2\n1 0\n1 0\n0 1\nend\n",
       "s.txt, line 5: '0 1': a row after the 2 rows of block X."},
      {"X against the file's n", "ozmirel_solve_result 1\nn 3\nX 2 2\n1 0\n0 1\nend\n",
       "s.txt, line 3: block X is 2-by-2; the file's n = 3 makes it n-by-n."},
      {"a row short", "ozmirel_solve_result 1\nX 2 2\n1 0\n0\nend\n",
       "s.txt, line 4: row 2 of block X holds 1 numbers; it must hold 2."},
      {"a number read in part", "ozmirel_solve_result 1\ny 1 1\n1e-6x\nend\n",
       "s.txt, line 3: '1e-6x' in block y is not a number."},
      {"hex", "ozmirel_solve_result 1\ny 1 1\n0x10\nend\n",
       "s.txt, line 3: '0x10' in block y is not a number."},
      {"underflow", "ozmirel_solve_result 1\ny 1 1\n1e-400\nend\n",
       "s.txt, line 3: '1e-400' in block y is too small for a double (it would read as 0)."},
      {"Inf in a start", "ozmirel_solve_result 1\ny 1 1\nInf\nend\n",
       "s.txt, line 3: block y holds a value that is not finite."},
      {"no end", "ozmirel_solve_result 1\ny 1 1\n1\n", "s.txt, line 3: the file is cut short (no line 'end')."},
      {"not a result file", "X 1 1\n1\nend\n",
       "s.txt, line 1: 'X 1 1': not a result file of ozmirel_solve (its first line reads "
       "'ozmirel_solve_result 1')."},
      {"a NUL byte", std::string("ozmirel_solve_result 1\ny 1 1\n1\0", 31) + "5\nend\n",
       "s.txt, line 3: a control byte \\x00 at column 2; the file must be text."},
  };
  for (const Refusal& c : cases) {
    const std::string path = write_temp("s.txt", c.text);
    StartFile s;
    std::string error;
    EXPECT_FALSE(read_start_file(path, &s, &error)) << c.why;
    // The reader names the file by the path it was given, so the expected text is the temporary
    // folder followed by a message that begins with s.txt.
    EXPECT_EQ(error, ::testing::TempDir() + c.message) << c.why;
    std::remove(path.c_str());
  }
}

// ---- orders and counts --------------------------------------------------------------
TEST(ProblemFile, OrdersAreCheckedWithoutOverflowAndNameTheLine) {
  // The limit follows from n*n fitting a 32-bit int: 46340 squared is 2147395600 and fits, 46341
  // squared is 2147488281 and does not. The case with a comment line first shows that the line
  // number counts comment lines too.
  const Refusal cases[] = {
      {"n*n beyond 64 bits (length_error once)", "p edge 3037000500 0\n",
       "g.txt, line 1: n = 3037000500 is too large: n*n must not exceed 2147483647."},
      {"n*n wraps 64 bits to 0 (\"n = 0\" once)", "c\np edge 4294967296 0\n",
       "g.txt, line 2: n = 4294967296 is too large: n*n must not exceed 2147483647."},
      {"one past the order", "p edge 46341 0\n",
       "g.txt, line 1: n = 46341 is too large: n*n must not exceed 2147483647."},
      {"twenty digits", "p edge 99999999999999999999 0\n",
       "g.txt, line 1: n = 1e18 or more is too large: n*n must not exceed 2147483647."},
      {"FAP", "p fap 4294967296 3\n",
       "g.txt, line 1: n = 4294967296 is too large: n*n must not exceed 2147483647."},
      {"FAP k beyond int", "p fap 3 4294967296\n",
       "g.txt, line 1: k = 4294967296: the classes number at least 2 and at most 2147483647."},
  };
  for (const Refusal& c : cases) {
    DimacsGraph g;
    FapFile f;
    std::string error;
    // The third character tells the formats apart: 'f' in 'p fap', 'e' in 'p edge', and 'p' where
    // a comment line 'c' comes first.
    const bool fap = c.text[2] == 'f';
    EXPECT_FALSE(fap ? parse_fap_text(c.text, "g.txt", &f, &error)
                     : parse_dimacs_text(c.text, "g.txt", &g, &error))
        << c.why;
    EXPECT_EQ(error, c.message) << c.why;
  }
  // the largest order is taken, and BiqMac's lift keeps n + 1 within it
  DimacsGraph g;
  std::string error;
  // No edges are needed: an order within the limit and an edge count of 0 make a complete file.
  EXPECT_TRUE(parse_dimacs_text("p edge 46340 0\n", "g.txt", &g, &error)) << error;
  EntryFile e;
  // With true the order is taken as it stands, so the limit passed is 46340; with false the
  // problem gains one row and column, so the limit passed is 46339.
  EXPECT_TRUE(parse_biqmac_text("46340 0\n", "g.txt", true, 46340, &e, &error)) << error;
  // 46340 would be lifted to 46341, whose square is past the int range, although 46340 itself is
  // within it.
  EXPECT_FALSE(parse_biqmac_text("46340 0\n", "g.txt", false, 46339, &e, &error));
  EXPECT_EQ(error, "g.txt, line 1: n = 46340 is too large: (n+1)*(n+1), the order lifted, must "
                   "not exceed 2147483647.");
  // An order written with an exponent is still understood as a number, so it is refused for its
  // size and not for its form.
  EXPECT_FALSE(parse_biqmac_text("1e19 0\n", "g.txt", true, 46340, &e, &error));
  EXPECT_EQ(error, "g.txt, line 1: n = 1e18 or more is too large: n*n must not exceed 2147483647.");
}

TEST(ProblemFile, AnOrderBeyondTheMemoryIsRefusedWithTheEstimateAndTheWayOut) {
  std::string what;
  // One matrix of doubles of order 1000 takes 8 MB, far below the 1 GB offered.
  EXPECT_TRUE(solve_fits_memory("theta", 1000, 0, (uint64_t)1 << 30, "1 GB of memory", &what));
  // One matrix of doubles of order 50000 takes 20 GB, so the 240.0 GB in the message amount to
  // twelve of them. The sixth argument is the phrase the message repeats in its brackets.
  EXPECT_FALSE(solve_fits_memory("theta", 50000, 0, 6000000000ULL, "6.0 GB of memory", &what));
  EXPECT_EQ(what, "n = 50000: the solve needs about 240.0 GB, more than this machine gives it "
                  "(6.0 GB of memory); solve it distributed (the front door's 'mpi' mode with a "
                  "'hostfile', or ozmirel_solve under mpirun on several machines), or solve a "
                  "smaller problem.");
  // the reader asks before it holds anything of order n: 46340 (17 GB a
  // matrix) is refused here on any machine with less than 200 GB
  if (machine_memory_bytes(nullptr) < 2e11) {
    // At order 46001 twelve matrices of about 16.9 GB come to some 203 GB, just above the 200 GB
    // bound of this branch. A machine with more memory skips it, since the file might be accepted
    // there and the arrays really allocated.
    Problem p;
    std::string error;
    EXPECT_FALSE(parse_problem_text("biq", "46000 0\n", "q.txt", false, &p, &error));
    // Just the head of the message is compared, because what follows depends on the memory of the
    // machine running the test.
    EXPECT_TRUE(starts_with(error, "q.txt, line 1: n = 46000 (order 46001 lifted): the solve needs about ")) << error;
    // Both arrays still empty shows that the refusal came before anything of order n was stored in
    // the problem.
    EXPECT_TRUE(p.C.empty() && p.X0.empty());
  }
}

// ---- bytes and numbers ----------------------------------------------------------------
TEST(ProblemFile, ControlBytesAndNumbersNotPlainDecimalsAreRefused) {
  std::string error;
  EntryFile e;
  // a NUL byte cut the number short once: read as weight 0
  EXPECT_FALSE(parse_biqmac_text(std::string("1 1\n1 1 \0-3\n", 11), "g.txt", false, 46339, &e, &error));
  // Columns count from 1 within the line: '1 1 ' fills four, so the NUL is at column 5.
  EXPECT_EQ(error, "g.txt, line 2: a control byte \\x00 at column 5; the file must be text.");
  // Several of these would get through strtod, '0x3' in whole as hexadecimal and '1e-6x' or '1..2'
  // up to the first odd character. The entry must therefore be checked for its form as well as
  // converted.
  const char* words[] = {"0x3", "0x1p3", "--1", "1,5", "1e-6x", "-1.k", "+-1", "1e", ".", "1..2",
                         "\xC3\xA9", "1_000"};
  for (const char* w : words) {
    const std::string text = std::string("2 1\n1 2 ") + w + "\n";
    EXPECT_FALSE(parse_biqmac_text(text, "g.txt", true, 46340, &e, &error)) << w;
    // The expected quote goes through excerpt, the same shortening the messages use, so a change
    // in how a line is quoted does not break this loop.
    EXPECT_EQ(error, "g.txt, line 2: " + excerpt(std::string("1 2 ") + w) + ": an entry line reads 'i j w'.") << w;
  }
  // These are understood as numbers but refused for their value, hence a message other than the
  // one for a malformed line. 1e400 belongs here because it overflows a double to infinity.
  for (const char* w : {"nan", "inf", "-Infinity", "NaN", "1e400"}) {
    const std::string text = std::string("2 1\n1 2 ") + w + "\n";
    EXPECT_FALSE(parse_biqmac_text(text, "g.txt", true, 46340, &e, &error)) << w;
    EXPECT_EQ(error, "g.txt, line 2: " + excerpt(std::string("1 2 ") + w) + ": the value is not finite.") << w;
  }
  // 1e-400 lies below the smallest positive double, about 4.94e-324, and would silently turn into
  // a weight of 0.
  EXPECT_FALSE(parse_biqmac_text("2 1\n1 2 1e-400\n", "g.txt", true, 46340, &e, &error));
  EXPECT_EQ(error, "g.txt, line 2: '1 2 1e-400': the value is too small for a double (it would read as 0).");
  // what a plain decimal may look like
  for (const char* w : {"-3", "+2.5", "5.", ".5", "1e-6", "-1.25E+3", "4.9406564584124654e-324"}) {
    const std::string text = std::string("2 1\n1 2 ") + w + "\n";
    EXPECT_TRUE(parse_biqmac_text(text, "g.txt", true, 46340, &e, &error)) << w << ": " << error;
    // Exact equality with strtod: the stricter check of the form must not cost the last bit of the
    // value.
    EXPECT_EQ(e.entries[0].w, std::strtod(w, nullptr)) << w;
  }
  // a long line is quoted in part only
  EXPECT_FALSE(parse_biqmac_text("2 1\n1 2 " + std::string(500, '7') + "x\n", "g.txt", true, 46340, &e, &error));
  // The quote stops after 60 characters, here the 4 of '1 2 ' and 56 sevens, and the dots mark the
  // cut.
  EXPECT_EQ(error, "g.txt, line 2: '1 2 " + std::string(56, '7') + "...': an entry line reads 'i j w'.");
}

TEST(ProblemFile, OnlyARegularFileIsRead) {
  std::string text, error;
  // This device delivers zero bytes without end, so a reader that waited for the end of the file
  // would not return.
  EXPECT_FALSE(read_input_file("/dev/zero", &text, &error));
  EXPECT_EQ(error, "/dev/zero: a character device, not a regular file.");
  const std::string dir = ::testing::TempDir();
  EXPECT_FALSE(read_input_file(dir, &text, &error));
  EXPECT_EQ(error, dir + ": a directory, not a regular file.");
  const std::string fifo = dir + "ozmirel_fifo";
  ::unlink(fifo.c_str());
  // mkfifo fails when the name exists, so a pipe left by an interrupted run is unlinked first.
  // Opening a pipe for reading blocks until a writer appears, which is why the file type has to be
  // found out beforehand.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // no writer: refused at once, never opened
  EXPECT_FALSE(read_input_file(fifo, &text, &error));
  EXPECT_EQ(error, fifo + ": a FIFO (named pipe), not a regular file.");
  ::unlink(fifo.c_str());
  // beyond the limit
  const std::string big = write_temp("ozmirel_big.txt", std::string(1000, 'c') + "\n");
  // The file holds 1001 bytes, 1000 letters and a newline, against a limit of 100 given here in
  // place of the default.
  EXPECT_FALSE(read_input_file(big, 100, &text, &error));
  EXPECT_EQ(error, big + ": the file holds more than 100 bytes, more than a reader takes on this "
                         "machine (100 bytes, an eighth of the memory).");
  // The limit is inclusive: a file of exactly 1001 bytes is read whole.
  EXPECT_TRUE(read_input_file(big, 1001, &text, &error));
  EXPECT_EQ(text.size(), 1001u);
  std::remove(big.c_str());
  Problem p;
  // The problem reader refuses the device with the same message, before any format is considered.
  EXPECT_FALSE(read_problem_file("theta", "/dev/zero", false, &p, &error));
  EXPECT_EQ(error, "/dev/zero: a character device, not a regular file.");
}

// ---- option values --------------------------------------------------------------------
TEST(ProgramArgs, OptionValuesArePlainDecimals) {
  // Leading blanks and hexadecimal are refused although strtod would take both. NaN, Inf and an
  // overflowing 1e999 share one message that names the single option where Inf has a meaning.
  const struct {
    const char* name;
    const char* value;
    const char* message;
  } cases[] = {
      {"--mxitr", " 1", "option '--mxitr': ' 1' is not a number."},
      {"--mxitr", "0x10", "option '--mxitr': '0x10' is not a number."},
      {"--ftol", "1e-400", "option '--ftol': '1e-400' is too small for a double (it would read as 0)."},
      {"--min_mu_itr", "NaN", "option '--min_mu_itr': 'NaN' must be a finite number (Inf only for --max_time)."},
      {"--min_mu_itr", "Inf", "option '--min_mu_itr': 'Inf' must be a finite number (Inf only for --max_time)."},
      {"--mu", "1e999", "option '--mu': '1e999' must be a finite number (Inf only for --max_time)."},
      {"--rho", "1.5x", "option '--rho': '1.5x' is not a number."},
  };
  for (const auto& c : cases) {
    // Four words come first, the program, the family, the input and the result file, so the option
    // and its value are words five and six.
    const char* argv[] = {"ozmirel_solve", "theta", "g", "r", c.name, c.value};
    ProgramArgs a;
    std::string error;
    EXPECT_FALSE(parse_program_args(6, argv, &a, &error)) << c.value;
    EXPECT_EQ(error, c.message);
  }
  // Inf passes for --max_time, and a value with an exponent is a plain decimal like any other.
  const char* argv[] = {"ozmirel_solve", "theta", "g", "r", "--max_time", "Inf", "--mu", "5e-1"};
  ProgramArgs a;
  std::string error;
  EXPECT_TRUE(parse_program_args(8, argv, &a, &error)) << error;
  EXPECT_EQ(a.opts.mu, 0.5);
}

// ---- the result file ---------------------------------------------------------------
SolveResult sample_result() {
  SolveResult r;
  r.info = SolveInfo();
  r.info.exit = kExitTimeLimit;
  r.info.pobj = -2.25;
  // A NaN in the information must survive writing and reading: what a start file refuses as not
  // finite is allowed in this field of a result.
  r.info.dinf = NAN;
  r.info.itr = 9;
  // Neither 0.1 nor -1/3 has a finite binary form, so they come back unchanged only if enough
  // digits were written.
  r.y = {0.1, -1.0 / 3};
  // The two zeros carry a minus sign, which a writer or reader could drop without any equality
  // test noticing.
  r.X = {1.0 / 3, -0.0, -0.0, 2.0 / 7};
  return r;
}

TEST(ResultFile, WrittenWithAChecksumThatTheReaderVerifies) {
  Problem p;
  std::string error;
  ASSERT_TRUE(parse_problem_text("theta", "p edge 2 1\ne 1 2\n", "g.col", false, &p, &error));
  const std::string path = ::testing::TempDir() + "ozmirel_checked.txt";
  // The first flag asks for the block X, which is compared further down; the loop over the exits
  // passes false and leaves it out.
  ASSERT_TRUE(write_result_file(path, p, sample_result(), true, false, false, false, &error)) << error;
  std::string text;
  ASSERT_TRUE(read_input_file(path, &text, &error));
  // the checksum line covers every byte before it
  const size_t at = text.find("checksum fnv1a64 ");
  ASSERT_NE(at, std::string::npos);
  // Taking everything from the checksum line to the end of the text also proves that nothing but
  // 'end' follows it.
  EXPECT_EQ(text.substr(at), checksum_line(fnv1a64(text.data(), at)) + "end\n");
  ResultData r;
  ASSERT_TRUE(parse_result_text(text, "r.txt", ResultUse::kResult, &r, &error)) << error;
  EXPECT_TRUE(r.has_checksum);
  EXPECT_EQ(r.exit, "time limit");
  EXPECT_EQ(r.y.values, sample_result().y);
  EXPECT_EQ(r.X.values, sample_result().X);
  // Needed besides the comparison of the values, because -0.0 == 0.0 holds and a lost sign would
  // pass there.
  EXPECT_TRUE(std::signbit(r.X.values[1]));
  // one changed digit, or the checksum's own digits changed
  std::string changed = text;
  // This is 0.1 written with 17 digits, the first entry of y. Its leading 0 becomes a 1, which
  // leaves a well-formed number in a block of the right shape, so the checksum is what gives the
  // change away.
  changed[text.find("0.10000000000000001")] = '1';
  EXPECT_FALSE(parse_result_text(changed, "r.txt", ResultUse::kResult, &r, &error));
  // The part up to the first colon and blank gives the file and line; it is cut off so that the
  // test does not depend on how many lines the writer produces.
  EXPECT_EQ(error.substr(error.find(": ") + 2),
            "the checksum does not match the bytes before it: the file was changed or damaged "
            "after it was written.");
  // the exits the solve writes are the ones the reader takes
  for (SolveExit e : {kExitOptimal, kExitStagnated, kExitMaxIter, kExitNumericalFailure,
                      kExitInterrupted, kExitTimeLimit}) {
    // A new copy for each exit, so that the exit is the one thing that differs between the files
    // written.
    SolveResult s = sample_result();
    s.info.exit = e;
    ASSERT_TRUE(write_result_file(path, p, s, false, false, false, false, &error));
    ASSERT_TRUE(read_input_file(path, &text, &error));
    EXPECT_TRUE(parse_result_text(text, "r.txt", ResultUse::kResult, &r, &error)) << error;
    // The reader keeps the exit as text, so the words it accepts and those of solve_exit_text have
    // to stay the same list.
    EXPECT_EQ(r.exit, solve_exit_text(e));
  }
  std::remove(path.c_str());
}

TEST(ResultFile, AStrictReadRefusesWhatIsMissingOrUnknown) {
  const std::string head = "ozmirel_solve_result 1\nfamily theta\nn 2\nm 2\nexit optimal\npobj -2\nitr 3\n";
  // A missing key or block is reported on the line of 'end', where it is first certain, and the
  // first one missing is named. The squareness of X is tested before its size: 2147483648-by-1 is
  // refused for its shape, not for the numbers it announces.
  const Refusal cases[] = {
      {"only the first line and end", "ozmirel_solve_result 1\nend\n",
       "r.txt, line 2: no key 'family' (a result gives family, n, m, exit, pobj, itr and the block y)."},
      {"no pobj", "ozmirel_solve_result 1\nfamily theta\nn 2\nm 2\nexit optimal\nitr 3\ny 2 1\n1\n2\nend\n",
       "r.txt, line 10: no key 'pobj' (a result gives family, n, m, exit, pobj, itr and the block y)."},
      {"no y", head + "end\n",
       "r.txt, line 8: no block y (a result gives family, n, m, exit, pobj, itr and the block y)."},
      {"pobj not a number", "ozmirel_solve_result 1\npobj abc\nend\n",
       "r.txt, line 2: 'pobj abc': pobj takes a number."},
      {"unknown family", "ozmirel_solve_result 1\nfamily graph\nend\n",
       "r.txt, line 2: 'family graph': unknown family; one of theta, thetaplus, biq, fap, maxcut."},
      {"unknown exit", "ozmirel_solve_result 1\nexit done\nend\n",
       "r.txt, line 2: 'exit done': unknown exit; one of optimal, stagnated, exceed max iteration, "
       "numerical failure, interrupted, time limit."},
      {"a key twice", "ozmirel_solve_result 1\nitr 3\nitr 4\nend\n",
       "r.txt, line 3: key 'itr' is given again (first on line 2)."},
      {"an unknown key", "ozmirel_solve_result 1\nspeed 3\nend\n", "r.txt, line 2: 'speed 3': unknown key 'speed'."},
      {"y against m", head + "y 3 1\n1\n2\n3\nend\n",
       "r.txt, line 8: block y is 3-by-1; the file's m = 2 makes it m-by-1."},
      {"X against n", head + "y 2 1\n1\n2\nX 1 1\n1\nend\n",
       "r.txt, line 11: block X is 1-by-1; the file's n = 2 makes it n-by-n."},
      {"a 60-byte file announcing 2^31 rows", "ozmirel_solve_result 1\nX 2147483648 1\n1\nend\n",
       "r.txt, line 2: block X is 2147483648-by-1; it must be square."},
      {"text after end", head + "y 2 1\n1\n2\nend\nend\n", "r.txt, line 12: 'end': text after the line 'end'."},
      {"bound_met 2", "ozmirel_solve_result 1\nbound_met 2\nend\n", "r.txt, line 2: 'bound_met 2': bound_met is 0 or 1."},
  };
  for (const Refusal& c : cases) {
    ResultData r;
    std::string error;
    EXPECT_FALSE(parse_result_text(c.text, "r.txt", ResultUse::kResult, &r, &error)) << c.why;
    EXPECT_EQ(error, c.message) << c.why;
  }
  // a file written before the checksum was added is read unverified
  ResultData r;
  std::string error;
  EXPECT_TRUE(parse_result_text(head + "y 2 1\n1\n2\nend\n", "r.txt", ResultUse::kResult, &r, &error)) << error;
  // An absent checksum is recorded rather than refused here; the low-rank engine's files are held
  // to a stricter rule.
  EXPECT_FALSE(r.has_checksum);
}

// The text with its checksum line and 'end', as the program closes a file.
std::string with_checksum(const std::string& text) {
  // The sum is taken over the text as passed in, so an edit made before this call still gets a
  // matching checksum and the refusal comes from the rule under test.
  return text + checksum_line(fnv1a64(text.data(), text.size())) + "end\n";
}

// A result of the low-rank engine: its keys and the blocks V (n-by-rank)
// and cut read back; its exits, n beyond the ADM engine's order and its
// keys and blocks only with 'engine lowrank'; its shapes against n and rank.
TEST(ResultFile, TheLowRankEnginesKeysAndBlocks) {
  const std::string head =
      "ozmirel_solve_result 1\nfamily maxcut\nengine lowrank\nn 3\nm 3\nexit max_itr\n"
      "pobj -2\nitr 4\nbound -2.5\nbound_kind estimate\nbound_failure_prob 1e-06\nrank 2\n"
      "cutval 2\ny 3 1\n-1\n-1\n-1\n";
  const std::string blocks = "V 3 2\n1 0\n0 1\n-1 0\ncut 3 1\n1\n-1\n1\n";
  ResultData r;
  std::string error;
  ASSERT_TRUE(parse_result_text(with_checksum(head + blocks), "r.txt", ResultUse::kResult, &r, &error))
      << error;
  EXPECT_EQ(r.engine, "lowrank");
  EXPECT_EQ(r.exit, "max_itr");
  EXPECT_EQ(r.rank, 2);
  // The file lists V row by row while the values are held column by column: rows (1 0), (0 1), (-1
  // 0) become 1, 0, -1 and then 0, 1, 0.
  EXPECT_EQ(r.V.values, (std::vector<double>{1, 0, -1, 0, 1, 0}));
  EXPECT_EQ(r.cut.values, (std::vector<double>{1, -1, 1}));
  EXPECT_EQ(r.block_order, (std::vector<std::string>{"y", "V", "cut"}));
  // an order the ADM engine could not hold, for the low-rank engine only
  std::string big = "ozmirel_solve_result 1\nfamily maxcut\nengine lowrank\nn 50000\nm 1\nexit optimal\n"
                    "pobj -2\nitr 4\nrank 1\ny 1 1\n0\nV 50000 1\n" +
                    std::string(50000 * 2, '1');
  // Turns the run of 100000 ones into 50000 rows of a single 1 by making every second one a
  // newline. This relies on the run starting at an even offset, 116, so that an odd k hits the
  // second of each pair. A header changed by an odd number of characters would shift the pairs and
  // spoil the last row.
  for (size_t k = 1; k < big.size(); k += 2)
    if (big[k - 1] == '1' && big[k] == '1' && k > big.find("V 50000 1\n")) big[k] = '\n';
  EXPECT_TRUE(parse_result_text(with_checksum(big), "r.txt", ResultUse::kResult, &r, &error)) << error;
  EXPECT_EQ(r.V.rows, 50000);

  const auto replace = [](std::string s, const std::string& from, const std::string& to) {
    // Changes the first occurrence in a copy. The text looked for has to be present, since
    // std::string::replace throws when given npos.
    return s.replace(s.find(from), from.size(), to);
  };
  const Refusal cases[] = {
      {"V against rank", with_checksum(head + "V 3 3\n1 0 0\n0 1 0\n1 0 0\n"),
       "r.txt, line 18: block V is 3-by-3; the file's n = 3 and rank = 2 make it n-by-rank."},
      {"V against n", with_checksum(head + "V 2 2\n1 0\n0 1\n"),
       "r.txt, line 18: block V is 2-by-2; the file's n = 3 and rank = 2 make it n-by-rank."},
      {"V before rank", with_checksum(replace(head, "rank 2\n", "") + "V 3 1\n1\n1\n1\nrank 2\n"),
       "r.txt, line 17: block V is 3-by-1; the file's n = 3 and rank = 2 make it n-by-rank."},
      {"cut a row", with_checksum(head + blocks.substr(0, 19) + "cut 1 3\n1 -1 1\n"),
       "r.txt, line 22: block cut is 1-by-3; cut is a column (n-by-1)."},
      {"no V", with_checksum(head),
       "r.txt, line 19: no block V (a result of the low-rank engine gives rank and the block V)."},
      {"no rank", with_checksum(replace(head, "rank 2\n", "") + blocks),
       "r.txt, line 26: no key 'rank' (a result of the low-rank engine gives rank and the block V)."},
      {"no checksum", head + blocks + "end\n",
       "r.txt, line 26: no checksum line (a result of the low-rank engine carries one)."},
      {"an ADM exit", with_checksum(replace(head, "max_itr", "exceed max iteration") + blocks),
       "r.txt, line 6: exit exceed max iteration: not an exit of the low-rank engine (optimal, "
       "max_itr, stagnated, interrupted)."},
      {"its exit without the engine", with_checksum(replace(head, "engine lowrank\n", "") + blocks),
       "r.txt, line 5: exit max_itr: the exit of the low-rank engine, in a file without 'engine "
       "lowrank'."},
      {"its key without the engine",
       with_checksum(replace(replace(head, "engine lowrank\n", "engine adm\n"), "max_itr", "optimal") + blocks),
       "r.txt, line 10: key bound_kind: the low-rank engine's, in a file without 'engine lowrank'."},
      {"n beyond the ADM engine", "ozmirel_solve_result 1\nfamily maxcut\nn 50000\nend\n",
       "r.txt, line 3: n = 50000: the order is 1 to 46340."},
      {"bound_kind", with_checksum(replace(head, "bound_kind estimate", "bound_kind proven") + blocks),
       "r.txt, line 10: 'bound_kind proven': bound_kind is certified or estimate."},
      {"engine", "ozmirel_solve_result 1\nengine fast\nend\n",
       "r.txt, line 2: 'engine fast': unknown engine; adm or lowrank."},
      {"rank 0", with_checksum(replace(head, "rank 2", "rank 0") + blocks),
       "r.txt, line 12: rank = 0: V has at least one column."},
  };
  for (const Refusal& c : cases) {
    // The same r passes through the whole loop, still filled from the parses above, so a refusal
    // must not depend on it being empty.
    EXPECT_FALSE(parse_result_text(c.text, "r.txt", ResultUse::kResult, &r, &error)) << c.why;
    EXPECT_EQ(error, c.message) << c.why;
  }
}

TEST(ResultFile, APathNamingAnInputIsRefusedBeforeTheSolve) {
  const std::string dir = ::testing::TempDir();
  const std::string graph = write_temp("ozmirel_g.col", "p edge 2 1\ne 1 2\n");
  // Neither link shares its name with the graph, so comparing paths as text would miss both; the
  // check has to recognise the file itself.
  const std::string link = dir + "ozmirel_g_link.col", hard = dir + "ozmirel_g_hard.col";
  ::unlink(link.c_str());
  ::unlink(hard.c_str());
  // Asserted, not expected: without the links the loop below would be testing names that do not
  // exist.
  ASSERT_EQ(::symlink(graph.c_str(), link.c_str()), 0);
  ASSERT_EQ(::link(graph.c_str(), hard.c_str()), 0);
  std::string error;
  for (const std::string& result : {graph, link, hard}) {
    EXPECT_FALSE(check_result_path(result, {graph, ""}, &error)) << result;
    // The message gives both names as the caller wrote them, so a user sees which input the link
    // leads to.
    EXPECT_EQ(error, "the result file '" + result + "' is the input file '" + graph +
                         "': writing the result would overwrite it; name another result file.");
  }
  // the start file as well, and the same name before it exists
  EXPECT_FALSE(check_result_path(hard, {"other.col", graph}, &error));
  // No such file exists yet, so there is no file to identify and equal names have to be enough.
  EXPECT_FALSE(check_result_path(dir + "new.txt", {dir + "new.txt"}, &error));
  // A folder cannot be written as a result file and is refused here too, before a long solve is
  // spent on it.
  EXPECT_FALSE(check_result_path(dir, {graph}, &error));
  EXPECT_TRUE(check_result_path(dir + "ozmirel_r.txt", {graph}, &error)) << error;
  // The folder is looked at as well as the file, so a mistyped path is reported at the start and
  // not when the answer is ready.
  EXPECT_FALSE(check_result_path("/no/such/folder/r.txt", {graph}, &error));
  EXPECT_EQ(error, "cannot write the result file '/no/such/folder/r.txt': there is no folder '/no/such/folder'.");
  for (const std::string& f : {graph, link, hard}) ::unlink(f.c_str());
}

}  // namespace
