// The solver program's check of a graph family's edge list (theta and
// theta-plus share it).
#ifndef OZMIREL_THETA_PROGRAM_H
#define OZMIREL_THETA_PROGRAM_H

#include "../../solve/program_family.h"

// The plug-ins' checks of E: vertices within 1..n, no loops, no repeats.
bool theta_program_check(const Problem& p, std::string* error);

#endif
