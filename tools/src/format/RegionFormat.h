// The region table (manifest kind "region"): the regions of the world's
// country codes, read by the Java kit (its Regions decodes the same layout).
// All integers little-endian (common/Coding.h).
//
//   header   0  4  magic "CDRG"
//            4  2  version, 1
//            6  2  record count, 1..4096
//   record   0  2  country code, 1..999
//            2  1  L, leading digit count, 0..8 (0: the code's main region)
//            3  2  region: two ASCII letters A-Z, or two zero bytes for none
//            5  1  B, name length in bytes, 0..192
//            6  L  leading digits, ASCII '0'..'9'
//          6+L  B  name, UTF-8 without control characters
//
// Records lie back to back behind the header, nothing after the last;
// ascending by country code, then leading digits (as text), the main record
// of each code first; no country code begins with another. The reader
// refuses a table that breaks any rule whole. A layout version above
// kVersion is a newer tool's: readers skip the table.
// Threads: constants and pure functions; any thread at any time.
#ifndef TOOLS_FORMAT_REGIONFORMAT_H_
#define TOOLS_FORMAT_REGIONFORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Coding.h"

namespace cd {
namespace regionformat {

constexpr unsigned char kMagic[4] = {'C', 'D', 'R', 'G'};
constexpr int kVersion = 1;
constexpr size_t kHeaderSize = 8;
constexpr size_t kRecordSize = 6;  // before its leading digits and name
constexpr int kMaxRecords = 4096;
constexpr int kMaxCountryCode = 999;
constexpr size_t kMaxLeading = 8;
constexpr size_t kMaxName = 192;

struct Record {
  int countryCode = 0;
  std::string leading;  // "" for the main region
  std::string region;   // "" for none
  std::string name;     // UTF-8, "" for none
  int64_t offset = 0;   // in the table (decode)
};

// The records must already obey the rules (the builder checks them first).
inline std::vector<unsigned char> Encode(const std::vector<Record>& records) {
  std::vector<unsigned char> out(kMagic, kMagic + 4);
  AppendFixed16LE(&out, static_cast<int16_t>(kVersion));
  AppendFixed16LE(&out, static_cast<int16_t>(records.size()));
  for (const Record& r : records) {
    AppendFixed16LE(&out, static_cast<int16_t>(r.countryCode));
    out.push_back(static_cast<unsigned char>(r.leading.size()));
    out.push_back(r.region.empty() ? 0 : static_cast<unsigned char>(r.region[0]));
    out.push_back(r.region.empty() ? 0 : static_cast<unsigned char>(r.region[1]));
    out.push_back(static_cast<unsigned char>(r.name.size()));
    out.insert(out.end(), r.leading.begin(), r.leading.end());
    out.insert(out.end(), r.name.begin(), r.name.end());
  }
  return out;
}

inline int Decode16(const unsigned char* p) { return static_cast<uint16_t>(DecodeFixed16LE(p)); }

}  // namespace regionformat
}  // namespace cd

#endif  // TOOLS_FORMAT_REGIONFORMAT_H_
