// The service-number table (manifest kind "services"): China's national
// service numbers with the names a caller ID shows for them (110 报警, 10086
// 中国移动, 95588 中国工商银行), read by the Java kit. Integers
// little-endian (common/Coding.h).
//
//   header   0  4  magic "CDSV"
//            4  2  layout version, 1
//            6  2  record count N, 1..4096
//   record   0  1  D, number length, 3..6
//            1  D  the number: ASCII digits, the first 1 to 9
//          1+D  1  M, name length in bytes, 1..64, then M bytes: strict
//                  UTF-8, no control or invisible character, no white space
//                  at either end
//                1  R, reference length in bytes, 1..255, then R bytes:
//                  strict UTF-8 without control characters; the public
//                  assignment the number rests on
//
// Records lie back to back after the header, ascending by the number's
// bytes, each number once; nothing after the last. A layout version above
// kVersion is a newer tool's: readers skip the table.
// Threads: constants and pure functions; any thread at any time.
#ifndef TOOLS_FORMAT_SERVICESFORMAT_H_
#define TOOLS_FORMAT_SERVICESFORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Coding.h"
#include "Text8.h"

namespace cd::servicesformat {

constexpr unsigned char kMagic[4] = {'C', 'D', 'S', 'V'};
constexpr int kVersion = 1;
constexpr size_t kVersionAt = 4;
constexpr size_t kCountAt = 6;
constexpr size_t kHeaderSize = 8;
constexpr int kMaxRecords = 4096;
// Shorter than any local number (7 digits): a service number never reads as one.
constexpr size_t kMinDigits = 3;
constexpr size_t kMaxDigits = 6;
constexpr size_t kMaxNameBytes = 64;
constexpr size_t kMaxReferenceBytes = 255;

struct Record {
  std::string number;
  std::string name;
  std::string reference;
  int64_t offset = 0;  // in the table (decode), or the source line (build)
};

// The records must already obey the rules, in table order (the builder
// checks and sorts them first).
inline std::vector<unsigned char> Encode(const std::vector<Record>& records) {
  std::vector<unsigned char> out(kMagic, kMagic + 4);
  AppendFixed16LE(&out, static_cast<int16_t>(kVersion));
  AppendFixed16LE(&out, static_cast<int16_t>(records.size()));
  for (const Record& r : records) {
    AppendText8(&out, r.number);
    AppendText8(&out, r.name);
    AppendText8(&out, r.reference);
  }
  return out;
}

}  // namespace cd::servicesformat

#endif  // TOOLS_FORMAT_SERVICESFORMAT_H_
