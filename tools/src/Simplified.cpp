/*
 * Builds, checks and dumps a table of pairs that map one code point to another. Building and
 * checking keep the same rules: both codes in range, the two different, keys strictly ascending,
 * and no target that is itself a key, so that one lookup gives the final form. Building throws at
 * the first breach; checking reports breaches and stops early only when the header, the count or
 * the size rules out reading the records. Dumping writes the pairs that the check decoded.
 */
#include "Simplified.h"

#include <algorithm>
#include <set>

#include "Errors.h"
#include "Text.h"
#include "Tsv.h"

namespace cd {

namespace sv = simplifiedformat;

namespace {

// A surrogate is no character: no source could hold it.
bool InRange(uint32_t c) { return c >= sv::kFirstCode && c <= sv::kLastCode && (c < 0xD800 || c > 0xDFFF); }

// The one code point of a source field, or false.
bool OneCharacter(const std::string& s, uint32_t* c) {
  // Counts code points, not what a reader sees as one character: an ideograph followed by a
  // variation selector is two and is refused. `c` is written only on success.
  std::vector<uint32_t> cps;
  if (!Utf8CodePoints(s, &cps) || cps.size() != 1) return false;
  *c = cps[0];
  return true;
}

}  // namespace

Bytes BuildSimplified(const std::string& path) { return BuildSimplifiedSource(path, ReadWholeFile(path)); }

Bytes BuildSimplifiedSource(const std::string& path, const std::string& content) {
  std::vector<sv::Record> records;
  for (const TsvLine& line : ParseTsv(path, content, 2)) {
    sv::Record r;
    // While building, offset holds the source line, which the messages after the sort still need;
    // in CheckSimplified it is a byte offset.
    r.offset = line.number;
    // The number of fields is tested first, so that fields[0] and fields[1] exist when they are
    // read.
    if (line.fields.size() != 2 || !OneCharacter(line.fields[0], &r.traditional) ||
        !OneCharacter(line.fields[1], &r.simplified)) {
      throw SourceError(path, line.number, "expected traditional<TAB>simplified, one character each");
    }
    if (!InRange(r.traditional) || !InRange(r.simplified)) {
      throw SourceError(path, line.number, CodeName(r.traditional) + " or " + CodeName(r.simplified) +
                                               " outside U+3400..U+3FFFF");
    }
    // The chain test below would also catch this pair, but its message would speak of a second
    // fold.
    if (r.traditional == r.simplified) throw SourceError(path, line.number, line.fields[0] + " folds to itself");
    records.push_back(r);
  }
  if (records.empty()) throw SourceError(path, 0, "no characters");
  if (records.size() > static_cast<size_t>(sv::kMaxRecords)) {
    throw SourceError(path, 0, std::to_string(records.size()) + " characters (at most " + std::to_string(sv::kMaxRecords) + ")");
  }
  // Sorting brings equal keys side by side, so the loop below finds duplicates by comparing
  // neighbours.
  std::stable_sort(records.begin(), records.end(),
                   [](const sv::Record& a, const sv::Record& b) { return a.traditional < b.traditional; });
  std::set<uint32_t> traditional;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i > 0 && records[i].traditional == records[i - 1].traditional) {
      const auto [first, second] = std::minmax(records[i - 1].offset, records[i].offset);
      throw SourceError(path, static_cast<int>(second), "duplicate key: " + CodeName(records[i].traditional) +
                                                            " is already given on line " + std::to_string(first));
    }
    traditional.insert(records[i].traditional);
  }
  // Needs the complete set of keys, since a target may be a key that sorts before or after its own
  // record. With A to B and B to C, the line of A is refused; it has to give C directly.
  for (const sv::Record& r : records) {
    if (traditional.count(r.simplified) != 0) {
      std::string s;
      AppendUtf8(&s, r.simplified);
      throw SourceError(path, static_cast<int>(r.offset), "folds to " + s + ", which folds again: give the last form");
    }
  }
  return sv::Encode(records);
}

void CheckSimplified(const Bytes& b, Report* report, std::vector<sv::Record>* out) {
  report->summary = "simplified table";
  if (!KnownHeader("simplified", "a simplified table", b, sv::kMagic, sv::kVersion, report)) return;
  const int count = static_cast<uint16_t>(DecodeFixed16LE(&b[sv::kCountAt]));
  if (count < 1) {
    report->Error("simplified-count", sv::kCountAt, "no record");
    return;
  }
  // Records have a fixed size, so this one comparison keeps the reads in the loop below inside the
  // table.
  const size_t want = sv::kHeaderSize + static_cast<size_t>(count) * sv::kRecordSize;
  if (b.size() < want) {
    report->Error("simplified-truncated", static_cast<int64_t>(b.size()),
                  std::to_string(count) + " records need " + std::to_string(want) + " bytes; the table has " +
                      std::to_string(b.size()));
    return;
  }
  std::vector<sv::Record> records;
  std::set<uint32_t> traditional;
  // The position of a record does not depend on what the others hold, so a bad record never ends
  // this loop.
  for (int i = 0; i < count; ++i) {
    const size_t at = sv::kHeaderSize + static_cast<size_t>(i) * sv::kRecordSize;
    sv::Record r;
    r.offset = static_cast<int64_t>(at);
    r.traditional = static_cast<uint32_t>(DecodeFixed32LE(&b[at]));
    r.simplified = static_cast<uint32_t>(DecodeFixed32LE(&b[at + 4]));
    const std::string which = "record " + std::to_string(i) + ": ";
    if (!InRange(r.traditional) || !InRange(r.simplified) || r.traditional == r.simplified) {
      report->Error("simplified-code", r.offset, which + CodeName(r.traditional) + " to " + CodeName(r.simplified) +
                                                     ": two different code points of U+3400..U+3FFFF");
    }
    // The comparison is with the record just before, even if that one was itself out of order.
    if (!records.empty() && r.traditional <= records.back().traditional) {
      const bool same = r.traditional == records.back().traditional;
      report->Error(same ? "simplified-duplicate" : "simplified-unsorted", r.offset,
                    which + CodeName(r.traditional) + (same ? " repeats the one before it" : " comes after " + CodeName(records.back().traditional)) +
                        ": traditional forms must ascend, each once");
    }
    // A faulty record is entered as well, so the chain test below and the caller see all that was
    // decoded.
    traditional.insert(r.traditional);
    records.push_back(r);
  }
  // A second pass, because a target may be the key of a later record. The finding points 4 bytes
  // into the record, at the simplified code. A record that maps a code to itself is reported here
  // too, besides its "simplified-code" error.
  for (const sv::Record& r : records) {
    if (traditional.count(r.simplified) != 0) {
      report->Error("simplified-chain", r.offset + 4, CodeName(r.traditional) + " folds to " + CodeName(r.simplified) +
                                                          ", which the table folds again");
    }
  }
  if (b.size() > want) {
    report->Error("simplified-leftover", static_cast<int64_t>(want), std::to_string(b.size() - want) + " bytes after the last record");
  }
  report->summary = "simplified table, " + std::to_string(count) + " character" + (count == 1 ? "" : "s");
  // Replaces what `out` held. The early returns above leave it untouched.
  if (out != nullptr) *out = std::move(records);
}

// Records with faults are written too, and the errors show only in the report. When the check
// stops early the text is empty.
std::string DumpSimplified(const Bytes& region, Report* report) {
  std::vector<sv::Record> records;
  CheckSimplified(region, report, &records);
  std::string out;
  for (const sv::Record& r : records) {
    AppendUtf8(&out, r.traditional);
    out += '\t';
    AppendUtf8(&out, r.simplified);
    out += '\n';
  }
  return out;
}

}  // namespace cd
