// The surname table (manifest kind "surnames"): the readings a name takes
// when it starts with a surname, read by the Java kit. Integers
// little-endian (common/Coding.h).
//
//   header   0  4  magic "CDSN"
//            4  2  layout version, 1
//            6  2  record count N, 1..4096
//   record   0  1  S, surname length in bytes, 1..64
//            1  S  surname: strict UTF-8, 1..4 code points, none below
//                  U+0021, no control or invisible character
//          1+S  1  A, reading count, 1..8 (the first is what names are
//                  shown, sorted and indexed by; search takes all)
//                  A readings, each: per code point of the surname a u8
//                  length 1..32 and that many bytes, one tone-marked
//                  syllable, strict UTF-8, no byte below 0x21
//                1  R, reference length in bytes, 0..255, then R bytes:
//                  strict UTF-8 without control characters
//
// Records lie back to back after the header, ascending by the surname's
// bytes, each surname once; nothing after the last. A layout version above
// kVersion is a newer tool's: readers skip the table.
// Threads: constants and pure functions; any thread at any time.
#ifndef TOOLS_FORMAT_SURNAMESFORMAT_H_
#define TOOLS_FORMAT_SURNAMESFORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Coding.h"
#include "Text8.h"

namespace cd::surnamesformat {

constexpr unsigned char kMagic[4] = {'C', 'D', 'S', 'N'};
constexpr int kVersion = 1;
constexpr size_t kVersionAt = 4;
constexpr size_t kCountAt = 6;
constexpr size_t kHeaderSize = 8;
constexpr int kMaxRecords = 4096;
constexpr size_t kMaxSurnameBytes = 64;
constexpr size_t kMaxSurnameChars = 4;
constexpr size_t kMaxReadings = 8;
constexpr size_t kMaxSyllableBytes = 32;
constexpr size_t kMaxReferenceBytes = 255;

struct Record {
  std::string surname;
  std::vector<std::vector<std::string>> readings;  // each one syllable per code point
  std::string reference;
  int64_t offset = 0;  // in the table (decode)
};

// The records must already obey the rules, in table order (the builder
// checks and sorts them first).
inline std::vector<unsigned char> Encode(const std::vector<Record>& records) {
  std::vector<unsigned char> out(kMagic, kMagic + 4);
  AppendFixed16LE(&out, static_cast<int16_t>(kVersion));
  AppendFixed16LE(&out, static_cast<int16_t>(records.size()));
  for (const Record& r : records) {
    AppendText8(&out, r.surname);
    out.push_back(static_cast<unsigned char>(r.readings.size()));
    for (const std::vector<std::string>& reading : r.readings) {
      for (const std::string& syllable : reading) AppendText8(&out, syllable);
    }
    AppendText8(&out, r.reference);
  }
  return out;
}

}  // namespace cd

#endif  // TOOLS_FORMAT_SURNAMESFORMAT_H_
