#ifndef TESTS_TESTFILES_H_
#define TESTS_TESTFILES_H_

#include <cstdint>
#include <cstdio>
#include <string>

// File and region contents: a std::string, which `+` concatenates.
using ByteString = std::string;

// A file holding `bytes` in a fresh temporary directory, removed with the object.
class TempFile {
 public:
  explicit TempFile(const ByteString& bytes);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  FILE* OpenStream() const;  // "rb", owned by the caller
  int OpenFd() const;        // O_RDONLY, owned by the caller

 private:
  std::string dir_;
  std::string path_;
};

// Region helpers: `filler` bytes of junk around a region, as an app ships
// its tables inside one larger asset.
ByteString Junk(size_t n);

ByteString Le32(int32_t v);
ByteString Le16(int16_t v);

// True when `fd` is no longer open.
bool FdClosed(int fd);

#endif  // TESTS_TESTFILES_H_
