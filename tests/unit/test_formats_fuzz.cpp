// The readers on a generated corpus: a few thousand mutations per format of
// small valid files (bytes changed, dropped, added; cut short; lines doubled;
// numbers made huge, tiny or not numbers; control bytes; very long lines).
// Each either parses into something that keeps the format's invariants or
// is refused with a message naming the file; the sanitizer build runs the
// same test, so an out-of-bounds access or an overflow fails it there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "formats/problem_formats.h"
#include "formats/result_format.h"
#include "solve/program_args.h"
#include "solve/readers.h"
#include "solve/result_file.h"

namespace {

const char* const kWords[] = {"0",    "-1",  "1",    "2",        "4294967296", "9223372036854775807",
                              "99999999999999999999", "46341", "1e308", "1e999", "1e-400", "NaN", "Inf",
                              "-Inf", "0x10", "1,5",  "--1",      "1e",         "",   "e", "p", "X 3 3",
                              "end",  "y",   "checksum fnv1a64 0000000000000000"};

std::string mutate(const std::string& seed, std::mt19937_64& rng) {
  std::string s = seed;
  auto pick = [&](size_t n) { return n ? (size_t)(rng() % n) : 0; };
  const int rounds = 1 + (int)pick(3);
  for (int r = 0; r < rounds; ++r) {
    const size_t at = pick(s.size() + 1);
    switch (pick(9)) {
      case 0:  // a byte changed
        if (!s.empty()) s[pick(s.size())] = (char)(rng() & 0xFF);
        break;
      case 1:  // a byte dropped
        if (!s.empty()) s.erase(pick(s.size()), 1);
        break;
      case 2:  // a byte added
        s.insert(at, 1, (char)(rng() & 0xFF));
        break;
      case 3:  // cut short
        s.resize(at);
        break;
      case 4: {  // a line given twice
        const size_t a = s.rfind('\n', at ? at - 1 : 0), b = s.find('\n', at);
        const size_t from = a == std::string::npos ? 0 : a + 1;
        const size_t to = b == std::string::npos ? s.size() : b + 1;
        s.insert(from, s.substr(from, to - from));
        break;
      }
      case 5: {  // a word replaced
        size_t a = at;
        while (a < s.size() && (s[a] == ' ' || s[a] == '\n')) ++a;
        size_t b = a;
        while (b < s.size() && s[b] != ' ' && s[b] != '\n') ++b;
        s.replace(a, b - a, kWords[pick(sizeof kWords / sizeof kWords[0])]);
        break;
      }
      case 6:  // a control byte
        s.insert(at, 1, "\0\x01\x0b\x0c\r\x1b\x7f"[pick(7)]);
        break;
      case 7:  // a very long line
        s.insert(at, std::string(2000 + pick(20000), "9 e"[pick(3)]));
        break;
      default:  // a byte outside ASCII
        s.insert(at, 1, (char)(0x80 + pick(128)));
        break;
    }
  }
  return s;
}

// A refusal names the file.
void expect_named(const std::string& error, const std::string& input) {
  EXPECT_TRUE(error.compare(0, 6, "f.txt,") == 0 || error.compare(0, 6, "f.txt:") == 0 ||
              error == "f.txt is empty.")
      << error << "\n--- input ---\n" << input;
}

// Mutations per seed file; the fuzz stage of the sanitizer build sets
// OZMIREL_FUZZ_SCALE to run more.
int per_seed() {
  const char* scale = std::getenv("OZMIREL_FUZZ_SCALE");
  const int k = scale ? std::atoi(scale) : 1;
  return 1500 * (k >= 1 && k <= 100 ? k : 1);
}
const int kPerSeed = per_seed();

TEST(FormatsFuzz, DimacsGraphs) {
  std::mt19937_64 rng(27);
  int accepted = 0;
  const std::string seeds[] = {"c the 5-cycle\np edge 5 5\ne 1 2\ne 2 3\ne 3 4\ne 4 5\ne 5 1\n",
                               "p col 4 3\r\ne 1 2\r\ne 2 1\r\ne 3 4\r\n"};
  for (const std::string& seed : seeds)
    for (int t = 0; t < kPerSeed; ++t) {
      const std::string text = mutate(seed, rng);
      DimacsGraph g;
      std::string error;
      if (!parse_dimacs_text(text, "f.txt", &g, &error)) {
        expect_named(error, text);
        continue;
      }
      ++accepted;
      ASSERT_EQ(g.E.size(), 2 * (size_t)g.nedges);
      for (long e = 0; e < g.nedges; ++e) {
        EXPECT_GE(g.E[e], 1);
        EXPECT_LT(g.E[e], g.E[g.nedges + e]);
        EXPECT_LE(g.E[g.nedges + e], g.n);
      }
      if (g.n <= 500) {
        Problem p;
        EXPECT_TRUE(parse_problem_text("theta", text, "f.txt", false, &p, &error)) << error;
      }
    }
  EXPECT_GT(accepted, 100);  // the corpus reaches past the checks too
}

TEST(FormatsFuzz, BiqmacAndRudyFiles) {
  std::mt19937_64 rng(28);
  int accepted = 0;
  const std::string seeds[] = {"3 4\n1 1 -1\n2 2 -1.5e0\n1 2 2\n3 1 0.25\n", "4 2\n1 2 1\n\n3 4 -1\n"};
  for (const std::string& seed : seeds)
    for (int t = 0; t < kPerSeed; ++t) {
      const std::string text = mutate(seed, rng);
      const bool rudy = t % 2 == 1;
      EntryFile f;
      std::string error;
      if (!parse_biqmac_text(text, "f.txt", rudy, rudy ? 46340 : 46339, &f, &error)) {
        expect_named(error, text);
        continue;
      }
      ++accepted;
      for (const MatrixEntry& e : f.entries) {
        EXPECT_TRUE(e.i >= 1 && e.i <= f.n && e.j >= 1 && e.j <= f.n);
        EXPECT_TRUE(std::isfinite(e.w));
        if (rudy) EXPECT_NE(e.i, e.j);
      }
      if (f.n <= 500) {
        Problem p;
        EXPECT_TRUE(parse_problem_text(rudy ? "maxcut" : "biq", text, "f.txt", false, &p, &error))
            << error;
      }
    }
  EXPECT_GT(accepted, 100);
}

TEST(FormatsFuzz, FapFiles) {
  std::mt19937_64 rng(29);
  int accepted = 0;
  const std::string seeds[] = {"c x\np fap 4 3\ne 1 2\ni 2 3\ni 4 1\nw 1 1 -1\nw 3 1 0.5\n"};
  for (const std::string& seed : seeds)
    for (int t = 0; t < 2 * kPerSeed; ++t) {
      const std::string text = mutate(seed, rng);
      FapFile f;
      std::string error;
      if (!parse_fap_text(text, "f.txt", &f, &error)) {
        expect_named(error, text);
        continue;
      }
      ++accepted;
      const size_t pairs = (size_t)f.mE + f.mI;
      ASSERT_EQ(f.E.size(), 2 * pairs);
      for (size_t e = 0; e < pairs; ++e) EXPECT_TRUE(f.E[e] >= 1 && f.E[e] < f.E[pairs + e] && f.E[pairs + e] <= f.n);
      EXPECT_GE(f.k, 2);
      if (f.n <= 500) {
        Problem p;
        EXPECT_TRUE(parse_problem_text("fap", text, "f.txt", false, &p, &error)) << error;
      }
    }
  EXPECT_GT(accepted, 100);
}

TEST(FormatsFuzz, ResultAndStartFiles) {
  std::mt19937_64 rng(30);
  int accepted = 0;
  const std::string body =
      "ozmirel_solve_result 1\nfamily thetaplus\nn 2\nm 2\nexit exceed max iteration\nvalue 1.5\n"
      "pobj -1.5\ndobj -1.5000000000000002\ngap 0\npinf 1e-7\ndinf NaN\nitr 12\nbound_met 1\n"
      "mu 0.5\ny 2 1\n0.10000000000000001\n-0.33333333333333331\nX 2 2\n0.5 -0\n1e-300 0.5\n";
  const std::string seeds[] = {body + checksum_line(fnv1a64(body.data(), body.size())) + "end\n",
                               body + "end\n"};
  for (const std::string& seed : seeds)
    for (int t = 0; t < kPerSeed; ++t) {
      const std::string text = mutate(seed, rng);
      for (ResultUse use : {ResultUse::kResult, ResultUse::kStart}) {
        ResultData r;
        std::string error;
        if (!parse_result_text(text, "f.txt", use, &r, &error)) {
          expect_named(error, text);
          continue;
        }
        ++accepted;
        for (const ResultBlock* b : {&r.y, &r.X, &r.S, &r.Z})
          EXPECT_EQ(b->values.size(), (size_t)(b->rows * b->cols));
        if (r.has_m && r.y.line) EXPECT_EQ(r.y.rows, r.m);
        if (r.has_n && r.X.line) EXPECT_EQ(r.X.rows, r.n);
      }
    }
  EXPECT_GT(accepted, 50);  // most mutations break the checksum
}

// Every byte before the line 'end' (the blocks, the keys, the checksum line
// itself) changed to each of the 255 other byte values, one at a time: each
// is refused (FNV-1a's steps are one-to-one, so a file that differs in one
// byte before the checksum line always differs in its hash).
TEST(FormatsFuzz, TheChecksumRefusesEveryChangeOfOneByte) {
  const std::string body =
      "ozmirel_solve_result 1\nfamily biq\nn 2\nm 2\nexit optimal\npobj -1.5\nitr 4\n"
      "y 2 1\n0.10000000000000001\n-1\nX 2 2\n0.5 -0.25\n-0.25 1.0000000000000002\n";
  const std::string text = body + checksum_line(fnv1a64(body.data(), body.size())) + "end\n";
  ResultData r;
  std::string error;
  ASSERT_TRUE(parse_result_text(text, "f.txt", ResultUse::kResult, &r, &error)) << error;
  const size_t last = text.size() - 4;  // "end\n"
  int refused = 0, changes = 0;
  for (size_t at = 0; at < last; ++at)
    for (int b = 0; b < 256; ++b) {
      if (b == (unsigned char)text[at]) continue;
      std::string changed = text;
      changed[at] = (char)b;
      ++changes;
      if (!parse_result_text(changed, "f.txt", ResultUse::kResult, &r, &error)) ++refused;
    }
  EXPECT_EQ(refused, changes);
}

// Option values mutated from good ones: each is taken as the number it reads
// as in full, or refused with a message naming the option.
TEST(FormatsFuzz, OptionValues) {
  std::mt19937_64 rng(31);
  const char* names[] = {"--mu", "--mxitr", "--ftol", "--max_time", "--min_mu_itr", "--rho", "--proj"};
  const char* seeds[] = {"0.5", "100", "1e-6", "Inf", "3", "1.6", "0"};
  int accepted = 0;
  for (int t = 0; t < kPerSeed; ++t) {
    const int k = (int)(rng() % 7);
    std::string value = mutate(seeds[k], rng);
    value = value.substr(0, value.find('\0'));  // a command-line word holds no NUL
    const char* argv[] = {"ozmirel_solve", "theta", "g", "r", names[k], value.c_str()};
    ProgramArgs a;
    std::string error;
    if (parse_program_args(6, argv, &a, &error)) {
      ++accepted;
      continue;
    }
    EXPECT_TRUE(error.compare(0, 8, "option '") == 0 || error.compare(0, 14, "option field '") == 0)
        << error;
  }
  EXPECT_GT(accepted, 50);
}

}  // namespace
