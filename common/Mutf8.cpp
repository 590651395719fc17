#include "Mutf8.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
bool IsSurrogate(uint32_t v) { return v >= 0xD800 && v <= 0xDFFF; }

constexpr uint32_t kReplacement = 0xFFFD;

}  // namespace

size_t DecodeSequence(const unsigned char* p, size_t avail, uint32_t* value) {
  if (avail == 0) return 0;
  const unsigned char c = p[0];
  if (c < 0x80) {
    *value = c;
    return 1;
  }
  size_t len = 0;
  uint32_t v = 0;
  uint32_t min = 0;
  if (c >= 0xC0 && c <= 0xDF) {
    len = 2, v = c & 0x1Fu, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, v = c & 0x0Fu, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, v = c & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  if (avail < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if (!IsContinuation(p[i])) return 0;
    v = (v << 6) | (p[i] & 0x3Fu);
  }
  // Overlong forms are malformed, except C0 80, modified UTF-8's U+0000.
  if (v < min && !(len == 2 && v == 0)) return 0;
  if (v > 0x10FFFF) return 0;
  *value = v;
  return len;
}

size_t DecodeUtf8(const unsigned char* p, size_t avail, uint32_t* cp) {
  uint32_t v = 0;
  const size_t len = DecodeSequence(p, avail, &v);
  if (len == 0 || (len == 2 && v == 0) || IsSurrogate(v)) return 0;
  *cp = v;
  return len;
}

size_t DecodeModifiedUtf8(const unsigned char* p, size_t avail, uint32_t* cp) {
  uint32_t hi = 0;
  const size_t len = DecodeSequence(p, avail, &hi);
  if (len == 3 && hi >= 0xD800 && hi <= 0xDBFF) {
    uint32_t lo = 0;
    if (DecodeSequence(p + 3, avail - 3, &lo) == 3 && lo >= 0xDC00 && lo <= 0xDFFF) {
      *cp = 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00);
      return 6;
    }
  }
  if (len != 0) *cp = hi;
  return len;
}

size_t EncodeUtf8(uint32_t cp, unsigned char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 4;
}

size_t EncodeModifiedUtf8(uint32_t cp, unsigned char* out) {
  if (cp == 0) {
    out[0] = 0xC0;
    out[1] = 0x80;
    return 2;
  }
  if (cp < 0x10000) return EncodeUtf8(cp, out);
  const uint32_t v = cp - 0x10000;
  const size_t hi = EncodeUtf8(0xD800 + (v >> 10), out);
  return hi + EncodeUtf8(0xDC00 + (v & 0x3FF), out + hi);
}

Mutf8Kind ClassifyMutf8(const unsigned char* p, size_t avail, size_t* len) {
  *len = 1;
  uint32_t v = 0;
  const size_t n = DecodeSequence(p, avail, &v);
  // A NUL byte would end the text for NewStringUTF.
  if (n == 0 || (n == 1 && v == 0)) return Mutf8Kind::kInvalid;
  *len = n;
  return n == 4 ? Mutf8Kind::kFourByte : Mutf8Kind::kValid;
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

size_t RepairModifiedUtf8(const unsigned char* p, size_t len, unsigned char* out) {
  unsigned char* const start = out;
  while (len > 0) {
    size_t n = 0;
    switch (ClassifyMutf8(p, len, &n)) {
      case Mutf8Kind::kValid:
        std::memcpy(out, p, n);
        out += n;
        break;
      case Mutf8Kind::kFourByte: {
        uint32_t cp = 0;
        (void)DecodeSequence(p, n, &cp);
        out += EncodeModifiedUtf8(cp, out);
        break;
      }
      case Mutf8Kind::kInvalid:
        out += EncodeUtf8(kReplacement, out);
        break;
    }
    p += n;
    len -= n;
  }
  return static_cast<size_t>(out - start);
}

char* ToModifiedUtf8(const char* text) {
  const size_t avail = std::strlen(text);
  // With a 32-bit size_t a text read from a table region of over 1.4 GB
  // would make the worst-case size wrap, so it is refused like no memory.
  if (avail > (SIZE_MAX - 1) / kRepairGrowth) return nullptr;
  char* result = new (std::nothrow) char[avail * kRepairGrowth + 1];
  if (result == nullptr) return nullptr;
  const size_t n = RepairModifiedUtf8(reinterpret_cast<const unsigned char*>(text), avail,
                                      reinterpret_cast<unsigned char*>(result));
  result[n] = '\0';
  return result;
}
