// The option table (adm/options.def) and what is made from it: every row's
// default lies in its own allowed range, the struct's defaults are the rows'
// defaults, names are unique, and the program's --help lists every row. The
// copies in help texts and docs are compared by the test option_docs_check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "adm/opt_fields.h"
#include "solve/option_docs.h"
#include "solve/program_args.h"

namespace {

// The field's value in o as a double (int fields widened), by its name.
double field_value(const SolverOpts& o, const std::string& name) {
#define OZMIREL_OPTION(field, type, default_value, allowed, help) \
  if (name == #field) return (double)o.field;
#include "adm/options.def"
  return NAN;
}

TEST(OptionTable, EachDefaultIsAllowedAndIsTheStructsDefault) {
  SolverOpts defaults;
  solver_opts_defaults(&defaults);
  std::set<std::string> names;
  for (int i = 0; i < opt_field_count(); ++i) {
    const std::string name = opt_field_name(i);
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    EXPECT_GT(std::strlen(opt_field_help(i)), 0u) << name;
    EXPECT_LE(std::strlen(opt_field_help(i)), 70u) << name << ": the help line is for one line";
    if (!std::strcmp(opt_field_type(i), "ignored")) continue;
    EXPECT_EQ(field_value(defaults, name), opt_field_default(i)) << name;
    SolverOpts o;
    solver_opts_defaults(&o);
    char message[256];
    EXPECT_EQ(opt_field_set(&o, i, opt_field_default(i), message, sizeof message), nullptr) << message;
  }
  char message[256];
  EXPECT_EQ(opt_fields_check(&defaults, message, sizeof message), nullptr) << message;
}

TEST(OptionTable, RangesRefuseWhatTheirTextExcludes) {
  struct Case {
    const char* name;
    double refused;  // just outside the allowed values the table states
  };
  const Case cases[] = {{"mu", 0.0},          {"rho", 2.0},        {"mu_settle", 0.5},
                        {"max_time", -1.0},   {"mu_rule", 2.0},    {"mu_smooth", 0.0},
                        {"max_itr_stag_lev2", -1.0}, {"newton", -1.0}};
  for (const Case& c : cases) {
    const int i = opt_field_index(c.name);
    ASSERT_GE(i, 0) << c.name;
    SolverOpts o;
    solver_opts_defaults(&o);
    char message[256];
    EXPECT_NE(opt_field_set(&o, i, c.refused, message, sizeof message), nullptr) << c.name;
  }
}

TEST(OptionTable, ProgramHelpListsEveryOption) {
  const std::string usage = program_usage();
  for (int i = 0; i < opt_field_count(); ++i) {
    const std::string word = std::string("  --") + opt_field_name(i) + " ";
    EXPECT_NE(usage.find(word), std::string::npos) << opt_field_name(i);
  }
  EXPECT_EQ(usage.find("@OPTIONS@"), std::string::npos);
}

}  // namespace
