// The family registry the build writes from problems/families.txt and each
// family.txt, and the program tables it points to: every family the program
// reads solves a small file of its format through run_solve with the rows,
// the Z and the start its entry gives; the template family's table (no
// family of the build) solves and opens its distributed context alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ozmirel_family_registry.h"
#include "problems/_template/tmpl.h"
#include "solve/program_family.h"
#include "solve/readers.h"
#include "solve/run_solve.h"

extern const ProgramFamily kTmplProgram;

namespace {

// A small file of each format (n = 5, or 6 where BiqMac lifts 5 to 6).
const char* file_of(const std::string& format) {
  if (format == "dimacs") return "p edge 5 5\ne 1 2\ne 2 3\ne 3 4\ne 4 5\ne 5 1\n";
  if (format == "biqmac" || format == "entries") return "5 4\n1 1 2\n1 2 -1\n3 4 1.5\n5 5 -2\n";
  if (format == "rudy") return "5 5\n1 2 1\n2 3 1\n3 4 2\n4 5 1\n1 5 1\n";
  if (format == "fap") return "p fap 5 3\ne 1 2\ni 2 3\ni 4 5\nw 1 3 1\nw 2 5 -1\nw 4 4 2\n";
  return nullptr;
}

SolverOpts short_opts() {
  SolverOpts o;
  solver_opts_defaults(&o);
  o.mxitr = 30;
  return o;
}

TEST(FamilyRegistry, EveryListedFamilyTheProgramReadsSolvesAFileOfItsFormat) {
  ASSERT_GT(kFamilyRegistryCount, 0);
  for (const FamilyEntry& e : kFamilyRegistry) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(find_family_entry(e.name), &e);
    EXPECT_GT(e.matrices, 0);
    if (e.format[0] == 0) {
      EXPECT_FALSE(known_family(e.name));
      EXPECT_EQ(program_family(e.name), nullptr);
      continue;
    }
    const ProgramFamily* t = program_family(e.name);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->check && t->solve);
    // the distributed mode's hooks come together or not at all
    EXPECT_EQ(t->open_context != nullptr, t->close_context != nullptr);
    const char* text = file_of(e.format);
    ASSERT_NE(text, nullptr) << "a format without a sample here: " << e.format;
    Problem p;
    std::string error;
    ASSERT_TRUE(parse_problem_text(e.name, text, "f.txt", false, &p, &error)) << error;
    ASSERT_TRUE(check_problem(p, &error)) << error;
    const double start = e.x0_over_n ? 1.0 / p.n : 1.0;
    EXPECT_EQ(p.X0[0], start);
    SolverOpts o = short_opts();
    SolveResult r;
    run_solve(p, &o, &r);
    EXPECT_EQ((long)r.y.size(), problem_rows(p));
    EXPECT_EQ(r.Z.empty(), e.has_Z == 0);
    EXPECT_EQ(problem_has_Z(e.name), e.has_Z != 0);
    EXPECT_TRUE(std::isfinite(r.info.pobj));
  }
}

TEST(FamilyRegistry, UnknownAndUnreadFamiliesAreRefusedByName) {
  Problem p;
  std::string error;
  EXPECT_FALSE(parse_problem_text("nosuch", "1 0\n", "f.txt", false, &p, &error));
  EXPECT_EQ(error, "unknown family 'nosuch'; use one of: " + known_family_list() + ".");
  p = Problem();
  p.family = "nosuch";
  p.n = 2;
  p.X0.assign(4, 0.0);
  EXPECT_FALSE(check_problem(p, &error));
  EXPECT_EQ(error, "the solver program does not read the family 'nosuch'.");
}

// The template's table on the cost of a file in the 'entries' format (read as
// BiqMac's lifted file, the same lines): the same answer as tmpl_solve, a
// refused asymmetric cost, and a distributed context whose hooks describe
// one-entry rows.
TEST(FamilyRegistry, TemplateProgramTableMatchesItsSolve) {
  Problem p;
  std::string error;
  ASSERT_TRUE(parse_problem_text("biq", file_of("entries"), "f.txt", true, &p, &error)) << error;
  p.family = "tmpl";
  ASSERT_TRUE(kTmplProgram.check(p, &error)) << error;
  const int n = p.n;
  SolverOpts o1 = short_opts(), o2 = short_opts();
  std::vector<double> X1 = p.X0, S1((size_t)n * n), y1(n), X2 = p.X0, S2((size_t)n * n), y2(n);
  SolveInfo i1, i2;
  kTmplProgram.solve(p, &o1, X1.data(), S1.data(), y1.data(), nullptr, &i1);
  tmpl_solve(n, p.C.data(), &o2, X2.data(), S2.data(), y2.data(), &i2);
  EXPECT_EQ(X1, X2);
  EXPECT_EQ(y1, y2);
  EXPECT_EQ(i1.pobj, i2.pobj);

  Problem bad = p;
  bad.C[1] = 7.0;  // C(2,1) against C(1,2) = -1
  EXPECT_FALSE(kTmplProgram.check(bad, &error));
  EXPECT_NE(error.find("symmetric"), std::string::npos) << error;

  const ProblemOps* ops = nullptr;
  void* ctx = kTmplProgram.open_context(p, &ops);
  ASSERT_EQ(ops, &kTmplOps);
  std::vector<long> pos(n);
  std::vector<double> coef(n);
  ops->row_entries(ctx, pos.data(), coef.data());
  for (int i = 0; i < n; ++i) EXPECT_EQ(pos[i], i + (long)n * i);
  AdmConstants k;
  ops->setup(ctx, &k);
  ASSERT_NE(k.cost.C, nullptr);
  kTmplProgram.release_cost(ctx);
  kTmplProgram.close_context(ctx);
}

}  // namespace
