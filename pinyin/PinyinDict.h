#ifndef PINYIN_PINYINDICT_H_
#define PINYIN_PINYINDICT_H_

#include <cstdint>

#include "Coding.h"

// Layout of the pinyin dictionary, shared by the reader, the data tool's
// writer and checker, and the fuzz checks: the constants, and the section
// index entry's codec. All integers little-endian.
// Threads: constants and pure functions only; any thread at any time.
namespace pinyindict {

constexpr int32_t kVersion = 1;
constexpr int32_t kHeaderSize = 12;  // version, base code, section count
constexpr int32_t kVersionField = 0;
constexpr int32_t kBaseCodeField = 4;
constexpr int32_t kSectionCountField = 8;
constexpr int32_t kSectionHeaderSize = 6;
constexpr int32_t kEntryHeadSize = 3;  // int16 code offset, uint8 reading count
constexpr int32_t kMinSections = 1;
constexpr int32_t kMaxSections = 9999;

// Section index entry: 20 bytes per section, right behind the header.
constexpr int32_t kIndexEntrySize = 20;
constexpr int32_t kWord0Field = 0;       // kept with the section, not interpreted
constexpr int32_t kCharCountField = 4;   // character entries of the section
constexpr int32_t kFirstCodeField = 8;   // lowest code of the section
constexpr int32_t kLastCodeField = 12;   // highest code, inclusive
constexpr int32_t kDataOffsetField = 16; // where the section's data begins, from the dictionary start

struct IndexEntry {
  int32_t word0 = 0;
  int32_t charCount = 0;
  int32_t firstCode = 0;
  int32_t lastCode = 0;
  int32_t dataOffset = 0;
};

// The fields' names as messages give them.
inline const char* IndexFieldName(int32_t field) {
  switch (field) {
    case kWord0Field: return "first word";
    case kCharCountField: return "character count";
    case kFirstCodeField: return "first code";
    case kLastCodeField: return "last code";
    case kDataOffsetField: return "data offset";
    default: return "?";
  }
}

// `p` holds kIndexEntrySize bytes.
inline IndexEntry DecodeIndexEntry(const unsigned char* p) {
  IndexEntry e;
  e.word0 = DecodeFixed32LE(p + kWord0Field);
  e.charCount = DecodeFixed32LE(p + kCharCountField);
  e.firstCode = DecodeFixed32LE(p + kFirstCodeField);
  e.lastCode = DecodeFixed32LE(p + kLastCodeField);
  e.dataOffset = DecodeFixed32LE(p + kDataOffsetField);
  return e;
}

inline void EncodeIndexEntry(const IndexEntry& e, unsigned char* p) {
  EncodeFixed32LE(p + kWord0Field, e.word0);
  EncodeFixed32LE(p + kCharCountField, e.charCount);
  EncodeFixed32LE(p + kFirstCodeField, e.firstCode);
  EncodeFixed32LE(p + kLastCodeField, e.lastCode);
  EncodeFixed32LE(p + kDataOffsetField, e.dataOffset);
}

}  // namespace pinyindict

#endif  // PINYIN_PINYINDICT_H_
