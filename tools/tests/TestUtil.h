// Helpers of the data tool's tests: byte strings, temporary folders.
#ifndef TOOLS_TESTS_TESTUTIL_H_
#define TOOLS_TESTS_TESTUTIL_H_

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>

#include "Coding.h"
#include "Files.h"

namespace cd::test {

inline Bytes B(const std::string& s) { return {s.begin(), s.end()}; }
inline std::string S(const Bytes& b) { return {b.begin(), b.end()}; }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Le32(int32_t v) {
  Bytes b;
  AppendFixed32LE(&b, v);
  return b;
}

// A fresh folder under the build tree's temporary area, removed at the end.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/contactdata-test-XXXXXX";
    char* d = mkdtemp(tmpl);
    if (d == nullptr) std::abort();  // never fall back on a folder that is not the test's own
    path_ = d;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  TempDir(TempDir&&) = delete;
  TempDir& operator=(TempDir&&) = delete;
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace cd

#endif  // TOOLS_TESTS_TESTUTIL_H_
