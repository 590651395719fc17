// The simplified table (manifest kind "simplified"): each traditional form
// of a Chinese character with its simplified form, which the kit folds a
// name's characters to for the surname and word lookups only (單 shàn as 单,
// 廈門 as 厦门); read by the Java kit. Integers little-endian
// (common/Coding.h).
//
//   header   0  4  magic "CDTS"
//            4  2  layout version, 1
//            6  2  record count N, 1..65535
//   record   0  4  the traditional form's code point, U+3400..U+3FFFF but
//                  no surrogate (U+D800..U+DFFF)
//            4  4  its simplified form's code point, of the same range, not
//                  the same, and no traditional form of the table (one fold
//                  is the last)
//
// Records ascend by the traditional form, each once; nothing after the last.
// A layout version above kVersion is a newer tool's: readers skip the table.
// Threads: constants and pure functions; any thread at any time.
#ifndef TOOLS_FORMAT_SIMPLIFIEDFORMAT_H_
#define TOOLS_FORMAT_SIMPLIFIEDFORMAT_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Coding.h"

namespace cd::simplifiedformat {

constexpr unsigned char kMagic[4] = {'C', 'D', 'T', 'S'};
constexpr int kVersion = 1;
constexpr size_t kVersionAt = 4;
constexpr size_t kCountAt = 6;
constexpr size_t kHeaderSize = 8;
constexpr int kMaxRecords = 65535;
constexpr size_t kRecordSize = 8;
constexpr uint32_t kFirstCode = 0x3400;
constexpr uint32_t kLastCode = 0x3FFFF;

struct Record {
  uint32_t traditional = 0;
  uint32_t simplified = 0;
  int64_t offset = 0;  // in the table (decode), or the source line (build)
};

// The records must already obey the rules, in table order (the builder
// checks and sorts them first).
inline std::vector<unsigned char> Encode(const std::vector<Record>& records) {
  std::vector<unsigned char> out(kMagic, kMagic + 4);
  AppendFixed16LE(&out, static_cast<int16_t>(kVersion));
  AppendFixed16LE(&out, static_cast<int16_t>(records.size()));
  for (const Record& r : records) {
    AppendFixed32LE(&out, static_cast<int32_t>(r.traditional));
    AppendFixed32LE(&out, static_cast<int32_t>(r.simplified));
  }
  return out;
}

}  // namespace cd::simplifiedformat

#endif  // TOOLS_FORMAT_SIMPLIFIEDFORMAT_H_
