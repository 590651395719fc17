/*
 * Turns fuzz bytes into test inputs: an in-memory file, a region of it and a short text.
 * TakeRegion draws raw numbers without knowing the file size, and PickRegion later fits them to
 * it. TableFile records each duplicate it hands out, so AllHandedClosed can tell whether the
 * receivers closed them.
 */
#include "FuzzSupport.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

int MemFile(const uint8_t* data, size_t size) {
  int fd = memfd_create("fuzz-table", MFD_CLOEXEC);
  if (fd < 0) return -1;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  // Writing left the position at the end; readers should start at byte 0.
  if (lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

RawRegion TakeRegion(FuzzBytes& in) {
  RawRegion raw;
  raw.sel = in.Byte();
  raw.offset = in.Int32();
  raw.length = in.Int32();
  return raw;
}

Region PickRegion(RawRegion raw, size_t size) {
  const uint8_t sel = raw.sel;
  const int32_t rawOffset = raw.offset;
  const int32_t rawLength = raw.length;
  const int64_t fileSize = static_cast<int64_t>(size);
  Region r;
  if (sel & 0x80) {
    r.offset = rawOffset;
  } else {
    // Offsets up to a little past the end.
    r.offset = static_cast<int32_t>(static_cast<uint32_t>(rawOffset) % static_cast<uint64_t>(fileSize + 17));
  }
  const int64_t rest = fileSize - (r.offset > 0 ? r.offset : 0);
  if ((sel & 0x3F) == 0x3F) {
    // Lengths whose buffer size (length plus the zero padding) would wrap.
    r.length = INT32_MAX - (rawLength & 3);
  } else if (sel & 0x40) {
    const int64_t cap = fileSize + 64 * 1024;
    // Only the upper side is capped; negative lengths pass through unchanged.
    r.length = rawLength > cap ? static_cast<int32_t>(cap) : rawLength;
  } else {
    // With 100 bytes and offset 90, rest is 10 and span 27, so lengths run from 0 to 26, up to 16
    // past the end.
    const int64_t span = (rest > 0 ? rest : 0) + 17;
    r.length = static_cast<int32_t>(static_cast<uint32_t>(rawLength) % static_cast<uint64_t>(span));
  }
  return r;
}

NumberText TakeNumber(FuzzBytes& in) {
  NumberText number;
  // The modulo leaves room for the terminator.
  const uint8_t length = in.Byte() % sizeof(number.text);
  for (uint8_t i = 0; i < length; ++i) number.text[i] = static_cast<char>(in.Byte());
  number.text[length] = '\0';
  return number;
}


TableFile::~TableFile() {
  if (fd_ >= 0) close(fd_);
}

int TableFile::Hand() {
  if (handedCount_ == kMostHanded) std::abort();
  const int fd = dup(fd_);
  handed_[handedCount_++] = fd;
  return fd;
}

bool TableFile::AllHandedClosed() const {
  for (int i = 0; i < handedCount_; ++i) {
    // A failed dup was recorded as a negative number and counts as closed.
    if (handed_[i] >= 0 && IsOpen(handed_[i])) return false;
  }
  return true;
}
