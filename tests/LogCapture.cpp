/*
 * Points descriptor 2 at an unlinked temporary file until destruction, with stderr flushed at each
 * switch so buffered text lands on the right side.
 */
#include "LogCapture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

LogCapture::LogCapture() {
  char path[] = "/tmp/contact-log-XXXXXX";
  file_ = mkstemp(path);
  if (file_ < 0) {
    ADD_FAILURE() << "mkstemp failed";
    return;
  }
  unlink(path);
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  if (saved_ < 0 || dup2(file_, STDERR_FILENO) < 0) ADD_FAILURE() << "cannot redirect standard error";
}

LogCapture::~LogCapture() {
  std::fflush(stderr);
  if (saved_ >= 0) {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  if (file_ >= 0) close(file_);
}

std::string LogCapture::Take() {
  std::fflush(stderr);
  std::string out;
  char chunk[4096];
  for (;;) {
    // Reads at its own offset: descriptor 2 shares the file position through dup2, so a plain read
    // would move where the next log line lands.
    const ssize_t n = pread(file_, chunk, sizeof(chunk), taken_);
    if (n <= 0) break;
    out.append(chunk, static_cast<size_t>(n));
    taken_ += n;
  }
  return out;
}
