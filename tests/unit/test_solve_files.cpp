// The solver program's files and command line: the problem readers (good and
// bad files -> the problem or the exact message), the option sets it takes
// its defaults from, and the result file read back as a start.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "solve/program_args.h"
#include "solve/readers.h"
#include "solve/result_file.h"
#include "solve/run_solve.h"

namespace {

// The last edge is written 5 1, larger vertex first, so a reader has to turn it round and sort it
// before it can sit as (1,5) between (1,2) and (2,3). The reader, max-cut and byte order mark
// tests share this text.
const char* const kC5 = "c the 5-cycle\np edge 5 5\ne 1 2\ne 2 3\ne 3 4\ne 4 5\ne 5 1\n";

// One refused input. The fields point at string literals, so a row owns nothing. The text in
// message is compared whole, from the g.txt prefix to the full stop, so any change of wording in a
// reader has to be made here too.
struct BadFile {
  const char* why;
  const char* family;
  const char* text;
  const char* message;  // after "g.txt, line ": the whole message
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BadFile. Without it a failing case would print as the raw bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.why; }

// The fixture carries no state; it exists so that TEST_P can receive a BadFile through GetParam.
class BadProblemFile : public ::testing::TestWithParam<BadFile> {};

// The text is parsed from memory, so g.txt is only the label that the message must carry. Both the
// false return and the exact message are checked, with EXPECT rather than ASSERT, so a wrongly
// accepted file still shows what error held.
TEST_P(BadProblemFile, NamesTheLineAndTheFault) {
  const BadFile& c = GetParam();
  Problem p;
  std::string error;
  EXPECT_FALSE(parse_problem_text(c.family, c.text, "g.txt", false, &p, &error)) << c.why;
  EXPECT_EQ(error, c.message) << c.why;
}

const BadFile kBadFiles[] = {
    // ---- DIMACS (as ozmirel.read_dimacs)
    {"count matches neither the edges nor the lines", "theta", "p edge 5 7\ne 1 2\ne 2 3\n",
     "g.txt, line 1: 'p edge 5 7' announces 7 edges, but the file has 2 edge lines (2 distinct "
     "edges); m counts each edge once or twice."},
    {"repeated edges leave the count off", "theta", "p edge 4 5\ne 1 2\ne 2 1\ne 1 2\ne 3 4\n",
     "g.txt, line 1: 'p edge 4 5' announces 5 edges, but the file has 4 edge lines (2 distinct "
     "edges); m counts each edge once or twice."},
    {"vertex above n", "thetaplus", "p edge 5 1\ne 1 6\n",
     "g.txt, line 2: 'e 1 6' names a vertex outside 1..5."},
    {"vertex 0", "theta", "p edge 5 1\ne 0 2\n",
     "g.txt, line 2: 'e 0 2' names a vertex outside 1..5."},
    {"loop", "theta", "c x\np edge 3 1\ne 3 3\n",
     "g.txt, line 3: 'e 3 3' is a loop; an edge joins two vertices."},
    {"missing problem line", "theta", "c only\ne 1 2\n",
     "g.txt, line 2: no problem line 'p edge n m' in the file."},
    {"edge before the problem line", "theta", "e 1 2\np edge 2 1\n",
     "g.txt, line 1: an edge line before the problem line."},
    {"second problem line", "theta", "p edge 2 1\np edge 2 1\ne 1 2\n",
     "g.txt, line 2: a second problem line."},
    {"line of another kind", "theta", "p edge 2 1\nx 1 2\n",
     "g.txt, line 2: 'x 1 2': a line starts with c, p or e."},
    {"edge with one vertex", "theta", "p edge 2 1\ne 1\n",
     "g.txt, line 2: 'e 1': an edge line reads 'e u v' with two vertex numbers."},
    {"problem line of another format", "theta", "p sp 2 1\n",
     "g.txt, line 1: 'p sp 2 1': the problem line reads 'p edge n m' or 'p col n m'."},
    {"no vertex", "theta", "p edge 0 0\n", "g.txt, line 1: the graph has no vertex (n = 0)."},
    {"a tab shows as \\x09", "theta", "p edge 2 1\ne 1 2\tz\n",
     "g.txt, line 2: 'e 1 2\\x09z': an edge line reads 'e u v' with two vertex numbers."},
    // ---- BiqMac and rudy (as ozmirel.read_biqmac)
    {"NaN weight", "biq", "2 3\n1 1 -1\n2 2 NaN\n1 2 2\n",
     "g.txt, line 3: '2 2 NaN': the value is not finite."},
    {"Inf weight", "maxcut", "2 1\n1 2 -Inf\n", "g.txt, line 2: '1 2 -Inf': the value is not finite."},
    {"fewer entries than announced", "biq", "2 4\n1 1 -1\n2 2 -1\n1 2 2\n",
     "g.txt, line 1: it announces 4 entries, the file has 3."},
    {"index above n", "biq", "2 1\n1 3 1\n", "g.txt, line 2: '1 3 1' names an index outside 1..2."},
    {"fractional index", "maxcut", "2 1\n1.5 2 1\n",
     "g.txt, line 2: '1.5 2 1' names an index outside 1..2."},
    {"position given twice, other triangle", "biq", "2 2\n1 2 2\n\n2 1 5\n",
     "g.txt, line 4: position (2,1) is given again with another value (first on line 2)."},
    {"entry of two numbers", "biq", "2 1\n1 2\n", "g.txt, line 2: '1 2': an entry line reads 'i j w'."},
    {"missing header", "maxcut", "1 2 3\n", "g.txt, line 1: '1 2 3': the first line reads 'n m'."},
    {"empty file", "biq", "\n\n", "g.txt is empty."},
    {"max-cut loop", "maxcut", "3 2\n1 2 1\n3 3 4\n",
     "g.txt, line 3: '3 3 4' is a loop; a cut has no loops."},
    // ---- FAP
    {"FAP pair in both lists", "fap", "p fap 3 3\ne 1 2\ni 2 1\n",
     "g.txt, line 3: the pair (1,2) is listed again as the other kind (first on line 2)."},
    {"FAP vertex with itself", "fap", "p fap 3 3\ni 2 2\n",
     "g.txt, line 2: 'i 2 2' pairs a vertex with itself."},
    {"FAP vertex above n", "fap", "p fap 3 3\ne 1 4\n",
     "g.txt, line 2: 'e 1 4' names a vertex outside 1..3."},
    {"FAP one class", "fap", "p fap 3 1\n", "g.txt, line 1: k = 1: the classes number at least 2."},
    {"FAP missing problem line", "fap", "e 1 2\n",
     "g.txt, line 1: no problem line 'p fap n k' in the file."},
    {"FAP NaN cost", "fap", "p fap 2 2\nw 1 2 nan\n",
     "g.txt, line 2: 'w 1 2 nan': the value is not finite."},
    {"FAP cost given twice", "fap", "p fap 2 2\nw 1 2 1\nw 2 1 3\n",
     "g.txt, line 3: cost position (2,1) is given again with another value (first on line 2)."},
    // ---- G-set read as a graph, DIMACS read as max-cut weights
    {"G-set loop for theta", "theta", "3 2\n1 2 1\n3 3 1\n",
     "g.txt, line 3: '3 3 1' is a loop; an edge joins two vertices."},
    {"G-set weight other than 1 for theta", "thetaplus", "3 2\n1 2 1\n2 3 0.5\n",
     "g.txt, line 3: '2 3 0.5': the graph's edges have weight 1 here (a weighted G-set graph is "
     "for max-cut)."},
    {"G-set edge with two weights", "maxcut", "3 2\n1 2 1\n2 1 2\n",
     "g.txt, line 3: edge (2,1) is given again with another value (first on line 2)."},
    {"DIMACS loop for max-cut", "maxcut", "p edge 3 1\ne 2 2\n",
     "g.txt, line 2: 'e 2 2' is a loop; an edge joins two vertices."},
    {"a letter first: read as DIMACS", "maxcut", "x 1 2\n",
     "g.txt, line 1: 'x 1 2': a line starts with c, p or e."},
    {"FAP line of another kind", "fap", "p fap 2 2\nx\n",
     "g.txt, line 2: 'x': a line starts with c, p, e, i or w."},
};

// Each case named after its why, letters and digits kept.
std::string case_name(const ::testing::TestParamInfo<BadFile>& info) {
  std::string s;
  // GoogleTest accepts only letters, digits and underscores in a case name, and names must be
  // unique, so two why texts that differ only in punctuation would collide. For example "vertex 0"
  // becomes vertex_0. The cast matters because isalnum is undefined for a negative char.
  for (const char* c = info.param.why; *c; ++c) s += std::isalnum((unsigned char)*c) ? *c : '_';
  return s;
}

// ValuesIn reads the array here, so the table has to be defined above this line; a new row becomes
// a test of its own with no other change.
INSTANTIATE_TEST_SUITE_P(Readers, BadProblemFile, ::testing::ValuesIn(kBadFiles), case_name);

// ASSERT macros need a function returning void, so a failed parse is only recorded here and the
// Problem is still returned. Callers that index into its vectors should first assert the sizes
// they rely on.
Problem parsed(const char* family, const char* text, bool lifted = false) {
  Problem p;
  std::string error;
  EXPECT_TRUE(parse_problem_text(family, text, "g.txt", lifted, &p, &error)) << error;
  return p;
}

TEST(DimacsReader, TheFiveCycleSortedAndStartedAtIOverN) {
  const Problem p = parsed("theta", kC5);
  EXPECT_EQ(p.n, 5);
  // E holds the edges as consecutive pairs of 1-based vertex numbers stored as doubles, so 5 edges
  // give 10 entries.
  ASSERT_EQ(p.nedges, 5);
  // rows (1,2) (1,5) (2,3) (3,4) (4,5): u < v, sorted
  EXPECT_EQ(p.E, (std::vector<double>{1, 1, 2, 3, 4, 2, 5, 3, 4, 5}));
  // A theta problem has one row more than it has edges: 5 + 1 = 6.
  EXPECT_EQ(problem_rows(p), 6);
  EXPECT_EQ(p.X0[0], 0.2);
  EXPECT_EQ(p.X0[1], 0.0);
}

// The expected value is the number of distinct edges, not the announced m. In the first case m = 4
// equals the 4 lines and twice the 2 edges; in the second m = 3 equals the lines only, and merging
// the reversed repeat leaves 3 - 1 = 2. A graph with no edges is valid.
TEST(DimacsReader, CountsRepeatsAndLineEndsAsReadDimacsDoes) {
  struct Case {
    const char* why;
    const char* text;
    long edges;
  };
  const Case cases[] = {
      {"m counts each edge twice", "p edge 3 4\ne 1 2\ne 2 1\ne 2 3\ne 3 2\n", 2},
      {"m counts the lines, a repeat merged", "p col 3 3\ne 1 2\ne 2 1\ne 2 3\n", 3 - 1},
      {"CR LF, blanks and comments", "c a\r\n\r\n  p edge 3 1  \r\ne 1 3\r\n", 1},
      {"no edges", "p edge 4 0\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed("theta", c.text).nedges, c.edges) << c.why;
}

// The off-diagonal entry 2 goes to both triangles as it stands, neither halved nor doubled.
// Without the lifted flag the 2 by 2 matrix gains a zero last row and column, giving n = 3; with
// the flag the file is taken as already having them and n stays 2.
TEST(BiqmacReader, LiftsQAsTheFrontDoorDoes) {
  const char* text = "2 3\n1 1 -1\n2 2 -1\n1 2 2\n";
  const Problem p = parsed("biq", text);
  ASSERT_EQ(p.n, 3);  // C = [Q, 0; 0, 0]
  EXPECT_EQ(p.C, (std::vector<double>{-1, 2, 0, 2, -1, 0, 0, 0, 0}));
  const Problem lifted = parsed("biq", text, true);
  ASSERT_EQ(lifted.n, 2);  // the cost itself
  EXPECT_EQ(lifted.C, (std::vector<double>{-1, 2, 2, -1}));
  // The second entry is given in the lower triangle, (3,2), and still fills both positions.
  // Max-cut weights are not extended by a row, and the start has 1 on the diagonal where theta has
  // 1/n.
  const Problem cut = parsed("maxcut", "3 2\n1 2 1.5\n3 2 -2\n");
  EXPECT_EQ(cut.C, (std::vector<double>{0, 1.5, 0, 1.5, 0, -2, 0, -2, 0}));
  EXPECT_EQ(cut.X0[0], 1.0);
}

TEST(FapReader, PairsInTheirListsAndTheCostSymmetric) {
  // The inequality comes before the equality in the text and both pairs are reversed, so the
  // expected E shows that the kind, not the file order, decides the row order. Unlike a pair, a
  // cost entry may lie on the diagonal, as w 1 1 does.
  const Problem p = parsed("fap", "c x\np fap 3 4\ni 3 2\ne 2 1\nw 1 1 -1\nw 3 1 0.5\n");
  EXPECT_EQ(p.n, 3);
  EXPECT_EQ(p.k, 4);
  EXPECT_EQ(p.mE, 1);
  EXPECT_EQ(p.mI, 1);
  // rows: the equality (1,2) first, then the inequality (2,3)
  EXPECT_EQ(p.E, (std::vector<double>{1, 2, 2, 3}));
  EXPECT_EQ(p.C, (std::vector<double>{-1, 0, 0.5, 0, 0, 0, 0.5, 0, 0}));
  // One row for each of the 3 vertices, then one for each listed pair: 3 + 1 + 1 = 5.
  EXPECT_EQ(problem_rows(p), 5);
  std::string error;
  EXPECT_TRUE(check_problem(p, &error)) << error;
}

// A line that repeats an earlier one is merged in every format; the graph
// families read either graph file kind as the same graph.
TEST(ProblemFile, RepeatsMergedAndEitherGraphFileKind) {
  Problem a, b, c, d;
  std::string error;
  ASSERT_TRUE(parse_problem_text("theta", kC5, "g.txt", false, &a, &error)) << error;
  // The header announces 6 because it counts entry lines, including 2 1 1, which repeats the first
  // edge the other way round. After merging, 5 edges remain, the same as in kC5.
  const char* gset = "5 6\n1 2 1\n2 3 1\n3 4 1\n4 5 1\n5 1 1\n2 1 1\n";
  ASSERT_TRUE(parse_problem_text("theta", gset, "g.txt", false, &b, &error)) << error;
  EXPECT_EQ(b.n, 5);
  EXPECT_EQ(b.E, a.E);
  // max-cut from the DIMACS file: weight 1 on every edge, both triangles
  ASSERT_TRUE(parse_problem_text("maxcut", kC5, "g.txt", false, &c, &error)) << error;
  ASSERT_TRUE(parse_problem_text("maxcut", gset, "g.txt", false, &d, &error)) << error;
  EXPECT_EQ(c.C, d.C);
  double total = 0;
  for (double w : c.C) total += w;
  // Five edges of weight 1 in two triangles add up to 10; a repeat that was added instead of
  // merged would give 12 in the G-set version, which was just compared equal.
  EXPECT_EQ(total, 10.0);
  EXPECT_EQ(c.C[1 + 5 * 0], 1.0);
  EXPECT_EQ(c.C[0 + 5 * 1], 1.0);
  // BiqMac: a position again with its value; FAP: a pair again in its list
  Problem q, f;
  ASSERT_TRUE(parse_problem_text("biq", "2 3\n1 2 3\n2 1 3\n1 1 -1\n", "g.txt", false, &q, &error))
      << error;
  // The repeat is merged, so the value is 3 and not 6. The stride is 3 although the file says 2,
  // because the unlifted cost has the extra row and column.
  EXPECT_EQ(q.C[1 + 3 * 0], 3.0);
  ASSERT_TRUE(parse_problem_text("fap", "p fap 3 3\ne 1 2\ne 2 1\ni 2 3\ni 2 3\n", "g.txt", false,
                                 &f, &error))
      << error;
  EXPECT_EQ(f.mE, 1);
  EXPECT_EQ(f.mI, 1);
}

TEST(ProblemFile, ByteOrderMarkSkippedAndMissingFileNamed) {
  const std::string path = ::testing::TempDir() + "ozmirel_bom.col";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  // These three bytes are the UTF-8 byte order mark. They are written by a call of their own, in
  // binary mode, so that they stand directly before the first comment line. Joined into one
  // literal, the hex escape would swallow the c that follows.
  std::fputs("\xEF\xBB\xBF", f);
  std::fputs(kC5, f);
  std::fclose(f);
  Problem p;
  std::string error;
  EXPECT_TRUE(read_problem_file("theta", path, false, &p, &error)) << error;
  EXPECT_EQ(p.nedges, 5);
  std::remove(path.c_str());
  // The same path is read again after its removal, so the failure can only come from the file
  // being gone.
  EXPECT_FALSE(read_problem_file("theta", path, false, &p, &error));
  EXPECT_EQ(error, "cannot open '" + path + "'.");
}

// ---- command line --------------------------------------------------------------
bool parse(std::vector<const char*> words, ProgramArgs* a, std::string* error) {
  // The parser takes the argc and argv of main, so the program name must fill slot 0. The vector
  // is passed by value, which leaves the caller's words untouched.
  words.insert(words.begin(), "ozmirel_solve");
  return parse_program_args((int)words.size(), words.data(), a, error);
}

// One ProgramArgs serves all the parses, so each has to set the defaults of its own family again:
// max_mu_itr goes from 50 for theta to 200 for biq.
TEST(ProgramArgs, DefaultsAreTheFamilySetsWithBoundTolInFtol) {
  ProgramArgs a;
  std::string error;
  ASSERT_TRUE(parse({"theta", "g.col", "r.txt"}, &a, &error)) << error;
  EXPECT_EQ(a.opts.max_mu_itr, 50);  // problems/theta/family.txt
  EXPECT_EQ(a.opts.mxitr, 50000);    // problems/options.txt
  EXPECT_EQ(a.opts.ftol, 1e-6);
  EXPECT_EQ(a.opts.bound_tol, 1e-6);
  EXPECT_TRUE(std::isinf(a.opts.max_time));
  EXPECT_EQ(a.opts.bound, 0);
  ASSERT_TRUE(parse({"biq", "q.txt", "r.txt", "--ftol", "1e-4", "--X"}, &a, &error)) << error;
  EXPECT_EQ(a.opts.max_mu_itr, 200);
  // The default bound_tol follows the ftol given on the command line, 5 * 1e-4 here, while for
  // theta it equals ftol. The product may round, hence the comparison within a few units in the
  // last place.
  EXPECT_DOUBLE_EQ(a.opts.bound_tol, 5e-4);  // 5 ftol
  EXPECT_TRUE(a.want_X);
  // The explicit bound_tol stands before ftol, so the derived default must be worked out after all
  // the words are read, or skipped when a value was given. Zero counts as given.
  ASSERT_TRUE(parse({"biq", "q.txt", "r.txt", "--bound_tol", "0", "--ftol", "1e-4"}, &a, &error));
  EXPECT_EQ(a.opts.bound_tol, 0.0);  // given: it wins
  ASSERT_TRUE(parse({"fap", "f.txt", "r.txt", "--max_time", "Inf", "--mxitr", "7.9"}, &a, &error));
  EXPECT_EQ(a.opts.mxitr, 7);  // truncated, as the plug-ins do
}

TEST(ProgramArgs, RefusalsSayWhat) {
  struct Case {
    std::vector<const char*> words;
    const char* starts;  // the message starts so
  };
  // The word after an option is taken as its value even when it starts with a dash, so --mu -1
  // fails on its range and not as an unknown option. The accel case checks a rule between two
  // fields.
  const Case cases[] = {
      {{"theta", "g", "r", "--tol", "1"}, "unknown option '--tol'. Valid options: --record, --mxitr"},
      {{"theta", "g", "r", "--mu", "-1"},
       "option field 'mu' must be a finite number greater than 0 (it is -1)."},
      {{"theta", "g", "r", "--mu", "abc"}, "option '--mu': 'abc' is not a number."},
      {{"theta", "g", "r", "--mu"}, "option '--mu' needs a value."},
      {{"theta", "g", "r", "--accel", "1", "--rho", "1.5"},
       "option field 'accel' = 1 needs rho = 1."},
      // the list is problems/families.txt's, which a new family extends
      {{"graph", "g", "r"}, "unknown family 'graph'; use one of: theta, thetaplus, biq, fap, maxcut"},
      {{"theta", "g"}, "give FAMILY PROBLEM_FILE RESULT_FILE"},
      {{"theta", "g", "r", "--ftol", "0"}, "option '--ftol' must be a positive finite number"},
  };
  for (const Case& c : cases) {
    ProgramArgs a;
    std::string error;
    EXPECT_FALSE(parse(c.words, &a, &error));
    // Only the beginning is compared, since the lists of options and families may grow. A message
    // shorter than the expected start compares unequal, so it fails too.
    EXPECT_EQ(error.compare(0, std::string(c.starts).size(), c.starts), 0) << error;
  }
}

// ---- result file -----------------------------------------------------------------
TEST(ResultFile, ReadsBackAsAStartExactly) {
  Problem p = parsed("thetaplus", "p edge 2 1\ne 1 2\n");
  SolveResult r;
  r.info = SolveInfo();
  r.info.exit = kExitMaxIter;
  // Two values, one for the edge and one for the extra row. Numbers such as 1/3 and 2/7 have no
  // finite binary or decimal form, so they come back equal only if the file carries enough digits,
  // 17 significant ones for a double.
  r.y = {0.1, -1.0 / 3};
  r.X = {1.0 / 3, -0.0, 1e-300, 2.0 / 7};
  r.S = {1, 2, 3, 4};
  r.Z = {0.5, 0, 0, 0.25};
  r.mu = 0.123456789012345678;
  const std::string path = ::testing::TempDir() + "ozmirel_result.txt";
  std::string error;
  ASSERT_TRUE(write_result_file(path, p, r, true, true, true, true, &error)) << error;
  StartFile s;
  ASSERT_TRUE(read_start_file(path, &s, &error)) << error;
  EXPECT_EQ(s.X, r.X);
  EXPECT_EQ(s.S, r.S);
  EXPECT_EQ(s.Z, r.Z);
  EXPECT_EQ(s.y, r.y);
  EXPECT_TRUE(s.has_mu);
  EXPECT_EQ(s.mu, r.mu);
  SolverOpts o;
  solver_opts_defaults(&o);
  ASSERT_TRUE(apply_start(s, false, &p, &o, &error)) << error;
  EXPECT_EQ(p.X0, r.X);
  // The options borrow the y vector of the StartFile instead of copying it, so s must outlive
  // every use of o, and s.y must not be resized meanwhile.
  EXPECT_EQ(o.y0, s.y.data());
  EXPECT_EQ(o.mu, r.mu);
  // theta has no Z: the start is refused as the plug-in refuses Z0
  Problem q = parsed("theta", "p edge 2 1\ne 1 2\n");
  // The start still carries the Z written for thetaplus, and that alone makes it unfit for theta,
  // although the graph and the sizes are the same.
  EXPECT_FALSE(apply_start(s, false, &q, &o, &error));
  EXPECT_EQ(error, "option field 'Z0' is not used by this solver: it has no Z.");
  std::remove(path.c_str());
}

}  // namespace
