// The version table (manifest kind "version"): one line naming when and from
// which sources the data was made, read by the Java kit
// (ContactData.dataVersion). Integers little-endian (common/Coding.h).
//
//   header   0  4  magic "CDVN"
//            4  2  layout version, 1
//            6  2  text length L in bytes, 1..255
//            8  L  the text: strict UTF-8, no control character (none below
//                  U+0020, none in U+007F..U+009F), no space at either end
//
// Nothing after the text. A layout version above kVersion is a newer
// tool's: readers skip the table.
// Threads: constants and pure functions; any thread at any time.
#ifndef TOOLS_FORMAT_VERSIONFORMAT_H_
#define TOOLS_FORMAT_VERSIONFORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Coding.h"

namespace cd {
namespace versionformat {

constexpr unsigned char kMagic[4] = {'C', 'D', 'V', 'N'};
constexpr int kVersion = 1;
constexpr size_t kVersionAt = 4;
constexpr size_t kLengthAt = 6;
constexpr size_t kHeaderSize = 8;
constexpr size_t kMaxText = 255;

// The text must already obey the rules (the builder checks it first).
inline std::vector<unsigned char> Encode(const std::string& text) {
  std::vector<unsigned char> out(kMagic, kMagic + 4);
  AppendFixed16LE(&out, static_cast<int16_t>(kVersion));
  AppendFixed16LE(&out, static_cast<int16_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

}  // namespace versionformat
}  // namespace cd

#endif  // TOOLS_FORMAT_VERSIONFORMAT_H_
