/*
 * Builds, checks and dumps tables whose records are a fixed-size key, a text and a CR LF, with no
 * length field and no index. A KeyedFormat supplies the functions that differ by key, and the rest
 * is shared. Building turns source lines into entries and writes them in source order. Checking
 * steps through a region by the reader's own rules, so a stray line-end byte shifts the records
 * behind it just as it would in a lookup, and dumping prints the records found by that walk. Texts
 * are UTF-8 in the source and modified UTF-8 in the region.
 */
#include "Keyed.h"

#include <cstdio>
#include <map>

#include "Coding.h"
#include "Files.h"
#include "TableFormat.h"
#include "Text.h"
#include "Tsv.h"

namespace cd {

namespace {

using tableformat::kCR;
using tableformat::kLF;

// Stores the code as four bytes, lowest first: 10 becomes 0A 00 00 00.
Bytes AreaKey(int32_t code) {
  Bytes key;
  AppendFixed32LE(&key, code);
  return key;
}

// The bounds span the whole int32 range, so whatever number AreaKeySource prints for a stored key
// lies within them.
Bytes ParseAreaKey(const std::string& path, const TsvLine& line) {
  return AreaKey(static_cast<int32_t>(ParseDecimal(path, line.number, line.fields[0], INT32_MIN, INT32_MAX, "area code")));
}

std::string AreaKeySource(const Bytes& key) { return std::to_string(DecodeFixed32LE(key.data())); }

std::string DescribeAreaKey(const Bytes& key) { return "area code " + AreaKeySource(key); }

// Each of the two fields becomes one key byte, so code 3 with flag 1 gives {3, 1}. The bounds are
// what keep the casts from cutting off high bits.
Bytes ParseCardtypeKey(const std::string& path, const TsvLine& line) {
  int64_t code = ParseDecimal(path, line.number, line.fields[0], 0, 255, "card-type code");
  int64_t flag = ParseDecimal(path, line.number, line.fields[1], 0, 1, "flag");
  return {static_cast<unsigned char>(code), static_cast<unsigned char>(flag)};
}

std::string CardtypeKeySource(const Bytes& key) { return std::to_string(key[0]) + "\t" + std::to_string(key[1]); }

std::string DescribeCardtypeKey(const Bytes& key) {
  return "card type " + std::to_string(key[0]) + " flag " + std::to_string(key[1]);
}

void CheckCardtypeKey(const Bytes& key, int64_t r, Report* report) {
  if (key[1] > 1) {
    report->Warn("cardtype-key-flag", r,
                 "the card-type key's second byte is " + std::to_string(key[1]) +
                     ": lookups only ever ask for 0 or 1, so this record is never found");
  }
}

Bytes ParseCityKey(const std::string& path, const TsvLine& line) {
  const int city =
      static_cast<int>(ParseDecimal(path, line.number, line.fields[0], 0, tableformat::kMaxCityCode, "city code"));
  // With the key layout given in Keyed.h, city 755 is stored as {2, 0xF3}, since 2 * 256 + 243 =
  // 755.
  Bytes key(tableformat::kShortKeySize);
  tableformat::CityKey(city, key.data());
  return key;
}

std::string CityKeySource(const Bytes& key) { return std::to_string(tableformat::CityCodeOfKey(key.data())); }

std::string DescribeCityKey(const Bytes& key) { return "city " + CityKeySource(key); }

// Two bytes can hold more than the 10 bits of a haoduan record: {4, 0} reads as 1024, one above
// the highest code a record can point at.
void CheckCityKey(const Bytes& key, int64_t r, Report* report) {
  if (tableformat::CityCodeOfKey(key.data()) > tableformat::kMaxCityCode) {
    report->Warn("city-key-range", r,
                 "the city key " + std::to_string(tableformat::CityCodeOfKey(key.data())) + " lies above " +
                     std::to_string(tableformat::kMaxCityCode) +
                     ": haoduan records hold 10-bit city codes, so no lookup can reach it");
  }
}

// Here `r` is the record's offset, used for messages, and the text spans `t` up to but not
// including `end`. A breach ends the check before the search for oddities, so a text yields at
// most one finding.
void CheckText(const KeyedFormat& format, const Bytes& region, int64_t r, int64_t t, int64_t end, const Bytes& key,
               Report* report) {
  std::string why;
  std::string what;
  long at = FindMutf8Breach(region.data() + t, static_cast<size_t>(end - t), &why, &what);
  if (at >= 0) {
    std::string code = what == "nul" ? "keyed-text-nul" : what == "4byte" ? "keyed-text-4byte" : "keyed-text-mutf8";
    // The finders count from the start of the text, so `t` is added to get an offset in the
    // region.
    report->Error(code, t + at,
                  "the text of the record at offset " + std::to_string(r) + " (" + format.describeKey(key) +
                      ") holds " + why + "; texts must be modified UTF-8 without NUL bytes");
    return;
  }
  at = FindMutf8Oddity(region.data() + t, static_cast<size_t>(end - t), &why);
  if (at >= 0) {
    report->Warn("keyed-text-oddity", t + at,
                 "the text of the record at offset " + std::to_string(r) + " (" + format.describeKey(key) +
                     ") holds " + why);
  }
}

}  // namespace

// The null at the end is checkKey: CheckKeyed then skips the key warning for this table.
const KeyedFormat kAreaFormat = {"area", tableformat::kAreaKeySize, 1, "code",
                                 ParseAreaKey, AreaKeySource, DescribeAreaKey, nullptr};
const KeyedFormat kCardtypeFormat = {"cardtype", tableformat::kShortKeySize, 2, "code<TAB>flag",
                                     ParseCardtypeKey, CardtypeKeySource, DescribeCardtypeKey, CheckCardtypeKey};
const KeyedFormat kCityFormat = {"city", tableformat::kShortKeySize, 1, "citycode",
                                 ParseCityKey, CityKeySource, DescribeCityKey, CheckCityKey};

std::vector<KeyedEntry> ParseKeyedSource(const KeyedFormat& format, const std::string& path,
                                         const std::string& content) {
  const size_t fields = format.keyFields + 1;
  std::vector<KeyedEntry> entries;
  std::map<Bytes, int> seen;
  for (const TsvLine& line : ParseTsv(path, content, fields)) {
    // Guarantees that parseKey can index its leading fields and that the last field is the text.
    // For card types keyFields is 2, so a line needs 3 fields.
    if (line.fields.size() != fields) {
      throw SourceError(path, line.number, std::string("expected ") + format.keySyntax + "<TAB>text");
    }
    KeyedEntry e;
    e.line = line.number;
    e.key = format.parseKey(path, line);
    // Compares encoded keys, not source spelling, so two spellings that give the same bytes count
    // as one key. A second entry would never be found, as the reader takes the first match.
    auto it = seen.find(e.key);
    if (it != seen.end()) {
      throw SourceError(path, line.number,
                        "duplicate key: " + format.describeKey(e.key) + " is already given on line " +
                            std::to_string(it->second));
    }
    seen[e.key] = line.number;
    e.text = Utf8ToMutf8(line.fields.back());  // ParseTsv has rejected CR and NUL; the text is UTF-8
    entries.push_back(std::move(e));
  }
  return entries;
}

Bytes EncodeKeyed(const KeyedFormat& format, const std::vector<KeyedEntry>& entries) {
  Bytes out;
  for (const KeyedEntry& e : entries) {
    // The reader finds the text by skipping keySize bytes, so a key of another length would shift
    // the text and could spoil the records behind it.
    if (e.key.size() != format.keySize) throw ToolError("internal: key of the wrong size");
    out.insert(out.end(), e.key.begin(), e.key.end());
    out.insert(out.end(), e.text.begin(), e.text.end());
    // The line end is all that separates records. Area code 10 with the text "AB" becomes 0A 00 00
    // 00 41 42 0D 0A.
    out.push_back(kCR);
    out.push_back(kLF);
  }
  return out;
}

Bytes BuildKeyed(const KeyedFormat& format, const std::string& path) {
  return EncodeKeyed(format, ParseKeyedSource(format, path, ReadWholeFile(path)));
}

void CheckKeyed(const KeyedFormat& format, const Bytes& region, Report* report, std::vector<KeyedEntry>* records) {
  // The byte at a signed offset that the loop has bounded.
  auto at = [&region](int64_t i) { return region[static_cast<size_t>(i)]; };
  const int64_t n = static_cast<int64_t>(region.size());
  const int64_t k = static_cast<int64_t>(format.keySize);
  std::map<Bytes, int64_t> first;
  int64_t count = 0;
  if (n == 0) {
    report->Warn("keyed-empty", -1, "the table is empty: every lookup in it answers the empty string");
  }
  int64_t r = 0;
  while (r < n) {
    // A tail shorter than a key ends the walk. It is reported but neither counted nor handed to
    // `records`.
    if (r + k > n) {
      report->Error("keyed-short-record", r,
                    std::to_string(n - r) + " byte(s) at the end cannot hold a " + std::to_string(k) +
                        "-byte key: the reader takes them, padded with zero bytes, for a record");
      break;
    }
    // Both scans below start behind the key, because key bytes may equal CR or LF: area code 10
    // begins with the byte 0A, which must not end the record.
    Bytes key(region.begin() + r, region.begin() + r + k);
    // The reader's skip: stop at the end, at a CR, or before an LF.
    int64_t s = r + k;
    while (s < n && at(s) != kCR && !(s + 1 < n && at(s + 1) == kLF)) ++s;
    // The reader's text: from behind the key to the first CR or LF.
    int64_t textEnd = r + k;
    while (textEnd < n && at(textEnd) != kCR && at(textEnd) != kLF) ++textEnd;
    // For "AB" CR LF both scans stop at the CR. For "AB" LF "CD" `textEnd` stops at the LF but `s`
    // one byte earlier, at the B, so that a jump of two bytes from `s` lands behind the LF.
    ++count;
    if (format.checkKey != nullptr) format.checkKey(key, r, report);
    auto it = first.find(key);
    if (it != first.end()) {
      report->Warn("keyed-duplicate-key", r,
                   "the record at offset " + std::to_string(r) + " repeats the key of the record at offset " +
                       std::to_string(it->second) + " (" + format.describeKey(key) +
                       "): the first one wins, this one is never found");
    } else {
      // Only the first offset is kept, so a third record with the same key is also reported
      // against the first, the one that lookups find.
      first[key] = r;
    }
    CheckText(format, region, r, r + k, textEnd, key, report);
    // The order of these tests matters: the first keeps at(s) inside the region and the second
    // does the same for at(s + 1). In the last branch the skip stopped before an LF, so s + 1 is
    // the offset of that LF.
    if (s >= n) {
      report->Error("keyed-no-line-end", r,
                    "the last record (" + format.describeKey(key) +
                        ") has no CR LF line end: its text runs to the end of the region");
    } else if (at(s) == kCR && s + 1 >= n) {
      report->Error("keyed-no-line-end", s,
                    "the last record (" + format.describeKey(key) + ") ends in a CR without its LF");
    } else if (at(s) == kCR && at(s + 1) != kLF) {
      report->Error("keyed-text-cr", s,
                    "the text of the record at offset " + std::to_string(r) + " (" + format.describeKey(key) +
                        ") holds a CR byte: the reader ends the record there and takes the byte after the CR "
                        "as lost, so the next record starts in the middle of this text");
    } else if (at(s) != kCR) {
      report->Error("keyed-text-lf", s + 1,
                    "the text of the record at offset " + std::to_string(r) + " (" + format.describeKey(key) +
                        ") holds an LF byte without a CR before it: the reader ends the record there, so "
                        "what follows is read as a new record");
    }
    if (records != nullptr) {
      KeyedEntry e;
      e.key = key;
      e.text.assign(region.begin() + r + k, region.begin() + textEnd);
      e.offset = r;
      records->push_back(std::move(e));
    }
    // Jumps by the full line end even if the LF is absent, as the reader does: in "A" CR "BC" the
    // B is lost and the next record starts at the C. When `s` has reached the end, this passes `n`
    // and ends the loop.
    r = s + tableformat::kLineEndSize;
  }
  report->summary = std::string(format.name) + " table, " + std::to_string(count) + " record" +
                    (count == 1 ? "" : "s");
}

std::string DumpKeyed(const KeyedFormat& format, const Bytes& region, Report* report) {
  std::vector<KeyedEntry> records;
  CheckKeyed(format, region, report, &records);
  std::string out;
  for (const KeyedEntry& e : records) {
    // Tested before this record is converted. The throw discards the whole dump, although the
    // report already holds the findings of CheckKeyed.
    if (e.text.find('\0') != std::string::npos) {
      throw ToolError("the text of the record at offset " + std::to_string(e.offset) +
                      " holds a NUL byte, which no source line can hold");
    }
    out += format.keySource(e.key);
    out += '\t';
    out += Mutf8ToUtf8(e.text);
    out += '\n';
  }
  return out;
}

}  // namespace cd
