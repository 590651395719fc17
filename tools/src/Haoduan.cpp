/*
 * Parses, encodes, checks and dumps a table of fixed-size records that is searched by bisection
 * over ascending segments. ParseHaoduanSource expands ranges into one record per segment, refuses
 * duplicates and sorts, and EncodeHaoduan relies on that order. CheckHaoduan decodes a region
 * record by record, reporting breaches without stopping, and DumpHaoduan folds the decoded records
 * back into ranges.
 */
#include "Haoduan.h"

#include <algorithm>
#include <cstdio>

#include "Files.h"
#include "TableFormat.h"
#include "Tsv.h"

namespace cd {

namespace {

constexpr size_t kRecordSize = tableformat::kRecordSize;
using tableformat::kMaxSegment;

// Pads to four digits, so 7 becomes 0007. A larger number, which a damaged table may hold, keeps
// all its digits, and the buffer has room for any 32-bit int.
std::string Segment4(int segment) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%04d", segment);
  return buf;
}

// Compares what the records of one range share; segment and offset are left out because they
// differ from record to record.
bool SameFields(const HaoduanRecord& a, const HaoduanRecord& b) {
  return a.city == b.city && a.card == b.card && a.flag == b.flag;
}

}  // namespace

void EncodeHaoduanRecord(const HaoduanRecord& r, unsigned char* out) {
  tableformat::EncodeRecord(r.segment, r.city, r.flag, r.card, out);
}

// The offset is not part of the stored bytes, so CheckHaoduan sets it afterwards.
HaoduanRecord DecodeHaoduanRecord(const unsigned char* in) {
  HaoduanRecord r;
  r.segment = tableformat::SegmentOf(in);
  r.city = tableformat::CityCodeOf(in);
  r.flag = in[tableformat::kFlagByte];
  r.card = in[tableformat::kCardtypeByte];
  return r;
}

std::vector<HaoduanRecord> ParseHaoduanSource(const std::string& path, const std::string& content) {
  // The source line that gave each segment, with 0 for none yet. The extra slot makes kMaxSegment
  // itself a valid index.
  std::vector<int> lineOf(kMaxSegment + 1, 0);
  std::vector<HaoduanRecord> records;
  for (const TsvLine& line : ParseTsv(path, content, 4)) {
    if (line.fields.size() != 4) {
      throw SourceError(path, line.number, "expected segment<TAB>citycode<TAB>cardcode<TAB>flag");
    }
    const std::string& seg = line.fields[0];
    // The search starts at the second character, so "-5" is not split but goes whole to
    // ParseDecimal. In "0100-0199" the dash is at 4, giving 0100 and 0199.
    size_t dash = seg.find('-', 1);
    int first = 0;
    int last = 0;
    if (dash == std::string::npos) {
      first = last = static_cast<int>(ParseDecimal(path, line.number, seg, 0, kMaxSegment, "segment"));
    } else {
      first = static_cast<int>(ParseDecimal(path, line.number, seg.substr(0, dash), 0, kMaxSegment, "segment"));
      last = static_cast<int>(ParseDecimal(path, line.number, seg.substr(dash + 1), 0, kMaxSegment, "segment"));
      if (first > last) {
        throw SourceError(path, line.number, "the range " + seg + " ends before it starts");
      }
    }
    HaoduanRecord r;
    r.city = static_cast<int>(ParseDecimal(path, line.number, line.fields[1], 0, tableformat::kMaxCityCode, "city code"));
    r.card = static_cast<int>(ParseDecimal(path, line.number, line.fields[2], 0, 255, "card-type code"));
    r.flag = static_cast<int>(ParseDecimal(path, line.number, line.fields[3], 0, 255, "flag"));
    // Both ends were parsed within 0..kMaxSegment, so the index below is in range. A range
    // includes its last segment: 0100-0102 adds three records that share city, card and flag.
    for (int s = first; s <= last; ++s) {
      int& givenOn = lineOf[static_cast<size_t>(s)];
      // Overlapping ranges are caught here too: 0150 after a line with 0100-0199 is refused, and
      // the message names that earlier line.
      if (givenOn != 0) {
        throw SourceError(path, line.number,
                          "duplicate key: segment " + Segment4(s) + " is already given on line " +
                              std::to_string(givenOn));
      }
      givenOn = line.number;
      r.segment = s;
      records.push_back(r);
    }
  }
  // Rows may come in any order. Segments are unique by now, so the sort has only one possible
  // result.
  std::sort(records.begin(), records.end(),
            [](const HaoduanRecord& a, const HaoduanRecord& b) { return a.segment < b.segment; });
  return records;
}

// Writes the records in the order given and neither sorts nor checks them, so the caller must pass
// them ascending and without repeats. No records give an empty table.
Bytes EncodeHaoduan(const std::vector<HaoduanRecord>& records) {
  Bytes out(records.size() * kRecordSize);
  for (size_t i = 0; i < records.size(); ++i) EncodeHaoduanRecord(records[i], &out[i * kRecordSize]);
  return out;
}

Bytes BuildHaoduan(const std::string& path) { return EncodeHaoduan(ParseHaoduanSource(path, ReadWholeFile(path))); }

void CheckHaoduan(const Bytes& region, Report* report, std::vector<HaoduanRecord>* records) {
  const size_t count = region.size() / kRecordSize;
  const size_t leftover = region.size() % kRecordSize;
  if (region.empty()) {
    report->Warn("haoduan-empty", -1, "the table is empty: no number is found in it");
  }
  // -1 stands for no record yet, so the first one is not compared with anything.
  int prev = -1;
  for (size_t i = 0; i < count; ++i) {
    const int64_t off = static_cast<int64_t>(i * kRecordSize);
    HaoduanRecord r = DecodeHaoduanRecord(&region[i * kRecordSize]);
    r.offset = off;
    if (r.segment > kMaxSegment) {
      report->Error("haoduan-segment-range", off,
                    "record " + std::to_string(i) + " holds segment " + std::to_string(r.segment) +
                        ", above " + std::to_string(kMaxSegment) + ": no number's 4th to 7th digits reach it");
    }
    if (prev >= 0 && r.segment == prev) {
      report->Error("haoduan-duplicate", off,
                    "record " + std::to_string(i) + " repeats segment " + Segment4(r.segment) +
                        " of the record before it: each segment may occur once");
    } else if (prev >= 0 && r.segment < prev) {
      report->Error("haoduan-unsorted", off,
                    "record " + std::to_string(i) + " (segment " + Segment4(r.segment) +
                        ") comes after segment " + Segment4(prev) +
                        ": records must be sorted by ascending segment, or the bisection misses some");
    }
    // Follows each record, even one reported above, so every record is judged against its direct
    // neighbour: segments 5, 3, 4 give one finding, at 3.
    prev = r.segment;
    if (records != nullptr) records->push_back(r);
  }
  // The offset is that of the first byte behind the last whole record; the records before it have
  // been checked as usual.
  if (leftover != 0) {
    report->Error("haoduan-leftover", static_cast<int64_t>(count * kRecordSize),
                  std::to_string(leftover) + " byte(s) left over behind the last whole record: a table holds "
                  "whole " + std::to_string(kRecordSize) + "-byte records only");
  }
  report->summary = "haoduan table, " + std::to_string(count) + " record" + (count == 1 ? "" : "s");
}

std::string DumpHaoduan(const Bytes& region, Report* report) {
  std::vector<HaoduanRecord> records;
  CheckHaoduan(region, report, &records);
  std::string out;
  size_t i = 0;
  while (i < records.size()) {
    size_t j = i;
    while (j + 1 < records.size() && records[j + 1].segment == records[j].segment + 1 &&
           SameFields(records[j + 1], records[i])) {
      ++j;
    }
    out += Segment4(records[i].segment);
    if (j > i) out += "-" + Segment4(records[j].segment);
    // City, card and flag stand in the order that ParseHaoduanSource reads them.
    out += "\t" + std::to_string(records[i].city) + "\t" + std::to_string(records[i].card) + "\t" +
           std::to_string(records[i].flag) + "\n";
    i = j + 1;
  }
  return out;
}

}  // namespace cd
