#include "program_args.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../adm/opt_fields.h"
#include "ozmirel_option_sets.h"
#include "readers.h"

namespace {

double set_value(const char* family, const char* name, bool* found) {
  *found = false;
  double v = 0;
  for (const OptionSetEntry& e : kOptionSets)
    if (std::strcmp(e.family, family) == 0 && std::strcmp(e.name, name) == 0) {
      v = std::strtod(e.value, nullptr);
      *found = true;
    }
  return v;
}

// The whole word as a number (strtod: Inf and NaN included).
bool parse_value(const char* w, double* v) {
  char* end = nullptr;
  *v = std::strtod(w, &end);
  return *w && end && *end == 0;
}

}  // namespace

bool family_option_set(const std::string& family, double ftol, SolverOpts* o) {
  if (!known_family(family)) return false;
  solver_opts_defaults(o);
  char message[256];
  bool found = false;
  for (const char* fam : {"", family.c_str()})
    for (const OptionSetEntry& e : kOptionSets) {
      if (std::strcmp(e.family, fam) != 0) continue;
      const int i = opt_field_index(e.name);
      if (i >= 0) opt_field_set(o, i, std::strtod(e.value, nullptr), message, sizeof message);
    }
  if (ftol > 0) o->ftol = ftol;
  // bound_tol of the set is in units of ftol
  double unit = set_value(family.c_str(), "bound_tol", &found);
  if (!found) unit = set_value("", "bound_tol", &found);
  o->bound_tol = unit * o->ftol;
  return true;
}

bool parse_program_args(int argc, const char* const* argv, ProgramArgs* a, std::string* error) {
  *a = ProgramArgs();
  std::vector<const char*> positional;
  std::vector<std::pair<int, double>> given;  // option field, value
  bool bound_tol_given = false, ftol_given = false;
  double ftol = 0;
  for (int k = 1; k < argc; ++k) {
    const char* w = argv[k];
    if (!std::strcmp(w, "--help") || !std::strcmp(w, "-h")) {
      a->help = true;
      return true;
    }
    if (std::strncmp(w, "--", 2) != 0) {
      positional.push_back(w);
      continue;
    }
    const char* name = w + 2;
    if (!std::strcmp(name, "X")) { a->want_X = true; continue; }
    if (!std::strcmp(name, "S")) { a->want_S = true; continue; }
    if (!std::strcmp(name, "Z")) { a->want_Z = true; continue; }
    if (!std::strcmp(name, "lifted")) { a->lifted = true; continue; }
    const bool start = !std::strcmp(name, "start");
    const int field = start ? -1 : opt_field_index(name);
    if (!start && field < 0) {
      std::string list;
      for (int i = 0; i < opt_field_count(); ++i) list += std::string(i ? ", --" : "--") + opt_field_name(i);
      *error = std::string("unknown option '") + w + "'. Valid options: " + list +
               ", --start FILE, --X, --S, --Z, --lifted, --help.";
      return false;
    }
    if (k + 1 >= argc) {
      *error = std::string("option '") + w + "' needs a value.";
      return false;
    }
    const char* value = argv[++k];
    if (start) {
      a->start_file = value;
      continue;
    }
    double x = 0;
    if (!parse_value(value, &x)) {
      *error = std::string("option '") + w + "': '" + value + "' is not a number.";
      return false;
    }
    given.push_back({field, x});
    if (!std::strcmp(name, "ftol")) {
      ftol = x;
      ftol_given = true;
    }
    if (!std::strcmp(name, "bound_tol")) bound_tol_given = true;
    if (!std::strcmp(name, "mu")) a->mu_given = true;
  }
  if (positional.size() != 3) {
    *error = "give FAMILY PROBLEM_FILE RESULT_FILE (see --help); " + std::to_string(positional.size()) +
             " names given.";
    return false;
  }
  a->family = positional[0];
  a->problem_file = positional[1];
  a->result_file = positional[2];
  if (!known_family(a->family)) {
    *error = "unknown family '" + a->family + "'; use one of: theta, thetaplus, biq, fap, maxcut.";
    return false;
  }
  if (ftol_given && !(ftol > 0 && ftol < HUGE_VAL)) {
    *error = "option '--ftol' must be a positive finite number; for a fixed number of "
             "iterations set --mxitr.";
    return false;
  }
  family_option_set(a->family, ftol, &a->opts);
  const double derived_bound_tol = a->opts.bound_tol;
  char message[256];
  for (const auto& g : given)
    if (const char* bad = opt_field_set(&a->opts, g.first, g.second, message, sizeof message)) {
      *error = bad;
      return false;
    }
  if (!bound_tol_given) a->opts.bound_tol = derived_bound_tol;
  if (const char* bad = opt_fields_check(&a->opts, message, sizeof message)) {
    *error = bad;
    return false;
  }
  return true;
}

const char* program_usage() {
  return
      "Usage: ozmirel_solve FAMILY PROBLEM_FILE RESULT_FILE [--name value ...] [--X] [--S] [--Z]\n"
      "\n"
      "Solves one SDP relaxation by the ADM iteration of the ozmirel plug-ins and\n"
      "writes the result to RESULT_FILE.\n"
      "\n"
      "FAMILY and the format of PROBLEM_FILE:\n"
      "  theta, thetaplus  DIMACS graph: 'c' comment lines, one line 'p edge n m',\n"
      "                    one line 'e u v' per edge (repeats merged; m counts each\n"
      "                    edge once or twice, or the edge lines)\n"
      "  biq               BiqMac: a line 'n m', then m lines 'i j w' setting\n"
      "                    Q(i,j) = Q(j,i) = w; solves min x'Qx over x in {0,1}^n\n"
      "                    lifted to order n+1 (C = [Q 0; 0 0]); with --lifted the\n"
      "                    file holds the plug-in's cost C itself (order n)\n"
      "  maxcut            rudy / G-set: a line 'n m', then m lines 'i j w' (the\n"
      "                    weight of edge {i,j}; no loops, each edge once)\n"
      "  fap               'c' comments, a line 'p fap n k', then lines 'e u v'\n"
      "                    (X(u,v) = -1/(k-1)), 'i u v' (X(u,v) >= -1/(k-1)) and\n"
      "                    'w i j c' (C(i,j) = C(j,i) = c; absent entries 0)\n"
      "\n"
      "Options (defaults: the family's set of ozmirel.options(FAMILY)):\n"
      "  --record --mxitr --max_mu_itr --mu --rmu --mu_min --mu_max --ftol --rho\n"
      "  --max_itr_stag_lev1 --max_itr_stag_lev2 --max_itr_stag_lev3 --delta_mu_l\n"
      "  --delta_mu_u --mu_settle --max_time --progress --bound --bound_tol --mu_rule\n"
      "  --mu_target --mu_band --mu_wait --mu_smooth --proj --accel --accel_mem\n"
      "  --report_mu --newton --newton_start --mu_fit --start_scale --min_mu_itr\n"
      "  (read and ignored, as by the plug-ins)\n"
      "  each followed by a number (Inf for no limit); bound_tol follows ftol as in\n"
      "  ozmirel.options unless given; --record 1 prints a line per iteration.\n"
      "  --start FILE   start from X (and S, Z, y, mu when present) of a result file\n"
      "  --X --S --Z    also write these matrices to RESULT_FILE\n"
      "  --lifted       biq: see above\n"
      "\n"
      "RESULT_FILE: lines 'key value' (format, family, n, m, exit, value (theta,\n"
      "thetaplus, maxcut: -pobj; biq, fap: pobj), value_bound (with --bound 1: the\n"
      "certified bound on value), pobj, dobj, gap, pinf, dinf, itr, then bound (the\n"
      "plug-in's, on pobj), bound_met, newton_outer, newton_steps, cg_steps,\n"
      "projections, dsyevd_equivalents (with --newton 1) and mu when asked for),\n"
      "then blocks\n"
      "'name rows cols' (y, then X, S, Z when asked for) of rows lines of cols\n"
      "numbers each, %.17g, non-finite values as NaN, Inf, -Inf; last line 'end'.\n"
      "\n"
      "Exit status 0 when the result is written (whatever the solve's exit, Ctrl-C\n"
      "included: exit interrupted), 1 on an error (message on stderr).\n"
      "Under mpirun with more than one process the distributed solve runs.\n";
}
