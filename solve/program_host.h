// The solver program's side of the core's host seam (kernel/ozmirel_host.h):
// memory from calloc (running out is an error that says so), printing to
// stdout on the printing rank only, an error that ends the program with its
// message on stderr, Ctrl-C as an interrupt the iteration polls, and the
// thread count of the BLAS linked.
#ifndef OZMIREL_PROGRAM_HOST_H
#define OZMIREL_PROGRAM_HOST_H

// Exit status of a program that ends in an error (bad arguments, a bad file,
// an error of the core).
const int kProgramErrorStatus = 1;

// Only the rank that prints (rank 0) writes lines to stdout. abort_all, when
// set, ends every process of a parallel run after an error (MPI_Abort).
void program_host_set_rank(bool prints, void (*abort_all)(int status));

// From now on SIGINT (Ctrl-C) and SIGUSR1 (what mpirun forwards to every process
// when its own caller is interrupted) make ozmirel_interrupt_pending() true: the
// solve ends "interrupted" and the program writes what it has.
void program_host_catch_interrupt();

// The message on stderr as "ozmirel_solve: <message>", then the end of the
// program (of every rank) with kProgramErrorStatus.
[[noreturn]] void program_fail(const char* message);

#endif
