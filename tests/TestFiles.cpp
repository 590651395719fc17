/*
 * Writes bytes to a file in a temporary directory, opens it again for the tests, and builds byte
 * strings for table contents. Failures to write are reported to the running test, which goes on.
 */
#include "TestFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

#include "Coding.h"

TempFile::TempFile(const ByteString& bytes) {
  char tmpl[] = "/tmp/contact-test-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (dir == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return;
  }
  dir_ = dir;
  path_ = dir_ + "/data.bin";
  FILE* f = std::fopen(path_.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    ADD_FAILURE() << "cannot write " << path_;
  }
  if (f != nullptr) std::fclose(f);
}

TempFile::~TempFile() {
  // The file has to go first, because rmdir() removes only empty directories.
  if (!path_.empty()) unlink(path_.c_str());
  if (!dir_.empty()) rmdir(dir_.c_str());
}

FILE* TempFile::OpenStream() const { return std::fopen(path_.c_str(), "rb"); }

int TempFile::OpenFd() const { return open(path_.c_str(), O_RDONLY); }

ByteString Junk(size_t n) {
  ByteString b;
  // The pattern is fixed, so runs repeat exactly: it starts 0xA5, 0xA2, 0xAB.
  for (size_t i = 0; i < n; ++i) b.push_back(static_cast<char>(0xA5 ^ (i * 7)));
  return b;
}

ByteString Le32(int32_t v) {
  ByteString b;
  AppendFixed32LE(&b, v);
  return b;
}

ByteString Le16(int16_t v) {
  ByteString b;
  AppendFixed16LE(&b, v);
  return b;
}

bool FdClosed(int fd) { return fcntl(fd, F_GETFD) == -1 && errno == EBADF; }
