// Runs a fuzz target over files and directories of inputs without libFuzzer,
// so that every build (gcc included) replays the seeds and the regressions.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Walks each command-line path, descending into directories, and passes every file it can read to
// the entry point of the linked target. Unreadable paths add to a failure total, replayed files to
// a shared counter, and the two together decide the exit status. A failed FUZZ_CHECK aborts the
// whole process, so later inputs are not run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  bytes->clear();
  uint8_t chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  std::fclose(f);
  return true;
}

int Replay(const std::string& path, int* count) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "replay: cannot stat %s\n", path.c_str());
    return 1;
  }
  if (S_ISDIR(st.st_mode)) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return 1;
    // Names are gathered first so that the directory is closed before recursing, keeping one open
    // at a time.
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
      // Without this test "." would recurse endlessly; hidden files are skipped too.
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(dir);
    int failed = 0;
    for (const std::string& name : names) failed += Replay(path + "/" + name, count);
    return failed;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, &bytes)) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
    return 1;
  }
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  ++*count;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 0;
  int failed = 0;
  for (int i = 1; i < argc; ++i) failed += Replay(argv[i], &count);
  std::printf("replayed %d inputs\n", count);
  // Zero inputs is a failure, so an empty directory cannot pass.
  return failed == 0 && count > 0 ? 0 : 1;
}
