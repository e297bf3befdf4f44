// The solver program's low-rank path (--engine lowrank, max-cut only).
#ifndef OZMIREL_LOWRANK_PROGRAM_H
#define OZMIREL_LOWRANK_PROGRAM_H

// Looks for --engine in argv. Absent or "adm": removes it (and its value)
// from argv and returns -1, the program goes on as before. "lowrank": runs
// the whole program on the low-rank engine and returns its exit status.
// Any other value ends the program with a message.
int lowrank_program_engine(int* argc, char** argv);

// The lines --help adds for --engine.
#define OZMIREL_LOWRANK_USAGE                                                              \
  "\n  --engine adm|lowrank  maxcut only: lowrank solves on the low-rank engine (the\n"   \
  "                    factor V with unit rows, a bound labelled certified or\n"           \
  "                    estimate); it takes --ftol, --threads, --record, --max_itr and\n"   \
  "                    writes the blocks y, V and cut with bound_kind and rank.\n"
#endif
