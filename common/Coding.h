#ifndef COMMON_CODING_H_
#define COMMON_CODING_H_

#include <cstdint>

// File integers are little-endian; decode them byte by byte so that the
// host's byte order and alignment never matter.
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
void AppendFixed32LE(Bytes* out, int32_t value) {
  unsigned char b[4];
  EncodeFixed32LE(b, value);
  for (unsigned char c : b) out->push_back(static_cast<typename Bytes::value_type>(c));
}

template <typename Bytes>
void AppendFixed16LE(Bytes* out, int16_t value) {
  unsigned char b[2];
  EncodeFixed16LE(b, value);
  for (unsigned char c : b) out->push_back(static_cast<typename Bytes::value_type>(c));
}

#endif  // COMMON_CODING_H_
