/*
 * Fills the buffer with repeated pread calls, or with one seek and read when the stream has no
 * descriptor.
 */
#include "ReadAt.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <limits>

int32_t ReadAt(FILE* stream, int64_t offset, unsigned char* buf, int32_t length) {
  if (stream == nullptr || buf == nullptr || offset < 0 || length <= 0) return 0;
  const int fd = fileno(stream);
  if (fd < 0) {
    if (offset > LONG_MAX || fseek(stream, static_cast<long>(offset), SEEK_SET) != 0) return 0;
    return static_cast<int32_t>(fread(buf, 1, static_cast<size_t>(length), stream));
  }
  // Where off_t is 32 bits, an offset past its range is one pread cannot reach.
  if (offset > std::numeric_limits<off_t>::max() - length) return 0;
  int32_t done = 0;
  // pread may deliver less than asked, so each round continues at offset + done.
  while (done < length) {
    const ssize_t n = pread(fd, buf + done, static_cast<size_t>(length - done), static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // End of file or an error ends the loop; bytes already read still count.
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}
