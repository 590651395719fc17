// The pinyin dictionary: source, layout, check and dump.
// Source, one line per character, in any order (canonical: ascending):
//   U+XXXX<TAB>reading<TAB>reading...
// readings in presentation order, most common first. The builder chooses the
// base code, cuts the codes into sections and stores each character's
// readings so that the reader, which presents stored a, b, c, d as
// a, d, c, b, presents them in source order: the first, then the rest
// reversed.
#ifndef TOOLS_PINYINFORMAT_H_
#define TOOLS_PINYINFORMAT_H_

#include <string>
#include <vector>

#include "Report.h"
#include "Files.h"

namespace cd {

struct PinyinEntry {
  int32_t code = 0;
  std::vector<std::string> readings;  // presentation order, modified UTF-8
  int line = 0;
};

struct PinyinLayout {
  // A run of more than this many codes without readings starts a new
  // section (each missing code inside a section costs a 3-byte entry with
  // reading count 0; a new section costs a 20-byte index entry and a 6-byte
  // section header).
  int maxGap = 8;
  // A section is not grown beyond this many bytes of data (section header
  // included) unless one character alone needs more. 10240 is the reader's
  // first scratch allocation, so no section read makes it grow.
  int maxSectionBytes = 10240;
};

std::vector<PinyinEntry> ParsePinyinSource(const std::string& path, const std::string& content);
Bytes EncodePinyin(std::vector<PinyinEntry> entries, const PinyinLayout& layout);
Bytes BuildPinyin(const std::string& path, const PinyinLayout& layout);

// Checks a dictionary region; with `presented`, also what the reader answers,
// code by code (ascending): for lookups in ascending code order on a stream
// that holds the region alone. A character stored with reading count 0 comes
// with no readings (Java: one null element).
void CheckPinyin(const Bytes& region, Report* report, std::vector<PinyinEntry>* presented);
std::string DumpPinyin(const Bytes& region, Report* report);

std::string PinyinSourceLine(const PinyinEntry& e);  // without the LF, readings as UTF-8

}  // namespace cd

#endif  // TOOLS_PINYINFORMAT_H_
