// The modified-UTF-8 repair on any text: its output is always valid, valid
// input passes unchanged, the characters are kept (a 4-byte sequence as its
// surrogate pair, a malformed byte as U+FFFD), and repairing twice changes
// nothing more. The decoders against the same independent reading, and
// every sequence they accept encoded back to the bytes it came from.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Mutf8.h"

namespace {

bool Cont(const unsigned char* p, size_t n, size_t i) { return i < n && (p[i] & 0xC0) == 0x80; }

// A character as UTF-16: one unit, or a surrogate pair above U+FFFF.
void PushUnits(std::vector<unsigned>* units, unsigned cp) {
  if (cp < 0x10000) {
    units->push_back(cp);
    return;
  }
  units->push_back(0xD800 + ((cp - 0x10000) >> 10));
  units->push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
}

// The UTF-16 units a text stands for, as the JVM reads it: well-formed
// sequences (C0 80 and surrogates included) decoded, 4-byte sequences as a
// surrogate pair, every other byte as U+FFFD.
std::vector<unsigned> Units(const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const size_t n = std::strlen(text);
  std::vector<unsigned> units;
  for (size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x80) {
      units.push_back(c);
      i += 1;
    } else if (c >= 0xC0 && c < 0xE0 && Cont(p, n, i + 1) && (c >= 0xC2 || (c == 0xC0 && p[i + 1] == 0x80))) {
      units.push_back(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
      i += 2;
    } else if (c >= 0xE0 && c < 0xF0 && Cont(p, n, i + 1) && Cont(p, n, i + 2) && (c > 0xE0 || p[i + 1] >= 0xA0)) {
      units.push_back(((c & 0x0F) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu));
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4 && Cont(p, n, i + 1) && Cont(p, n, i + 2) && Cont(p, n, i + 3) &&
               (c > 0xF0 || p[i + 1] >= 0x90) && (c < 0xF4 || p[i + 1] < 0x90)) {
      PushUnits(&units,
                ((c & 0x07) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu));
      i += 4;
    } else {
      units.push_back(0xFFFD);
      i += 1;
    }
  }
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A C text: what a table or dictionary hands over ends at its first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* s = text.c_str();
  const size_t len = std::strlen(s);

  char* repaired = ToModifiedUtf8(s);
  FUZZ_CHECK(repaired != nullptr);
  const size_t out = std::strlen(repaired);
  FUZZ_CHECK(out <= 3 * len);
  FUZZ_CHECK(IsModifiedUtf8(repaired));
  if (IsModifiedUtf8(s)) FUZZ_CHECK(std::strcmp(repaired, s) == 0);
  // The repair keeps every character: the JVM reads the same UTF-16 units
  // from the output as the input's sequences stand for.
  FUZZ_CHECK(Units(repaired) == Units(s));

  // Read character by character, the repaired text gives the oracle's units
  // and re-encodes to itself.
  {
    const unsigned char* r = reinterpret_cast<const unsigned char*>(repaired);
    std::vector<unsigned> units;
    std::string encoded;
    for (size_t i = 0; i < out;) {
      uint32_t cp = 0;
      const size_t n = DecodeModifiedUtf8(r + i, out - i, &cp);
      FUZZ_CHECK(n != 0 && n != 4 && n <= out - i);
      PushUnits(&units, cp);
      unsigned char b[kMaxModifiedUtf8];
      encoded.append(reinterpret_cast<const char*>(b), EncodeModifiedUtf8(cp, b));
      i += n;
    }
    FUZZ_CHECK(units == Units(repaired));
    FUZZ_CHECK(encoded == repaired);
  }

  char* again = ToModifiedUtf8(repaired);
  FUZZ_CHECK(again != nullptr && std::strcmp(again, repaired) == 0);
  delete[] again;
  delete[] repaired;

  // The classifier never claims more bytes than it may read; a sequence a
  // decoder accepts is the encoding of the value it reads.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  size_t avail = size;
  while (avail > 0) {
    size_t n = 0;
    ClassifyMutf8(p, avail, &n);
    FUZZ_CHECK(n >= 1 && n <= avail);
    unsigned char b[kMaxModifiedUtf8];
    uint32_t cp = 0;
    const size_t u = DecodeUtf8(p, avail, &cp);
    FUZZ_CHECK(u == 0 || (u <= avail && EncodeUtf8(cp, b) == u && std::memcmp(b, p, u) == 0));
    const size_t m = DecodeModifiedUtf8(p, avail, &cp);
    if (m != 0 && p[0] != 0) {
      FUZZ_CHECK(m <= avail);
      const size_t e = m == 4 ? EncodeUtf8(cp, b) : EncodeModifiedUtf8(cp, b);
      FUZZ_CHECK(e == m && std::memcmp(b, p, m) == 0);
    }
    p += n;
    avail -= n;
  }
  return 0;
}
