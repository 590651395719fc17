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

Bytes AreaKey(int32_t code) {
  Bytes key;
  AppendFixed32LE(&key, code);
  return key;
}

std::string KeyDescription(KeyedKind kind, const Bytes& key) {
  switch (kind) {
    case KeyedKind::kArea: return "area code " + KeySourceText(kind, key);
    case KeyedKind::kCardtype:
      return "card type " + std::to_string(key[0]) + " flag " + std::to_string(key[1]);
    case KeyedKind::kCity: return "city " + KeySourceText(kind, key);
  }
  return "";
}

// The text of one source line, checked and turned into modified UTF-8.
std::string SourceText(const std::string& path, int line, const std::string& text) {
  // ParseTsv has rejected CR and NUL and split at LF; the text is UTF-8.
  (void)path;
  (void)line;
  return Utf8ToMutf8(text);
}

void CheckText(KeyedKind kind, const Bytes& region, int64_t r, int64_t t, int64_t end, const Bytes& key,
               Report* report) {
  std::string why;
  std::string what;
  long at = FindMutf8Breach(region.data() + t, static_cast<size_t>(end - t), &why, &what);
  if (at >= 0) {
    std::string code = what == "nul" ? "keyed-text-nul" : what == "4byte" ? "keyed-text-4byte" : "keyed-text-mutf8";
    report->Error(code, t + at,
                  "the text of the record at offset " + std::to_string(r) + " (" + KeyDescription(kind, key) +
                      ") holds " + why + "; texts must be modified UTF-8 without NUL bytes");
    return;
  }
  at = FindMutf8Oddity(region.data() + t, static_cast<size_t>(end - t), &why);
  if (at >= 0) {
    report->Warn("keyed-text-oddity", t + at,
                 "the text of the record at offset " + std::to_string(r) + " (" + KeyDescription(kind, key) +
                     ") holds " + why);
  }
}

void CheckKey(KeyedKind kind, const Bytes& key, int64_t r, Report* report) {
  if (kind == KeyedKind::kCity && tableformat::CityCodeOfKey(key.data()) > tableformat::kMaxCityCode) {
    report->Warn("city-key-range", r,
                 "the city key " + std::to_string(tableformat::CityCodeOfKey(key.data())) + " lies above " +
                     std::to_string(tableformat::kMaxCityCode) +
                     ": haoduan records hold 10-bit city codes, so no lookup can reach it");
  }
  if (kind == KeyedKind::kCardtype && key[1] > 1) {
    report->Warn("cardtype-key-flag", r,
                 "the card-type key's second byte is " + std::to_string(key[1]) +
                     ": lookups only ever ask for 0 or 1, so this record is never found");
  }
}

}  // namespace

const char* KeyedKindName(KeyedKind kind) {
  switch (kind) {
    case KeyedKind::kArea: return "area";
    case KeyedKind::kCardtype: return "cardtype";
    case KeyedKind::kCity: return "city";
  }
  return "?";
}

size_t KeySize(KeyedKind kind) {
  return static_cast<size_t>(kind == KeyedKind::kArea ? tableformat::kAreaKeySize : tableformat::kShortKeySize);
}

std::string KeySourceText(KeyedKind kind, const Bytes& key) {
  switch (kind) {
    case KeyedKind::kArea: return std::to_string(DecodeFixed32LE(key.data()));
    case KeyedKind::kCardtype: return std::to_string(key[0]) + "\t" + std::to_string(key[1]);
    case KeyedKind::kCity: return std::to_string(tableformat::CityCodeOfKey(key.data()));
  }
  return "";
}

std::vector<KeyedEntry> ParseKeyedSource(KeyedKind kind, const std::string& path, const std::string& content) {
  const size_t fields = kind == KeyedKind::kCardtype ? 3 : 2;
  std::vector<KeyedEntry> entries;
  std::map<Bytes, int> seen;
  for (const TsvLine& line : ParseTsv(path, content, fields)) {
    if (line.fields.size() != fields) {
      throw SourceError(path, line.number,
                        kind == KeyedKind::kCardtype
                            ? "expected code<TAB>flag<TAB>text"
                            : std::string("expected ") + (kind == KeyedKind::kArea ? "code" : "citycode") +
                                  "<TAB>text");
    }
    KeyedEntry e;
    e.line = line.number;
    if (kind == KeyedKind::kArea) {
      e.key = AreaKey(static_cast<int32_t>(
          ParseDecimal(path, line.number, line.fields[0], INT32_MIN, INT32_MAX, "area code")));
    } else if (kind == KeyedKind::kCardtype) {
      int64_t code = ParseDecimal(path, line.number, line.fields[0], 0, 255, "card-type code");
      int64_t flag = ParseDecimal(path, line.number, line.fields[1], 0, 1, "flag");
      e.key = {static_cast<unsigned char>(code), static_cast<unsigned char>(flag)};
    } else {
      const int city = static_cast<int>(
          ParseDecimal(path, line.number, line.fields[0], 0, tableformat::kMaxCityCode, "city code"));
      e.key.resize(tableformat::kShortKeySize);
      tableformat::CityKey(city, e.key.data());
    }
    auto it = seen.find(e.key);
    if (it != seen.end()) {
      throw SourceError(path, line.number,
                        "duplicate key: " + KeyDescription(kind, e.key) + " is already given on line " +
                            std::to_string(it->second));
    }
    seen[e.key] = line.number;
    e.text = SourceText(path, line.number, line.fields.back());
    entries.push_back(std::move(e));
  }
  return entries;
}

Bytes EncodeKeyed(KeyedKind kind, const std::vector<KeyedEntry>& entries) {
  Bytes out;
  for (const KeyedEntry& e : entries) {
    if (e.key.size() != KeySize(kind)) throw ToolError("internal: key of the wrong size");
    out.insert(out.end(), e.key.begin(), e.key.end());
    out.insert(out.end(), e.text.begin(), e.text.end());
    out.push_back(kCR);
    out.push_back(kLF);
  }
  return out;
}

Bytes BuildKeyed(KeyedKind kind, const std::string& path) {
  return EncodeKeyed(kind, ParseKeyedSource(kind, path, ReadWholeFile(path)));
}

void CheckKeyed(KeyedKind kind, const Bytes& region, Report* report, std::vector<KeyedEntry>* records) {
  // The byte at a signed offset that the loop has bounded.
  auto at = [&region](int64_t i) { return region[static_cast<size_t>(i)]; };
  const int64_t n = static_cast<int64_t>(region.size());
  const int64_t k = static_cast<int64_t>(KeySize(kind));
  std::map<Bytes, int64_t> first;
  int64_t count = 0;
  if (n == 0) {
    report->Warn("keyed-empty", -1, "the table is empty: every lookup in it answers the empty string");
  }
  int64_t r = 0;
  while (r < n) {
    if (r + k > n) {
      report->Error("keyed-short-record", r,
                    std::to_string(n - r) + " byte(s) at the end cannot hold a " + std::to_string(k) +
                        "-byte key: the reader takes them, padded with zero bytes, for a record");
      break;
    }
    Bytes key(region.begin() + r, region.begin() + r + k);
    // The reader's skip: stop at the end, at a CR, or before an LF.
    int64_t s = r + k;
    while (s < n && at(s) != kCR && !(s + 1 < n && at(s + 1) == kLF)) ++s;
    // The reader's text: from behind the key to the first CR or LF.
    int64_t textEnd = r + k;
    while (textEnd < n && at(textEnd) != kCR && at(textEnd) != kLF) ++textEnd;
    ++count;
    CheckKey(kind, key, r, report);
    auto it = first.find(key);
    if (it != first.end()) {
      report->Warn("keyed-duplicate-key", r,
                   "the record at offset " + std::to_string(r) + " repeats the key of the record at offset " +
                       std::to_string(it->second) + " (" + KeyDescription(kind, key) +
                       "): the first one wins, this one is never found");
    } else {
      first[key] = r;
    }
    CheckText(kind, region, r, r + k, textEnd, key, report);
    if (s >= n) {
      report->Error("keyed-no-line-end", r,
                    "the last record (" + KeyDescription(kind, key) +
                        ") has no CR LF line end: its text runs to the end of the region");
    } else if (at(s) == kCR && s + 1 >= n) {
      report->Error("keyed-no-line-end", s,
                    "the last record (" + KeyDescription(kind, key) + ") ends in a CR without its LF");
    } else if (at(s) == kCR && at(s + 1) != kLF) {
      report->Error("keyed-text-cr", s,
                    "the text of the record at offset " + std::to_string(r) + " (" + KeyDescription(kind, key) +
                        ") holds a CR byte: the reader ends the record there and takes the byte after the CR "
                        "as lost, so the next record starts in the middle of this text");
    } else if (at(s) != kCR) {
      report->Error("keyed-text-lf", s + 1,
                    "the text of the record at offset " + std::to_string(r) + " (" + KeyDescription(kind, key) +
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
    r = s + tableformat::kLineEndSize;
  }
  report->summary = std::string(KeyedKindName(kind)) + " table, " + std::to_string(count) + " record" +
                    (count == 1 ? "" : "s");
}

std::string DumpKeyed(KeyedKind kind, const Bytes& region, Report* report) {
  std::vector<KeyedEntry> records;
  CheckKeyed(kind, region, report, &records);
  std::string out;
  for (const KeyedEntry& e : records) {
    if (e.text.find('\0') != std::string::npos) {
      throw ToolError("the text of the record at offset " + std::to_string(e.offset) +
                      " holds a NUL byte, which no source line can hold");
    }
    out += KeySourceText(kind, e.key);
    out += '\t';
    out += Mutf8ToUtf8(e.text);
    out += '\n';
  }
  return out;
}

}  // namespace cd
