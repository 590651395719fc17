/*
 * Checks, decodes and repairs text one byte sequence at a time. SequenceLength settles which bytes
 * belong together; the decoders turn its answer into a value and ClassifyMutf8 into a verdict for
 * the VM. ToModifiedUtf8 allocates for the worst case, and RepairModifiedUtf8 fills that block,
 * re-encoding whatever ClassifyMutf8 does not pass. The encoders check no bounds, so their callers
 * provide the room.
 */
#include "Mutf8.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
bool IsSurrogate(uint32_t v) { return v >= 0xD800 && v <= 0xDFFF; }

constexpr uint32_t kReplacement = 0xFFFD;

// The length of the well-formed sequence at p in either encoding (a NUL byte,
// C0 80 and surrogates included), or 0. Byte ranges only, no value: the
// check of every text the libraries hand over runs on this.
size_t SequenceLength(const unsigned char* p, size_t avail) {
  if (avail == 0) return 0;
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  if (c >= 0xC0 && c <= 0xDF) {
    if (avail < 2 || !IsContinuation(p[1])) return 0;
    // Overlong forms are malformed, except C0 80, modified UTF-8's U+0000.
    if (c < 0xC2 && !(c == 0xC0 && p[1] == 0x80)) return 0;
    return 2;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    if (avail < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2])) return 0;
    // E0 9F BF would be U+07FF, which fits in two bytes; A0 is the first second byte that needs
    // three.
    if (c == 0xE0 && p[1] < 0xA0) return 0;  // overlong
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (avail < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3])) return 0;
    if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F)) return 0;  // overlong, above U+10FFFF
    return 4;
  }
  // Stray continuation bytes (80 to BF) and F5 to FF end up here.
  return 0;
}

}  // namespace

size_t DecodeSequence(const unsigned char* p, size_t avail, uint32_t* value) {
  const size_t len = SequenceLength(p, avail);
  switch (len) {
    case 1:
      *value = p[0];
      break;
    case 2:
      *value = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      break;
    case 3:
      *value = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      break;
    case 4:
      *value = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      break;
    // Length 0 leaves *value untouched, so callers must look at the length first.
    default:
      break;
  }
  return len;
}

size_t DecodeUtf8(const unsigned char* p, size_t avail, uint32_t* cp) {
  uint32_t v = 0;
  const size_t len = DecodeSequence(p, avail, &v);
  // Length 2 with value 0 can only be C0 80; a plain NUL byte has length 1 and passes.
  if (len == 0 || (len == 2 && v == 0) || IsSurrogate(v)) return 0;
  *cp = v;
  return len;
}

size_t DecodeModifiedUtf8(const unsigned char* p, size_t avail, uint32_t* cp) {
  uint32_t hi = 0;
  const size_t len = DecodeSequence(p, avail, &hi);
  // ED A0 BD ED B8 80 gives hi D83D and lo DE00, so 10000 + F400 + 200 = U+1F600. Since len is 3,
  // avail - 3 cannot wrap, and at the end of the text the second decode simply returns 0.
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
  // U+1F600 leaves v = F600: the top ten bits give D83D, the low ten DE00, each written as three
  // bytes.
  const uint32_t v = cp - 0x10000;
  const size_t hi = EncodeUtf8(0xD800 + (v >> 10), out);
  return hi + EncodeUtf8(0xDC00 + (v & 0x3FF), out + hi);
}

Mutf8Kind ClassifyMutf8(const unsigned char* p, size_t avail, size_t* len) {
  *len = 1;
  // *len is already 1, so a caller can step over a bad byte and still make progress.
  const size_t n = SequenceLength(p, avail);
  // A NUL byte would end the text for NewStringUTF.
  if (n == 0 || p[0] == 0) return Mutf8Kind::kInvalid;
  *len = n;
  return n == 4 ? Mutf8Kind::kFourByte : Mutf8Kind::kValid;
}

bool IsModifiedUtf8(const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t avail = std::strlen(text);
  while (avail > 0) {
    size_t len = 0;
    // A four-byte sequence also fails here, because the VM needs it as a surrogate pair.
    if (ClassifyMutf8(p, avail, &len) != Mutf8Kind::kValid) return false;
    p += len;
    avail -= len;
  }
  return true;
}

// The worst growth is one bad byte becoming the three bytes of U+FFFD; a four-byte sequence only
// grows to six. That is what kRepairGrowth covers.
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
    // Only one byte is skipped after an error, so E4 BD 41 becomes two U+FFFD and then the intact
    // 41.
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
  // The repair writes no zero byte of its own, so this terminator is the only one; the extra byte
  // in the allocation is for it.
  result[n] = '\0';
  return result;
}
