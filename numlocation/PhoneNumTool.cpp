#include "PhoneNumTool.h"

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Coding.h"
#include "Digits.h"
#include "ReadAt.h"
#include "TableFormat.h"

MemBuff mBuff;

namespace {

using tableformat::kCR;
using tableformat::kHaoduanPad;
using tableformat::kKeyedPad;
using tableformat::kLF;
using tableformat::kLineEndSize;
using tableformat::kRecordSize;

constexpr int32_t kMobileInitSize = 51200;

// Reads up to `length` bytes of the region into mBuff, which is asked for
// length + pad bytes. Returns the number of bytes read, 0 for none: a null
// stream, a negative length, no buffer, a negative offset or an empty read.
// Bytes past the read count are not cleared here; readers treat every byte
// at or past it as zero.
int32_t ReadRegion(FILE* stream, int32_t offset, int32_t length, int32_t pad, unsigned char** out) {
  if (stream == nullptr || length < 0) return 0;
  if (length > INT32_MAX - pad) return 0;  // length + pad must not overflow
  unsigned char* buf = mBuff.GetBuff(length + pad);
  if (buf == nullptr) return 0;
  *out = buf;
  return ReadAt(stream, offset, buf, length);
}

char* CopyText(const unsigned char* begin, size_t len) {
  char* text = new (std::nothrow) char[len + 1];
  if (text == nullptr) return nullptr;
  std::memcpy(text, begin, len);
  text[len] = '\0';
  return text;
}

#if !defined(__SSE2__)
inline uint64_t Load64LE(const unsigned char* p) {
  return static_cast<uint64_t>(p[0]) | (static_cast<uint64_t>(p[1]) << 8) | (static_cast<uint64_t>(p[2]) << 16) |
         (static_cast<uint64_t>(p[3]) << 24) | (static_cast<uint64_t>(p[4]) << 32) |
         (static_cast<uint64_t>(p[5]) << 40) | (static_cast<uint64_t>(p[6]) << 48) |
         (static_cast<uint64_t>(p[7]) << 56);
}
#endif

// The first s from `from` on where a record's skip stops: b[s] is CR or
// b[s + 1] is LF. `end` when there is none below `got`; b[got] is readable
// and zero. Scans many bytes per step: the city and area tables are scanned
// up to the key on every lookup.
int32_t FindStop(const unsigned char* b, int32_t from, int32_t got, int32_t end) {
  int32_t s = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCR));
  const __m128i lf = _mm_set1_epi8(static_cast<char>(kLF));
  for (; s + 16 <= got; s += 16) {  // reads b[s] to b[s + 16]
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + s));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + s + 1));
    int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(y, lf)));
    if (m != 0) return s + __builtin_ctz(static_cast<unsigned>(m));
  }
#else
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  for (; s + 8 <= got; s += 8) {  // reads b[s] to b[s + 8]
    uint64_t x = Load64LE(b + s) ^ (kOnes * kCR);
    uint64_t y = Load64LE(b + s + 1) ^ (kOnes * kLF);
    // Zero bytes flagged; exact for the lowest one of each word, which is
    // all that is used.
    uint64_t m = (((x - kOnes) & ~x) | ((y - kOnes) & ~y)) & kHigh;
    if (m != 0) return s + __builtin_ctzll(m) / 8;
  }
#endif
  for (; s < got; ++s) {
    if (b[s] == kCR || b[s + 1] == kLF) return s;
  }
  return end;
}

// The key compare of every record, inline: a call to memcmp for 2 or 4
// bytes costs more than the compare.
inline bool KeyAt(const unsigned char* at, const unsigned char* key, int32_t keySize) {
  if (at[0] != key[0] || at[1] != key[1]) return false;
  return keySize == 2 || (at[2] == key[2] && at[3] == key[3]);
}

#if defined(__SSE2__)
// Bit i set when b[i] is CR or b[i + 1] is LF: where a record's skip may
// stop. Reads b[0] to b[64].
inline uint64_t StopMask64(const unsigned char* b) {
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCR));
  const __m128i lf = _mm_set1_epi8(static_cast<char>(kLF));
  uint64_t mask = 0;
  for (int i = 0; i < 64; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 1));
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(y, lf))));
    mask |= static_cast<uint64_t>(m) << i;
  }
  return mask;
}

// The scan's record chain over the whole 64-byte blocks of the bytes read:
// each record's skip stops at the first stop position at or after its
// text, so the chain takes the stop positions in order, passing over those
// that lie before the current record's text. Per record this costs a bit
// scan instead of a walk over its text. False when the key is absent (the
// chain ran to the region's end); else *r is the record found (its key
// matches) or the chain's record from which the caller goes on.
bool FollowStops(const unsigned char* b, const unsigned char* key, int32_t keySize, int32_t got, int32_t length,
                 int32_t* r) {
  int32_t at = 0;
  if (KeyAt(b, key, keySize)) {
    *r = 0;
    return true;
  }
  int32_t text = keySize;  // the current record's skip starts here
  for (int32_t base = 0; base + 65 <= got; base += 64) {
    for (uint64_t m = StopMask64(b + base); m != 0; m &= m - 1) {
      const int32_t s = base + __builtin_ctzll(m);
      if (s < text) continue;
      if (s >= length - kLineEndSize) return false;
      at = s + kLineEndSize;
      if (KeyAt(b + at, key, keySize)) {
        *r = at;
        return true;
      }
      text = at + keySize;
    }
  }
  *r = at;
  return true;
}
#endif

// The keyed scan over a region of `length` bytes of which the first `got`
// were read. Records are key, text, CR LF; keys are binary, so the scan
// never looks for a line end inside a key.
char* ScanKeyed(const unsigned char* key, int32_t keySize, FILE* stream, int32_t offset, int32_t length) {
  unsigned char* b = nullptr;
  const int32_t got = ReadRegion(stream, offset, length, kKeyedPad, &b);
  if (got <= 0) return nullptr;
  // Every byte the scan can touch past `got` lies within 8 bytes of it (a
  // record starts at most one byte past it); clear those, not the region.
  const int32_t tail = length + kKeyedPad - got;
  std::memset(b + got, 0, static_cast<size_t>(tail < 8 ? tail : 8));

  int32_t r = 0;
#if defined(__SSE2__)
  if (!FollowStops(b, key, keySize, got, length, &r)) return nullptr;
#endif
  for (;;) {
    if (KeyAt(b + r, key, keySize)) {
      int32_t t = r + keySize;
      int32_t e = t;
      // The text ends at CR or LF, at the region's end, and at the first
      // zero byte, which ends the returned text anyway (missing bytes are zero).
      while (e < length && b[e] != kCR && b[e] != kLF && b[e] != 0) ++e;
      return CopyText(b + t, static_cast<size_t>(e > t ? e - t : 0));
    }
    // Past `got` only zeros remain: no line end before the region's end.
    int32_t s = r + keySize;
    if (s < length) s = FindStop(b, s, got, length);
    if (s >= length - kLineEndSize) return nullptr;  // the next record would start at or past the end
    r = s + kLineEndSize;
  }
}

inline unsigned char ByteAt(const unsigned char* b, int32_t got, int32_t i) { return i < got ? b[i] : 0; }

// Segment number of record p; bytes the read did not deliver count as zero.
int SegmentAt(const unsigned char* b, int32_t got, int32_t p) {
  int32_t at = p * kRecordSize;
  if (at + 1 < got) return PhoneNumTool::GetNum4(b + at);
  unsigned char rec[2] = {ByteAt(b, got, at), ByteAt(b, got, at + 1)};
  return PhoneNumTool::GetNum4(rec);
}

// Bisection over `count` records for `value`; the record position or -1.
// Only whole records can be found: the bytes behind the last one are never
// taken for a record.
int32_t FindSegment(const unsigned char* b, int32_t got, int32_t count, int32_t value) {
  if (count <= 0) return -1;
  int32_t lo = 0;
  int32_t hi = count;
  int32_t p = (value >= 0 && value < count) ? value : count / 2;
  for (;;) {
    int seg = SegmentAt(b, got, p);
    if (seg == value) return p;
    if (value < seg) {
      hi = p;
    } else {
      lo = p;
    }
    if (hi - lo <= 1) break;
    p = lo + (hi - lo) / 2;
  }
  if (SegmentAt(b, got, lo) == value) return lo;
  if (hi < count && SegmentAt(b, got, hi) == value) return hi;
  return -1;
}

}  // namespace

char* PhoneNumTool::GetCityByAreaCode(int32_t areaCode, FILE* stream, int32_t offset, int32_t length) {
  unsigned char key[4];
  EncodeFixed32LE(key, areaCode);
  return ScanKeyed(key, tableformat::kAreaKeySize, stream, offset, length);
}

char* PhoneNumTool::GetCardType(const unsigned char* key, FILE* stream, int32_t offset, int32_t length) {
  return ScanKeyed(key, tableformat::kShortKeySize, stream, offset, length);
}

char* PhoneNumTool::GetCity(const unsigned char* key, FILE* stream, int32_t offset, int32_t length) {
  return ScanKeyed(key, tableformat::kShortKeySize, stream, offset, length);
}

char* PhoneNumTool::SearchPhone(const char* number, FILE* stream, int32_t offset, int32_t length) {
  if (number == nullptr) return nullptr;
  return GetCityByAreaCode(ParseLeadingInt(number), stream, offset, length);
}

int PhoneNumTool::GetNum4(const unsigned char* record) { return tableformat::SegmentOf(record); }

void PhoneNumTool::GetHaoduan(const char* number, char* prefix, char* digits) {
  int i = 0;
  for (; i < 3 && number[i] != '\0'; ++i) prefix[i] = number[i];
  prefix[i] = '\0';
  int j = 0;
  if (i == 3) {
    for (; j < 4 && number[3 + j] != '\0'; ++j) digits[j] = number[3 + j];
  }
  digits[j] = '\0';
}

int PhoneNumTool::SearchMobileEx(const char* number, char** cardType, char** city, FILE* haoduanFile,
                                 int32_t haoduanOffset, int32_t haoduanLen, FILE* cardtypeFile,
                                 int32_t cardtypeOffset, int32_t cardtypeLen, FILE* cityFile,
                                 int32_t cityOffset, int32_t cityLen) {
  mBuff.mInitSize = kMobileInitSize;
  char prefix[4];
  char digits[5];
  GetHaoduan(number, prefix, digits);
  const int32_t value = ParseLeadingInt(digits);

  unsigned char* b = nullptr;
  const int32_t got = ReadRegion(haoduanFile, haoduanOffset, haoduanLen, kHaoduanPad, &b);
  if (got <= 0) return 0;
  const int32_t p = FindSegment(b, got, haoduanLen / kRecordSize, value);
  if (p < 0) return 0;

  // Copy the record out: the two lookups below reuse (and may replace) mBuff.
  unsigned char rec[kRecordSize];
  for (int32_t i = 0; i < kRecordSize; ++i) rec[i] = ByteAt(b, got, p * kRecordSize + i);
  unsigned char cityKey[tableformat::kShortKeySize];
  unsigned char cardKey[tableformat::kShortKeySize];
  tableformat::CityKeyOf(rec, cityKey);
  tableformat::CardtypeKeyOf(rec, cardKey);

  char* cityText = GetCity(cityKey, cityFile, cityOffset, cityLen);
  char* cardText = GetCardType(cardKey, cardtypeFile, cardtypeOffset, cardtypeLen);
  *cardType = cardText;
  *city = cityText;
  return 1;
}

void PhoneNumTool::Release() { mBuff.Release(); }
