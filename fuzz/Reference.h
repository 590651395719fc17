#ifndef FUZZ_REFERENCE_H_
#define FUZZ_REFERENCE_H_

// Plain restatements of the table lookups, byte by byte as the formats
// define them, held against the library's optimised code by the fuzz
// targets. They work on the file's bytes in memory, never on a stream, and
// read the bytes their own way; only the format's constants are shared.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TableFormat.h"

namespace ref {

using tableformat::kAreaKeySize;
using tableformat::kCR;
using tableformat::kHaoduanPad;
using tableformat::kKeyedPad;
using tableformat::kLF;
using tableformat::kShortKeySize;

// The region as a lookup sees it: the bytes the read delivers, zeros after.
// A length whose buffer (length + pad) would not fit in 32 bits reads nothing.
struct RegionBytes {
  const uint8_t* file;
  size_t size;
  int32_t offset;
  int32_t length;
  int64_t got;  // bytes the read delivers; <= 0: nothing
  RegionBytes(const uint8_t* f, size_t n, int32_t off, int32_t len, int32_t pad)
      : file(f), size(n), offset(off), length(len) {
    got = 0;
    if (len > 0 && len <= INT32_MAX - pad && off >= 0 && static_cast<uint64_t>(off) < n) {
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
      for (int64_t t = r + keySize; t < length && b[t] != kCR && b[t] != kLF && b[t] != 0; ++t) {
        text->push_back(static_cast<char>(b[t]));
      }
      return true;
    }
    int64_t s = r + keySize;
    while (s < length && b[s] != kCR && b[s + 1] != kLF) ++s;
    if (s + tableformat::kLineEndSize >= length) return false;
    r = s + tableformat::kLineEndSize;
  }
}

constexpr int64_t kRecordSize = tableformat::kRecordSize;

inline int Segment(const RegionBytes& b, int64_t p) {
  return ((b[kRecordSize * p] << 8) | b[kRecordSize * p + 1]) >> tableformat::kSegmentShift;
}

// The city key and the card-type key of record p.
inline void RecordKeys(const RegionBytes& b, int64_t p, uint8_t* cityKey, uint8_t* cardKey) {
  const int64_t at = kRecordSize * p;
  cityKey[0] = static_cast<uint8_t>(b[at + 1] & tableformat::kCityHighMask);
  cityKey[1] = b[at + tableformat::kCityLowByte];
  cardKey[0] = b[at + tableformat::kCardtypeByte];
  cardKey[1] = static_cast<uint8_t>(b[at + tableformat::kFlagByte] != 0 ? 1 : 0);
}

// Bisection over the whole records; the position found, or -1.
inline int64_t FindSegment(const RegionBytes& b, int32_t value) {
  if (b.got <= 0) return -1;
  const int64_t count = b.length / kRecordSize;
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


// --- pinyin dictionary -------------------------------------------------------

namespace ref {

// A reading list as the manager presents it; "absent" is a null text.
struct Reading {
  bool absent;
  std::string text;
  bool operator==(const Reading& o) const { return absent == o.absent && text == o.text; }
};

// The dictionary at `offset` of a file of `size` bytes, region length
// `length`, taken apart as the manager does: whole index entries only, each
// section cut to the file and to its character count, an entry that runs
// past its section's bytes ending the section. Lookups load sections in the
// order the manager does, so that a section whose bytes would take the
// loaded total past the region length is empty here too.
class Dictionary {
 public:
  Dictionary(const uint8_t* file, size_t size, int32_t offset, int32_t length)
      : file_(file), size_(size), length_(length) {
    if (offset < 0) return;
    const int32_t version = Int32At(offset);
    const int32_t count = Int32At(static_cast<int64_t>(offset) + 8);
    if (version != 1 || count < 1 || count > 9999) return;
    accepted_ = true;
    base_ = Int32At(static_cast<int64_t>(offset) + 4);
    const int64_t indexAt = static_cast<int64_t>(offset) + 12;
    const int64_t available = static_cast<int64_t>(size) > indexAt ? static_cast<int64_t>(size) - indexAt : 0;
    const int64_t whole = std::min<int64_t>(count, std::min<int64_t>(20 * static_cast<int64_t>(count), available) / 20);
    sections_.resize(static_cast<size_t>(count));
    for (int64_t i = 0; i < whole; ++i) {
      Section& s = sections_[static_cast<size_t>(i)];
      const int64_t e = indexAt + 20 * i;
      s.count = Int32At(e + 4);
      s.first = Int32At(e + 8);
      s.last = Int32At(e + 12);
      s.offset = Int32At(e + 16);
    }
    for (int64_t i = 0; i < whole; ++i) {
      Section& s = sections_[static_cast<size_t>(i)];
      const int64_t end = i + 1 < whole ? sections_[static_cast<size_t>(i + 1)].offset : length;
      const int64_t len = end - s.offset;
      s.length = len < 0 || len > INT32_MAX ? -1 : len;
      s.start = static_cast<int64_t>(offset) + s.offset;
    }
  }

  bool Accepted() const { return accepted_; }
  size_t SectionCount() const { return sections_.size(); }
  int32_t First(size_t i) const { return sections_[i].first; }
  int32_t Last(size_t i) const { return sections_[i].last; }

  // The readings of `code`; false when the manager finds nothing.
  bool Lookup(int32_t code, std::vector<Reading>* out) {
    if (!accepted_) return false;
    for (Section& s : sections_) {
      if (s.first <= code && code <= s.last) return Entry(s, static_cast<int64_t>(code) - s.first, out);
    }
    return false;
  }

 private:
  struct Section {
    int32_t count = 0, first = 1, last = 0, offset = 0;
    int64_t length = -1, start = 0;
    bool loaded = false, overBudget = false;
  };

  int32_t Int32At(int64_t at) const {
    if (at < 0 || at + 4 > static_cast<int64_t>(size_)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(file_[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
  }

  bool Entry(Section& s, int64_t position, std::vector<Reading>* out) {
    int64_t want = s.length;
    if (s.start < 0) want = 0;
    if (want > static_cast<int64_t>(size_) - s.start) want = static_cast<int64_t>(size_) - s.start;
    if (want < 6) return false;
    if (!s.loaded) {
      s.loaded = true;
      s.overBudget = loadedBytes_ + want > length_;
      if (!s.overBudget) loadedBytes_ += want;
    }
    if (s.overBudget) return false;
    const int64_t records = std::min<int64_t>((want - 6) / 3, s.count);
    if (position < 0 || position >= records) return false;
    const uint8_t* b = file_ + s.start;
    int64_t cursor = 6;
    for (int64_t k = 0; k <= position; ++k) {
      if (want - cursor < 3) return false;
      const int n = b[cursor + 2];
      int64_t at = cursor + 3;
      std::vector<std::string> stored;
      for (int i = 0; i < n; ++i) {
        if (at >= want || at + 1 + b[at] > want) return false;  // the entry runs past the section
        stored.emplace_back(reinterpret_cast<const char*>(b + at + 1), b[at]);
        at += 1 + b[at];
      }
      if (k == position) {
        out->clear();
        if (stored.empty()) out->push_back(Reading{true, ""});
        // The first reading first, the others in reverse: a b c d -> a d c b.
        for (size_t i = 0; i < stored.size(); ++i) {
          const std::string& t = i == 0 ? stored[0] : stored[stored.size() - i];
          out->push_back(Reading{false, t.substr(0, t.find('\0'))});
        }
        return true;
      }
      cursor = at;
    }
    return false;
  }

  const uint8_t* file_;
  size_t size_;
  int64_t length_;
  int64_t loadedBytes_ = 0;
  bool accepted_ = false;
  int32_t base_ = 0;
  std::vector<Section> sections_;
};

}  // namespace ref

#endif  // FUZZ_REFERENCE_H_
