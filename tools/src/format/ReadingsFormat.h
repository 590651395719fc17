// The readings table (manifest kind "readings"): the readings of the Chinese
// characters above U+FFFF (CJK Extension B and later, planes 2 and 3), which
// the natives' dictionary cannot hold (its code offsets are 16 bits); read by
// the Java kit. Integers little-endian (common/Coding.h).
//
//   header    0  4  magic "CDRD"
//             4  2  layout version, 1
//             6  2  syllable count S, 1..4096
//             8  4  character count N, 1..131072
//   S syllables, each: u8 length 1..32, then that many bytes: a tone-marked
//     syllable, strict UTF-8, no byte below 0x21; each syllable once
//   N characters ascending by code point, each once:
//             0  4  code point, U+20000..U+3FFFF
//             4  1  reading count R, 1..8, most common first
//             5 2R  per reading a u16 index into the syllables, each once
//
// Nothing after the last character. A layout version above kVersion is a
// newer tool's: readers skip the table.
// Threads: constants and pure functions; any thread at any time.
#ifndef TOOLS_FORMAT_READINGSFORMAT_H_
#define TOOLS_FORMAT_READINGSFORMAT_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Coding.h"
#include "Text8.h"

namespace cd::readingsformat {

constexpr unsigned char kMagic[4] = {'C', 'D', 'R', 'D'};
constexpr int kVersion = 1;
constexpr size_t kVersionAt = 4;
constexpr size_t kSyllableCountAt = 6;
constexpr size_t kCountAt = 8;
constexpr size_t kHeaderSize = 12;
constexpr int kMaxSyllables = 4096;
constexpr size_t kMaxSyllableBytes = 32;
constexpr int64_t kMaxChars = 131072;  // every code point of planes 2 and 3
constexpr uint32_t kFirstCode = 0x20000;
constexpr uint32_t kLastCode = 0x3FFFF;
constexpr size_t kMaxReadings = 8;
constexpr size_t kRecordHead = 5;  // code point and reading count
// The largest region the kit reads: above what the bounds allow
// (12 + 4096 * 33 + 131072 * 21 bytes); limits.tsv holds both sides to it.
constexpr int64_t kMaxRegionBytes = 4 << 20;

struct Record {
  uint32_t code = 0;
  std::vector<std::string> readings;
  int64_t offset = 0;  // in the table (decode), or the source line (build)
};

// The records must already obey the rules, in table order (the builder
// checks and sorts them first); syllables are numbered as they first occur.
inline std::vector<unsigned char> Encode(const std::vector<Record>& records) {
  std::map<std::string, int> index;
  std::vector<const std::string*> syllables;
  for (const Record& r : records) {
    for (const std::string& s : r.readings) {
      if (index.emplace(s, static_cast<int>(syllables.size())).second) syllables.push_back(&s);
    }
  }
  std::vector<unsigned char> out(kMagic, kMagic + 4);
  AppendFixed16LE(&out, static_cast<int16_t>(kVersion));
  AppendFixed16LE(&out, static_cast<int16_t>(syllables.size()));
  AppendFixed32LE(&out, static_cast<int32_t>(records.size()));
  for (const std::string* s : syllables) AppendText8(&out, *s);
  for (const Record& r : records) {
    AppendFixed32LE(&out, static_cast<int32_t>(r.code));
    out.push_back(static_cast<unsigned char>(r.readings.size()));
    for (const std::string& s : r.readings) AppendFixed16LE(&out, static_cast<int16_t>(index.at(s)));
  }
  return out;
}

}  // namespace cd::readingsformat

#endif  // TOOLS_FORMAT_READINGSFORMAT_H_
