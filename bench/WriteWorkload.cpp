// Writes the synthetic workload into a directory, for the Java harness and
// for runs that should share one workload.
#include <cstdio>

#include "Workload.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  if (!WriteSyntheticWorkload(argv[1])) {
    std::fprintf(stderr, "cannot write the workload into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
