/*
 * Turns a readings source into the binary table, and checks or prints such a table. Building makes
 * one record of each parsed line, throws SourceError at the first broken rule, then sorts by code
 * and hands the records to Encode. Checking walks the bytes once, through header, syllable list
 * and character records, and puts its findings in the Report. Both sides judge a syllable with
 * SyllableFault, so they share one rule for it. A record's offset holds a source line while
 * building and a byte position while checking.
 */
#include "Readings.h"

#include <algorithm>
#include <set>

#include "Errors.h"
#include "Text.h"
#include "Text8.h"
#include "Tsv.h"

namespace cd {

namespace rf = readingsformat;

namespace {

// Returns why a syllable breaks the rules, or an empty string when it passes. The size is tested
// first, so an empty or overlong text is never decoded.
std::string SyllableFault(const std::string& s) {
  if (s.empty() || s.size() > rf::kMaxSyllableBytes) {
    return "a syllable of " + std::to_string(s.size()) + " bytes (1 to " + std::to_string(rf::kMaxSyllableBytes) + ")";
  }
  std::vector<uint32_t> cps;
  if (!Utf8CodePoints(s, &cps)) return "a syllable is not UTF-8";
  // The cast matters where plain char is signed: the bytes of a multi-byte character, such as C4
  // 81 for U+0101, would be negative and count as below 0x21.
  for (char c : s) {
    if (static_cast<unsigned char>(c) < 0x21) return "the syllable " + ShownText(s) + " holds white space or a control character";
  }
  return "";
}

// "U+2B5AC" -> 0x2B5AC, or -1.
int64_t ParseCodeName(const std::string& field) {
  // At most 8 characters leave at most 6 hex digits, so v stays within 0xFFFFFF and cannot
  // overflow. Lower-case digits are refused.
  if (field.size() < 3 || field.size() > 8 || field.compare(0, 2, "U+") != 0) return -1;
  int64_t v = 0;
  for (size_t i = 2; i < field.size(); ++i) {
    const char c = field[i];
    int d = 0;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return -1;
    }
    // For U+2B5AC, v goes 2, 43, 693, 11098, 177580, which is 0x2B5AC.
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

Bytes BuildReadings(const std::string& path) { return BuildReadingsSource(path, ReadWholeFile(path)); }

Bytes BuildReadingsSource(const std::string& path, const std::string& content) {
  std::vector<rf::Record> records;
  std::set<std::string> syllables;
  for (const TsvLine& line : ParseTsv(path, content, SIZE_MAX)) {
    rf::Record r;
    r.offset = line.number;
    const int64_t code = ParseCodeName(line.fields[0]);
    // A malformed name arrives as -1, below the first code, so one test covers bad spelling and a
    // code out of range. It has to precede the narrowing to 32 bits, where -1 would become a large
    // positive number.
    if (code < rf::kFirstCode || code > rf::kLastCode) {
      throw SourceError(path, line.number, "expected a code U+20000..U+3FFFF (upper-case hex), found " +
                                               ShownText(line.fields[0]));
    }
    r.code = static_cast<uint32_t>(code);
    if (line.fields.size() < 2) throw SourceError(path, line.number, CodeName(code) + " has no reading");
    if (line.fields.size() - 1 > rf::kMaxReadings) {
      throw SourceError(path, line.number, CodeName(code) + " has " + std::to_string(line.fields.size() - 1) +
                                               " readings (at most " + std::to_string(rf::kMaxReadings) + ")");
    }
    // Field 0 is the code, so readings start at 1. They are kept in source order, because the
    // position says which is more common.
    for (size_t i = 1; i < line.fields.size(); ++i) {
      const std::string& s = line.fields[i];
      const std::string fault = SyllableFault(s);
      if (!fault.empty()) throw SourceError(path, line.number, CodeName(code) + ": " + fault);
      if (std::find(r.readings.begin(), r.readings.end(), s) != r.readings.end()) {
        throw SourceError(path, line.number, CodeName(code) + " has the reading " + s + " twice");
      }
      r.readings.push_back(s);
      syllables.insert(s);
    }
    records.push_back(std::move(r));
  }
  if (records.empty()) throw SourceError(path, 0, "no characters");
  // Counted over the whole source: a syllable shared by many characters counts once.
  if (syllables.size() > static_cast<size_t>(rf::kMaxSyllables)) {
    throw SourceError(path, 0, std::to_string(syllables.size()) + " distinct syllables (at most " +
                                   std::to_string(rf::kMaxSyllables) + ")");
  }
  // CheckReadings demands strictly ascending codes, while source lines may come in any order.
  // Sorting also puts equal codes side by side, so comparing neighbours is enough to find a
  // duplicate.
  std::stable_sort(records.begin(), records.end(), [](const rf::Record& a, const rf::Record& b) { return a.code < b.code; });
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i].code == records[i - 1].code) {
      const auto [first, second] = std::minmax(records[i - 1].offset, records[i].offset);
      throw SourceError(path, static_cast<int>(second),
                        "duplicate key: " + CodeName(records[i].code) + " is already given on line " + std::to_string(first));
    }
  }
  return rf::Encode(records);
}

// Damage that leaves the rest unreadable (a bad header or count, a syllable or record past the
// end) ends the walk; other breaches are reported and the walk goes on. Records are appended to
// `out`, which keeps those read before an early end.
void CheckReadings(const Bytes& b, Report* report, std::vector<rf::Record>* out) {
  report->summary = "readings table";
  if (!KnownHeader("readings", "a readings table", b, rf::kMagic, rf::kVersion, report)) return;
  if (b.size() < rf::kHeaderSize) {
    report->Error("readings-short-header", 0, std::to_string(b.size()) + " bytes: no 12-byte header");
    return;
  }
  const int syllableCount = static_cast<uint16_t>(DecodeFixed16LE(&b[rf::kSyllableCountAt]));
  const int64_t count = static_cast<uint32_t>(DecodeFixed32LE(&b[rf::kCountAt]));
  if (syllableCount < 1 || syllableCount > rf::kMaxSyllables) {
    report->Error("readings-syllable-count", rf::kSyllableCountAt,
                  "syllable count " + std::to_string(syllableCount) + " outside 1.." + std::to_string(rf::kMaxSyllables));
    return;
  }
  if (count < 1 || count > rf::kMaxChars) {
    report->Error("readings-count", rf::kCountAt,
                  "character count " + std::to_string(count) + " outside 1.." + std::to_string(rf::kMaxChars));
    return;
  }
  size_t at = rf::kHeaderSize;
  std::vector<std::string> syllables;
  syllables.reserve(static_cast<size_t>(syllableCount));
  std::set<std::string> seen;
  Text8Reader in(b, at);
  for (int i = 0; i < syllableCount; ++i) {
    // Taken before the read, so that a message points at the start of the syllable.
    const auto where = static_cast<int64_t>(in.at());
    std::string s;
    if (!in.Next(&s)) {
      report->Error("readings-truncated", where, "syllable " + std::to_string(i) + " runs past the end");
      return;
    }
    const std::string fault = SyllableFault(s);
    if (!fault.empty()) report->Error("readings-syllable", where, "syllable " + std::to_string(i) + ": " + fault);
    if (!seen.insert(s).second) {
      report->Error("readings-syllable", where, "syllable " + std::to_string(i) + " repeats " + ShownText(s));
    }
    // Faulty and repeated syllables are kept too, so that positions here stay equal to the indexes
    // the records use.
    syllables.push_back(std::move(s));
  }
  at = in.at();
  uint32_t previous = 0;
  int64_t read = 0;
  for (; read < count; ++read) {
    rf::Record r;
    r.offset = static_cast<int64_t>(at);
    const std::string which = "character " + std::to_string(read) + ": ";
    // The head must be known to fit before its count byte at +4 is read and before the second
    // subtraction, which would otherwise wrap around. A count of 3 then needs 6 more bytes, two
    // for each index.
    if (b.size() - at < rf::kRecordHead || b.size() - at - rf::kRecordHead < size_t{2} * b[at + 4]) {
      report->Error("readings-truncated", r.offset, which + "runs past the end of the table");
      return;
    }
    r.code = static_cast<uint32_t>(DecodeFixed32LE(&b[at]));
    const size_t readings = b[at + 4];
    if (r.code < rf::kFirstCode || r.code > rf::kLastCode) {
      report->Error("readings-code", r.offset, which + CodeName(r.code) + " outside U+20000..U+3FFFF");
    } else if (read > 0 && r.code <= previous) {
      report->Error(r.code == previous ? "readings-duplicate" : "readings-unsorted", r.offset,
                    which + CodeName(r.code) + (r.code == previous ? " repeats the character before it" : " comes after " + CodeName(previous)) +
                        ": characters must ascend, each once");
    }
    // Set even after an order error, so each character is compared with the one stored just before
    // it: in 20000, 20005, 20003, 20004 only 20003 is reported.
    previous = r.code;
    // A count out of range does not stop the walk: the bytes it claims were found present above,
    // and stepping over them leads to the next record.
    if (readings < 1 || readings > rf::kMaxReadings) {
      report->Error("readings-reading-count", r.offset + 4,
                    which + std::to_string(readings) + " readings (1 to " + std::to_string(rf::kMaxReadings) + ")");
    }
    at += rf::kRecordHead;
    std::set<size_t> distinct;
    for (size_t k = 0; k < readings; ++k, at += 2) {
      const size_t index = static_cast<uint16_t>(DecodeFixed16LE(&b[at]));
      if (index >= syllables.size()) {
        report->Error("readings-syllable-index", static_cast<int64_t>(at),
                      which + "syllable " + std::to_string(index) + " of " + std::to_string(syllableCount));
        // The loop header still moves `at` on by 2. The record simply ends up with fewer readings
        // than are stored.
        continue;
      }
      if (!distinct.insert(index).second) {
        report->Error("readings-syllable-index", static_cast<int64_t>(at), which + "the reading " + syllables[index] + " twice");
      }
      r.readings.push_back(syllables[index]);
    }
    if (out != nullptr) out->push_back(std::move(r));
  }
  // Replaces the short summary set at the start, which remains when the walk ends early.
  report->summary = "readings table, " + std::to_string(read) + " character" + (read == 1 ? "" : "s") + ", " +
                    std::to_string(syllableCount) + " syllable" + (syllableCount == 1 ? "" : "s");
  if (at < b.size()) {
    report->Error("readings-leftover", static_cast<int64_t>(at), std::to_string(b.size() - at) + " bytes after the last character");
  }
}

// Prints the records that decode, in stored order, even when the check finds errors; the caller
// has to look at the report to know.
std::string DumpReadings(const Bytes& region, Report* report) {
  std::vector<rf::Record> records;
  CheckReadings(region, report, &records);
  std::string out;
  for (const rf::Record& r : records) {
    out += CodeName(r.code);
    for (const std::string& s : r.readings) out += "\t" + s;
    out += "\n";
  }
  return out;
}

}  // namespace cd
