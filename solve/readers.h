// The problem files of the solver program, one format per family (the
// format line of its family.txt, in the registry ozmirel_family_registry.h):
//   dimacs   a graph: DIMACS ('c' comments, 'p edge n m', 'e u v') or
//            G-set with every weight 1: theta, thetaplus
//   biqmac   BiqMac ('n m', then m lines 'i j w'): the cost of min x'Qx over
//            x in {0,1}^n, lifted to order n + 1 as ozmirel.biq lifts it;
//            or, read lifted, the plug-in's cost C itself (order n): biq
//   entries  the same lines, the plug-in's cost C itself (order n)
//   rudy     rudy / G-set ('n m', then m lines 'i j w'), no loops, or
//            DIMACS (every edge of weight 1): maxcut. A graph file whose
//            first line that is not blank starts with a letter is DIMACS
//   fap      'c' comments, 'p fap n k', 'e u v' (equality pairs),
//            'i u v' (inequality pairs), 'w i j c' (cost entries): fap
// The standard start X0 is I or I/n (family.txt: x0).
// The parsers are those of formats/ (the front door's ozmirel_read uses the
// same): a message names the file, the line and the fault. Before it holds
// anything of order n, a reader refuses an n whose solve would not fit the
// machine's memory. Nothing here ends the program: a reader returns false
// and the message.
#ifndef OZMIREL_SOLVE_READERS_H
#define OZMIREL_SOLVE_READERS_H

#include <string>

#include "problem.h"

// True for the families the program reads (a format in the registry).
bool known_family(const std::string& family);
// Their names, ", " between, in the order of problems/families.txt.
std::string known_family_list();

// Fills p (family, n, E, nedges, C, mE, mI, k, X0: the standard start) from
// the text of a problem file called name. lifted (biq only): the file holds
// the plug-in's cost C of order n, not Q. Returns false with *error set.
bool parse_problem_text(const std::string& family, const std::string& text,
                        const std::string& name, bool lifted, Problem* p, std::string* error);

// The same from the file at path (its name in messages).
bool read_problem_file(const std::string& family, const std::string& path, bool lifted,
                       Problem* p, std::string* error);

// The bytes of the file at path, a leading UTF-8 byte-order mark dropped; a
// regular file only, within input_byte_limit().
bool read_text_file(const std::string& path, std::string* text, std::string* error);

#endif
