// The unit tests' binding of the host seam: calloc with counters, a capture
// buffer for printed lines, and an abort that death tests check.
#ifndef OZMIREL_TEST_HOST_H
#define OZMIREL_TEST_HOST_H

#include <string>

struct TestHostCounts {
  long callocs;
  long frees;
};

void test_host_reset();
const std::string& test_host_output();
TestHostCounts test_host_counts();
// The interrupt stub: from the poll-th call on (1-based) it reports an
// interrupt; 0 never. test_host_reset() sets 0.
void test_host_interrupt_at(long poll);
long test_host_polls();

#endif
