// Haoduan (number-segment) tables, laid out as numlocation/TableFormat.h
// says. Source, one line per segment or run of segments:
//   segment<TAB>citycode<TAB>cardcode<TAB>flag
//   first-last<TAB>citycode<TAB>cardcode<TAB>flag
// segment 0..9999 (the 4th to 7th digits), citycode 0..1023, cardcode 0..255,
// flag 0..255 (only zero or non-zero matters; canonical data writes 0 or 1).
// Canonical form (what dump writes): segments as four digits, ascending,
// each maximal run of consecutive segments with equal fields as one range.
#ifndef TOOLS_HAODUAN_H_
#define TOOLS_HAODUAN_H_

#include <string>
#include <vector>

#include "Report.h"
#include "Files.h"

namespace cd {

struct HaoduanRecord {
  int segment = 0;  // 0..16383 as stored
  int city = 0;     // 10 bits
  int card = 0;     // byte 4
  int flag = 0;     // byte 3
  int64_t offset = 0;  // in the region (check)
};

std::vector<HaoduanRecord> ParseHaoduanSource(const std::string& path, const std::string& content);
Bytes EncodeHaoduan(const std::vector<HaoduanRecord>& records);
Bytes BuildHaoduan(const std::string& path);
void EncodeHaoduanRecord(const HaoduanRecord& r, unsigned char* out);
HaoduanRecord DecodeHaoduanRecord(const unsigned char* in);

void CheckHaoduan(const Bytes& region, Report* report, std::vector<HaoduanRecord>* records);
std::string DumpHaoduan(const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_HAODUAN_H_
