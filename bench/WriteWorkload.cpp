// Writes the workload into a directory, for the Java harness and for runs
// that should share one workload: synthetic, or over a bundle of the default
// data.
#include <cstdio>

#include "Workload.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: %s DIR [BUNDLE BUNDLE_MANIFEST]\n", argv[0]);
    return 2;
  }
  if (argc == 4) {
    if (WriteBundleWorkload(argv[2], argv[3], argv[1])) return 0;
    std::fprintf(stderr, "cannot make a workload of %s\n", argv[2]);
    return 1;
  }
  if (!WriteSyntheticWorkload(argv[1])) {
    std::fprintf(stderr, "cannot write the workload into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
