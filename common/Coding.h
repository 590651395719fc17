#ifndef COMMON_CODING_H_
#define COMMON_CODING_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

// File integers are little-endian; decode them byte by byte so that the
// host's byte order and alignment never matter.
// Threads: no state; any thread at any time.
inline int32_t DecodeFixed32LE(const unsigned char* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

inline int16_t DecodeFixed16LE(const unsigned char* p) {
  uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return static_cast<int16_t>(v);
}

inline void EncodeFixed32LE(unsigned char* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

inline void EncodeFixed16LE(unsigned char* p, int16_t value) {
  uint16_t v = static_cast<uint16_t>(value);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// For writers of whole files (the data tool, test fixtures): appends to a
// byte container, std::string or std::vector<unsigned char>.
template <typename Bytes>
void AppendBytes(Bytes* out, const unsigned char* b, size_t n) {
  std::transform(b, b + n, std::back_inserter(*out),
                 [](unsigned char c) { return static_cast<typename Bytes::value_type>(c); });
}

template <typename Bytes>
void AppendFixed32LE(Bytes* out, int32_t value) {
  unsigned char b[4];
  EncodeFixed32LE(b, value);
  AppendBytes(out, b, sizeof(b));
}

template <typename Bytes>
void AppendFixed16LE(Bytes* out, int16_t value) {
  unsigned char b[2];
  EncodeFixed16LE(b, value);
  AppendBytes(out, b, sizeof(b));
}

#endif  // COMMON_CODING_H_
