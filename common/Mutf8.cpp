#include "Mutf8.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

Mutf8Kind ClassifyMutf8(const unsigned char* p, size_t avail, size_t* len) {
  *len = 1;
  if (avail == 0) return Mutf8Kind::kInvalid;
  unsigned char c = p[0];
  if (c >= 0x01 && c <= 0x7F) return Mutf8Kind::kValid;
  if (c >= 0xC0 && c <= 0xDF) {
    if (avail < 2 || !IsContinuation(p[1])) return Mutf8Kind::kInvalid;
    // Overlong forms are malformed, except C0 80, the encoding of U+0000.
    if (c < 0xC2 && !(c == 0xC0 && p[1] == 0x80)) return Mutf8Kind::kInvalid;
    *len = 2;
    return Mutf8Kind::kValid;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    if (avail < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2])) return Mutf8Kind::kInvalid;
    if (c == 0xE0 && p[1] < 0xA0) return Mutf8Kind::kInvalid;  // overlong
    // Surrogates (ED A0..BF) are how modified UTF-8 spells supplementary
    // characters, so they are accepted.
    *len = 3;
    return Mutf8Kind::kValid;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (avail < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3])) {
      return Mutf8Kind::kInvalid;
    }
    if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F)) return Mutf8Kind::kInvalid;
    *len = 4;
    return Mutf8Kind::kFourByte;
  }
  return Mutf8Kind::kInvalid;
}

bool IsModifiedUtf8(const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t avail = std::strlen(text);
  while (avail > 0) {
    size_t len = 0;
    if (ClassifyMutf8(p, avail, &len) != Mutf8Kind::kValid) return false;
    p += len;
    avail -= len;
  }
  return true;
}

namespace {

unsigned char* PutSurrogate(unsigned char* out, unsigned unit) {
  out[0] = static_cast<unsigned char>(0xE0 | (unit >> 12));
  out[1] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
  return out + 3;
}

}  // namespace

char* ToModifiedUtf8(const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t avail = std::strlen(text);
  // Worst case: every byte becomes a 3-byte U+FFFD (a 4-byte sequence only
  // grows to 6). With a 32-bit size_t a text read from a table region of
  // over 1.4 GB would make that size wrap, so it is refused like no memory.
  if (avail > (SIZE_MAX - 1) / 3) return nullptr;
  char* result = new (std::nothrow) char[avail * 3 + 1];
  if (result == nullptr) return nullptr;
  unsigned char* out = reinterpret_cast<unsigned char*>(result);
  while (avail > 0) {
    size_t len = 0;
    switch (ClassifyMutf8(p, avail, &len)) {
      case Mutf8Kind::kValid:
        std::memcpy(out, p, len);
        out += len;
        break;
      case Mutf8Kind::kFourByte: {
        unsigned cp = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
                      (p[3] & 0x3Fu);
        cp -= 0x10000;
        out = PutSurrogate(out, 0xD800 + (cp >> 10));
        out = PutSurrogate(out, 0xDC00 + (cp & 0x3FF));
        break;
      }
      case Mutf8Kind::kInvalid:
        out[0] = 0xEF;
        out[1] = 0xBF;
        out[2] = 0xBD;
        out += 3;
        break;
    }
    p += len;
    avail -= len;
  }
  *out = 0;
  return result;
}
