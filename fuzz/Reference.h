#ifndef FUZZ_REFERENCE_H_
#define FUZZ_REFERENCE_H_

// Plain restatements of the table lookups, byte by byte as the formats
// define them, held against the library's optimised code by the fuzz
// targets. They work on the file's bytes in memory, never on a stream.

#include <cstdint>
#include <cstdlib>
#include <string>

namespace ref {

// The region as a lookup sees it: the bytes the read delivers, zeros after.
struct RegionBytes {
  const uint8_t* file;
  size_t size;
  int32_t offset;
  int32_t length;
  int64_t got;  // bytes the read delivers; <= 0: nothing
  RegionBytes(const uint8_t* f, size_t n, int32_t off, int32_t len) : file(f), size(n), offset(off), length(len) {
    got = 0;
    if (len > 0 && off >= 0 && static_cast<uint64_t>(off) < n) {
      const int64_t rest = static_cast<int64_t>(n) - off;
      got = len < rest ? len : rest;
    }
  }
  uint8_t operator[](int64_t i) const { return i >= 0 && i < got ? file[offset + i] : 0; }
};

// Keyed scan: the text of the first record with the key, or false.
inline bool ScanKeyed(const RegionBytes& b, const uint8_t* key, int keySize, std::string* text) {
  if (b.got <= 0) return false;
  const int64_t length = b.length;
  int64_t r = 0;
  for (;;) {
    bool match = true;
    for (int i = 0; i < keySize; ++i) match = match && b[r + i] == key[i];
    if (match) {
      // Up to CR, LF or the region's end; a zero byte ends the C text too.
      text->clear();
      for (int64_t t = r + keySize; t < length && b[t] != '\r' && b[t] != '\n' && b[t] != 0; ++t) {
        text->push_back(static_cast<char>(b[t]));
      }
      return true;
    }
    int64_t s = r + keySize;
    while (s < length && b[s] != '\r' && b[s + 1] != '\n') ++s;
    if (s + 2 >= length) return false;
    r = s + 2;
  }
}

inline int Segment(const RegionBytes& b, int64_t p) { return ((b[5 * p] << 8) | b[5 * p + 1]) >> 2; }

// Bisection over the whole records; the position found, or -1.
inline int64_t FindSegment(const RegionBytes& b, int32_t value) {
  if (b.got <= 0) return -1;
  const int64_t count = b.length / 5;
  if (count <= 0) return -1;
  int64_t lo = 0;
  int64_t hi = count;
  int64_t p = value >= 0 && value < count ? value : count / 2;
  for (;;) {
    const int seg = Segment(b, p);
    if (seg == value) return p;
    if (value < seg) {
      hi = p;
    } else {
      lo = p;
    }
    if (hi - lo <= 1) break;
    p = (lo + hi) / 2;
  }
  if (Segment(b, lo) == value) return lo;
  if (hi < count && Segment(b, hi) == value) return hi;
  return -1;
}

// The segment value of a number text: atoi of its fourth to seventh bytes.
inline int32_t SegmentValue(const char* number) {
  std::string digits;
  size_t n = 0;
  while (n < 3 && number[n] != '\0') ++n;
  if (n == 3) {
    for (size_t i = 3; i < 7 && number[i] != '\0'; ++i) digits.push_back(number[i]);
  }
  return static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
}

}  // namespace ref

#endif  // FUZZ_REFERENCE_H_
