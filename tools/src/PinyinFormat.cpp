#include "PinyinFormat.h"

#include <algorithm>
#include <climits>
#include <map>

#include "Coding.h"
#include "Files.h"
#include "PinyinDict.h"
#include "Progress.h"
#include "Text.h"
#include "Tsv.h"

namespace cd {

using namespace pinyindict;

namespace {

constexpr int kMaxReadings = 255;
constexpr int kMaxReadingBytes = 255;

int32_t ParseCode(const std::string& path, int line, const std::string& field) {
  if (field.size() < 3 || field[0] != 'U' || field[1] != '+' || field.size() > 8) {
    throw SourceError(path, line, "expected a code such as U+4E2D, found \"" + field + "\"");
  }
  int32_t v = 0;
  for (size_t i = 2; i < field.size(); ++i) {
    char c = field[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      throw SourceError(path, line, "expected a code such as U+4E2D, found \"" + field + "\"");
    }
    v = v * 16 + d;
  }
  if (v > 0x10FFFF) throw SourceError(path, line, "the code " + field + " lies above U+10FFFF");
  return v;
}

size_t EntryBytes(const PinyinEntry& e) {
  size_t n = kEntryHeadSize;
  for (const std::string& r : e.readings) n += 1 + r.size();
  return n;
}

struct SectionPlan {
  int32_t first;
  int32_t last;
  size_t begin;  // index into the sorted entries
  size_t end;
};

std::vector<SectionPlan> PlanSections(const std::vector<PinyinEntry>& entries, const PinyinLayout& layout) {
  std::vector<SectionPlan> plan;
  size_t bytes = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t need = EntryBytes(entries[i]);
    if (!plan.empty()) {
      SectionPlan& cur = plan.back();
      const int64_t gap = static_cast<int64_t>(entries[i].code) - cur.last - 1;
      const size_t grown = bytes + static_cast<size_t>(gap) * kEntryHeadSize + need;
      if (gap <= layout.maxGap && grown <= static_cast<size_t>(layout.maxSectionBytes)) {
        cur.last = entries[i].code;
        cur.end = i + 1;
        bytes = grown;
        continue;
      }
    }
    plan.push_back({entries[i].code, entries[i].code, i, i + 1});
    bytes = kSectionHeaderSize + need;
  }
  return plan;
}

void PutEntry(Bytes* out, int32_t offset, const std::vector<std::string>& readings) {
  AppendFixed16LE(out, static_cast<int16_t>(offset));
  out->push_back(static_cast<unsigned char>(readings.size()));
  // The reader presents stored s0, s1, ..., sn-1 as s0, sn-1, ..., s1: store
  // the first reading first and the others in reverse.
  auto put = [out](const std::string& r) {
    out->push_back(static_cast<unsigned char>(r.size()));
    out->insert(out->end(), r.begin(), r.end());
  };
  if (!readings.empty()) put(readings[0]);
  for (size_t i = readings.size(); i > 1; --i) put(readings[i - 1]);
}

struct IndexEntry {
  int32_t word0 = 0, count = 0, first = 0, last = 0, offset = 0;
  int64_t length = 0;  // derived
  int64_t at = 0;      // offset of the index entry
  bool present = false;  // read from the region
};

std::string Range(const IndexEntry& s) { return CodeName(s.first) + ".." + CodeName(s.last); }

void CheckReading(const Bytes& region, int64_t pos, int len, int section, int32_t code, Report* report) {
  if (len == 0) {
    report->Warn("pinyin-empty-reading", pos,
                 "section " + std::to_string(section) + ", " + CodeName(code) + ": a reading of length 0");
    return;
  }
  std::string why;
  std::string what;
  long at = FindMutf8Breach(region.data() + pos + 1, static_cast<size_t>(len), &why, &what);
  if (at >= 0) {
    std::string c = what == "nul" ? "pinyin-reading-nul" : what == "4byte" ? "pinyin-reading-4byte" : "pinyin-reading-mutf8";
    report->Error(c, pos + 1 + at,
                  "section " + std::to_string(section) + ", " + CodeName(code) + ": a reading holds " + why +
                      "; readings must be modified UTF-8 without zero bytes");
    return;
  }
  at = FindMutf8Oddity(region.data() + pos + 1, static_cast<size_t>(len), &why);
  if (at >= 0) {
    report->Warn("pinyin-reading-oddity", pos + 1 + at,
                 "section " + std::to_string(section) + ", " + CodeName(code) + ": a reading holds " + why);
  }
}

}  // namespace

std::vector<PinyinEntry> ParsePinyinSource(const std::string& path, const std::string& content) {
  std::vector<PinyinEntry> entries;
  std::map<int32_t, int> seen;
  for (const TsvLine& line : ParseTsv(path, content, SIZE_MAX)) {
    PinyinEntry e;
    e.line = line.number;
    e.code = ParseCode(path, line.number, line.fields[0]);
    if (line.fields.size() < 2) {
      throw SourceError(path, line.number, "expected U+XXXX<TAB>reading...: " + line.fields[0] + " has no reading");
    }
    if (line.fields.size() - 1 > kMaxReadings) {
      throw SourceError(path, line.number,
                        CodeName(e.code) + " has " + std::to_string(line.fields.size() - 1) +
                            " readings; a character may have at most 255");
    }
    for (size_t i = 1; i < line.fields.size(); ++i) {
      if (line.fields[i].empty()) {
        throw SourceError(path, line.number,
                          "reading " + std::to_string(i) + " of " + CodeName(e.code) + " is empty (two tabs in a row?)");
      }
      std::string r = Utf8ToMutf8(line.fields[i]);
      if (r.size() > kMaxReadingBytes) {
        throw SourceError(path, line.number,
                          "reading " + std::to_string(i) + " of " + CodeName(e.code) + " is " +
                              std::to_string(r.size()) + " bytes long; a reading may have at most 255");
      }
      e.readings.push_back(std::move(r));
    }
    auto it = seen.find(e.code);
    if (it != seen.end()) {
      throw SourceError(path, line.number,
                        "duplicate key: " + CodeName(e.code) + " is already given on line " + std::to_string(it->second));
    }
    seen[e.code] = line.number;
    entries.push_back(std::move(e));
  }
  return entries;
}

Bytes EncodePinyin(std::vector<PinyinEntry> entries, const PinyinLayout& layout) {
  if (entries.empty()) throw ToolError("a pinyin dictionary needs at least one character");
  std::sort(entries.begin(), entries.end(), [](const PinyinEntry& a, const PinyinEntry& b) { return a.code < b.code; });
  const int32_t lo = entries.front().code;
  const int32_t hi = entries.back().code;
  if (static_cast<int64_t>(hi) - lo > 65535) {
    throw ToolError("the codes " + CodeName(lo) + " to " + CodeName(hi) +
                    " span more than 65536: code offsets are int16 around one base code, so split them into "
                    "two dictionaries");
  }
  // Non-negative offsets from the first code when they fit, else the highest
  // base that keeps the last code in reach.
  const int32_t base = hi - lo <= 32767 ? lo : hi - 32767;
  const std::vector<SectionPlan> plan = PlanSections(entries, layout);
  if (plan.size() > static_cast<size_t>(kMaxSections)) {
    throw ToolError(std::to_string(plan.size()) + " sections are needed, but a dictionary may have at most 9999: "
                    "raise --max-gap or --max-section-bytes");
  }
  Bytes out;
  AppendFixed32LE(&out, kVersion);
  AppendFixed32LE(&out, base);
  AppendFixed32LE(&out, static_cast<int32_t>(plan.size()));
  const size_t indexAt = out.size();
  out.resize(indexAt + plan.size() * kIndexEntrySize);
  Progress progress("pinyin dictionary", static_cast<int64_t>(entries.size()));
  for (size_t s = 0; s < plan.size(); ++s) {
    const SectionPlan& p = plan[s];
    if (out.size() > INT32_MAX) throw ToolError("the dictionary grows beyond 2 GiB");
    Bytes idx;
    AppendFixed32LE(&idx, 0);  // first word: not interpreted
    AppendFixed32LE(&idx, p.last - p.first + 1);
    AppendFixed32LE(&idx, p.first);
    AppendFixed32LE(&idx, p.last);
    AppendFixed32LE(&idx, static_cast<int32_t>(out.size()));
    std::copy(idx.begin(), idx.end(), out.begin() + static_cast<long>(indexAt + s * kIndexEntrySize));
    out.insert(out.end(), kSectionHeaderSize, 0);  // section header: not interpreted
    size_t i = p.begin;
    for (int32_t code = p.first; code <= p.last; ++code) {
      if (i < p.end && entries[i].code == code) {
        PutEntry(&out, code - base, entries[i].readings);
        ++i;
      } else {
        PutEntry(&out, code - base, {});
      }
    }
    progress.Update(static_cast<int64_t>(p.end));
  }
  progress.Finish();
  return out;
}

Bytes BuildPinyin(const std::string& path, const PinyinLayout& layout) {
  return EncodePinyin(ParsePinyinSource(path, ReadWholeFile(path)), layout);
}

namespace {

// The checker's state for one region: the bytes, the header, the index.
struct Dictionary {
  explicit Dictionary(const Bytes& r) : region(r), n(static_cast<int64_t>(r.size())) {}
  const Bytes& region;
  int64_t n;
  int32_t base = 0;
  int32_t count = 0;
  int64_t indexEnd = 0;
  std::vector<IndexEntry> sec;
  std::vector<bool> overlapsEarlier;

  // Sections and bytes by the reader's signed positions, checked by the caller.
  IndexEntry& Sec(int64_t i) { return sec[static_cast<size_t>(i)]; }
  const IndexEntry& Sec(int64_t i) const { return sec[static_cast<size_t>(i)]; }
  bool OverlapsEarlier(int64_t i) const { return overlapsEarlier[static_cast<size_t>(i)]; }
  int Byte(int64_t pos) const { return region[static_cast<size_t>(pos)]; }
};

// Header: version and section count, the two checks that reject a file.
bool CheckHeader(Dictionary* d, Report* report) {
  if (d->n < kHeaderSize) {
    report->Error("pinyin-short-header", 0,
                  "the region of " + std::to_string(d->n) +
                      " bytes cannot hold the 12-byte header: the reader sees version 0 and rejects the dictionary");
    return false;
  }
  const int32_t version = DecodeFixed32LE(d->region.data());
  d->base = DecodeFixed32LE(d->region.data() + 4);
  d->count = DecodeFixed32LE(d->region.data() + 8);
  if (version != kVersion) {
    report->Error("pinyin-version", 0,
                  "the version is " + std::to_string(version) + ", not 1: the reader rejects the whole dictionary");
  }
  if (d->count < kMinSections || d->count > kMaxSections) {
    report->Error("pinyin-section-count", 8,
                  "the section count is " + std::to_string(d->count) +
                      ", outside 1..9999: the reader rejects the whole dictionary");
  }
  return report->errors == 0;
}

// The index entries that the region holds, and the derived lengths.
void ReadIndex(Dictionary* d, Report* report) {
  d->indexEnd = kHeaderSize + int64_t{kIndexEntrySize} * d->count;
  d->sec.assign(static_cast<size_t>(d->count), IndexEntry{});
  for (int32_t i = 0; i < d->count; ++i) {
    IndexEntry& s = d->Sec(i);
    s.at = kHeaderSize + int64_t{kIndexEntrySize} * i;
    s.present = s.at + kIndexEntrySize <= d->n;
    if (!s.present) {
      s.last = -1;
      continue;
    }
    s.word0 = DecodeFixed32LE(d->region.data() + s.at);
    s.count = DecodeFixed32LE(d->region.data() + s.at + 4);
    s.first = DecodeFixed32LE(d->region.data() + s.at + 8);
    s.last = DecodeFixed32LE(d->region.data() + s.at + 12);
    s.offset = DecodeFixed32LE(d->region.data() + s.at + 16);
  }
  if (d->indexEnd > d->n) {
    report->Error("pinyin-index-truncated", d->n,
                  "the section index of " + std::to_string(d->count) + " entries needs the bytes up to offset " +
                      std::to_string(d->indexEnd) + ", but the region ends at " + std::to_string(d->n) +
                      ": entries that cannot be read describe empty sections");
  }
  for (int32_t i = 0; i < d->count; ++i) {
    IndexEntry& s = d->Sec(i);
    s.length = (i + 1 < d->count ? static_cast<int64_t>(d->Sec(i + 1).offset) : d->n) - s.offset;
  }
}

// Overlapping ranges, found over the ranges sorted by first code.
void ReportOverlaps(Dictionary* d, Report* report) {
  d->overlapsEarlier.assign(static_cast<size_t>(d->count), false);
  std::vector<int32_t> order;
  for (int32_t i = 0; i < d->count; ++i) {
    if (d->Sec(i).present && d->Sec(i).first <= d->Sec(i).last) order.push_back(i);
  }
  const Dictionary& dict = *d;
  std::sort(order.begin(), order.end(), [&dict](int32_t a, int32_t b) {
    return dict.Sec(a).first != dict.Sec(b).first ? dict.Sec(a).first < dict.Sec(b).first : a < b;
  });
  int32_t reach = -1;  // the section with the highest last code so far
  for (int32_t i : order) {
    if (reach >= 0 && dict.Sec(i).first <= dict.Sec(reach).last) {
      const int32_t a = std::min(reach, i), b = std::max(reach, i);
      report->Error("pinyin-overlap", dict.Sec(b).at + 8,
                    "the ranges of section " + std::to_string(a) + " (" + Range(dict.Sec(a)) + ") and section " +
                        std::to_string(b) + " (" + Range(dict.Sec(b)) + ") overlap: for the shared codes only section " +
                        std::to_string(a) + " answers");
      d->overlapsEarlier[static_cast<size_t>(b)] = true;
    }
    if (reach < 0 || dict.Sec(i).last > dict.Sec(reach).last) reach = i;
  }
}

// The index entry's own rules; false when its data cannot be parsed at all.
// *end receives where the parse of its data must stop.
bool CheckIndexEntry(const Dictionary& d, int32_t i, Report* report, int64_t* end) {
  const IndexEntry& s = d.Sec(i);
  const std::string name = "section " + std::to_string(i);
  const int64_t span = static_cast<int64_t>(s.last) - s.first + 1;
  if (s.first > s.last) {
    report->Error("pinyin-range-inverted", s.at + 8,
                  name + ": the first code " + CodeName(s.first) + " lies above the last code " + CodeName(s.last));
  } else if (s.count != span) {
    report->Error("pinyin-char-count", s.at + 4,
                  name + ": the character count is " + std::to_string(s.count) + ", but its range " + Range(s) +
                      " holds " + std::to_string(span) + " codes");
  }
  if (s.first <= s.last &&
      (static_cast<int64_t>(s.first) - d.base < INT16_MIN || static_cast<int64_t>(s.last) - d.base > INT16_MAX)) {
    report->Error("pinyin-code-offset-range", s.at + 8,
                  name + ": the range " + Range(s) + " reaches outside base " + CodeName(d.base) +
                      " - 32768 .. base + 32767, so its code offsets do not fit int16");
  }
  if (s.offset < d.indexEnd) {
    report->Error("pinyin-data-in-index", s.at + 16,
                  name + ": the data offset " + std::to_string(s.offset) +
                      " points into the header or the section index, which end at offset " + std::to_string(d.indexEnd));
    return false;
  }
  if (s.offset > d.n) {
    report->Error("pinyin-data-outside", s.at + 16,
                  name + ": the data offset " + std::to_string(s.offset) + " lies behind the end of the region (" +
                      std::to_string(d.n) + ")");
    return false;
  }
  if (i == 0 && s.offset > d.indexEnd) {
    report->Warn("pinyin-gap-before-data", d.indexEnd,
                 std::to_string(s.offset - d.indexEnd) +
                     " byte(s) between the section index and the first section's data, which are never read");
  }
  if (i + 1 < d.count && !d.Sec(i + 1).present) {
    return false;  // the truncated index is reported; the reader sees this section as empty
  }
  if (s.length < 0) {
    report->Error("pinyin-data-order", s.at + 16,
                  name + ": its data offset " + std::to_string(s.offset) + " lies behind the next section's (" +
                      std::to_string(d.Sec(i + 1).offset) + "): the data must follow index order back to back, or "
                      "the derived section length is negative and the section is empty");
    return false;
  }
  if (s.length < kSectionHeaderSize) {
    report->Error("pinyin-section-short", s.offset,
                  name + " is " + std::to_string(s.length) + " byte(s) long: too short for its 6-byte section header");
    return false;
  }
  *end = s.offset + s.length;
  if (*end > d.n) {
    report->Error("pinyin-data-outside", s.at + 16,
                  name + ": its data would run to offset " + std::to_string(*end) + " (where the next section's "
                  "data begins), past the end of the region (" + std::to_string(d.n) + ")");
    *end = d.n;  // only the bytes there are can be read
  }
  return true;
}

// One character entry at *pos, below `end`: its readings in stored order.
// False when it runs past `end`.
bool ParseEntry(const Dictionary& d, int32_t i, int32_t code, int64_t end, int64_t* pos, int16_t* codeOffset,
                std::vector<std::string>* texts, Report* report) {
  const int64_t at = *pos;
  const std::string name = "section " + std::to_string(i);
  if (*pos + kEntryHeadSize > end) {
    report->Error("pinyin-entry-truncated", at,
                  name + ": " + std::to_string(end - *pos) + " byte(s) at the end of the section data are too "
                  "few for a character entry (bytes between or behind sections are parsed as entries)");
    return false;
  }
  *codeOffset = DecodeFixed16LE(d.region.data() + *pos);
  const int readings = d.Byte(*pos + 2);
  *pos += kEntryHeadSize;
  for (int r = 0; r < readings; ++r) {
    if (*pos >= end || *pos + 1 + d.Byte(*pos) > end) {
      report->Error("pinyin-entry-truncated", at,
                    name + ": the entry for " + CodeName(code) + " runs past the end of the section data at " +
                        std::to_string(end) + " (bytes between or behind sections are parsed as entries)");
      return false;
    }
    const int len = d.Byte(*pos);
    CheckReading(d.region, *pos, len, i, code, report);
    std::string t(d.region.begin() + *pos + 1, d.region.begin() + *pos + 1 + len);
    size_t nul = t.find('\0');
    if (nul != std::string::npos) t.resize(nul);  // the reader's texts end at a zero byte
    texts->push_back(std::move(t));
    *pos += 1 + len;
  }
  return true;
}

// True when section i is the one the reader asks for `code`.
bool Answers(const Dictionary& d, int32_t i, int32_t code) {
  const IndexEntry& s = d.Sec(i);
  if (code < s.first || code > s.last) return false;
  if (!d.OverlapsEarlier(i)) return true;
  for (int32_t j = 0; j < i; ++j) {
    if (d.Sec(j).present && d.Sec(j).first <= code && code <= d.Sec(j).last) return false;
  }
  return true;
}

struct Tally {
  int64_t characters = 0;
  int64_t withReadings = 0;
};

// The entries of section i, as the reader parses them.
void CheckSectionData(const Dictionary& d, int32_t i, int64_t end, Report* report, Tally* tally,
                      std::map<int32_t, std::vector<std::string>>* answers) {
  const IndexEntry& s = d.Sec(i);
  const std::string name = "section " + std::to_string(i);
  int64_t pos = s.offset + kSectionHeaderSize;
  int64_t k = 0;
  bool extraReported = false;
  while (pos < end) {
    const int64_t at = pos;
    const int32_t expected = static_cast<int32_t>(static_cast<int64_t>(s.first) + k);
    int16_t codeOffset = 0;
    std::vector<std::string> texts;
    if (!ParseEntry(d, i, expected, end, &pos, &codeOffset, &texts, report)) return;
    if (k >= s.count) {
      if (!extraReported) {
        report->Error("pinyin-extra-entries", at,
                      name + " holds more character entries than its character count " + std::to_string(s.count) +
                          ": the reader keeps only the first ones (bytes between or behind sections are parsed "
                          "as entries like these)");
        extraReported = true;
      }
    } else {
      const int32_t stored = static_cast<int32_t>(static_cast<int64_t>(d.base) + codeOffset);
      if (stored != expected) {
        report->Error("pinyin-code-mismatch", at,
                      name + ": entry " + std::to_string(k) + " stores the code " + CodeName(stored) +
                          ", but its position makes it " + CodeName(expected) + ": entries are found by position");
      }
      ++tally->characters;
      if (!texts.empty()) ++tally->withReadings;
      if (answers != nullptr && !texts.empty() && Answers(d, i, expected)) {
        // The reader presents stored s0, s1, ..., sn-1 as s0, sn-1, ..., s1.
        std::vector<std::string> shown{texts[0]};
        for (size_t t = texts.size(); t > 1; --t) shown.push_back(texts[t - 1]);
        (*answers)[expected] = std::move(shown);
      }
    }
    ++k;
  }
  if (k < s.count && s.first <= s.last) {
    report->Error("pinyin-missing-entries", end,
                  name + " holds " + std::to_string(k) + " character entries for " + std::to_string(s.count) +
                      " positions: the codes from " + CodeName(static_cast<int32_t>(s.first + k)) +
                      " on are not found");
  }
}

}  // namespace

void CheckPinyin(const Bytes& region, Report* report, std::vector<PinyinEntry>* presented) {
  Dictionary d(region);
  if (!CheckHeader(&d, report)) {
    report->summary = "pinyin dictionary, rejected";
    return;
  }
  ReadIndex(&d, report);
  ReportOverlaps(&d, report);
  Tally tally;
  std::map<int32_t, std::vector<std::string>> answers;  // code -> what the reader presents
  for (int32_t i = 0; i < d.count; ++i) {
    if (!d.Sec(i).present) continue;
    int64_t end = 0;
    if (CheckIndexEntry(d, i, report, &end)) {
      CheckSectionData(d, i, end, report, &tally, presented != nullptr ? &answers : nullptr);
    }
  }
  if (presented != nullptr) {
    for (auto& [code, readings] : answers) {
      PinyinEntry e;
      e.code = code;
      e.readings = std::move(readings);
      presented->push_back(std::move(e));
    }
  }
  report->summary = "pinyin dictionary, base " + CodeName(d.base) + ", " + std::to_string(d.count) + " section" +
                    (d.count == 1 ? "" : "s") + ", " + std::to_string(tally.characters) + " character entries, " +
                    std::to_string(tally.withReadings) + " with readings";
}

std::string PinyinSourceLine(const PinyinEntry& e) {
  std::string line = CodeName(e.code);
  for (const std::string& r : e.readings) {
    line += '\t';
    line += Mutf8ToUtf8(r);
  }
  return line;
}

std::string DumpPinyin(const Bytes& region, Report* report) {
  std::vector<PinyinEntry> presented;
  CheckPinyin(region, report, &presented);
  std::string out;
  for (const PinyinEntry& e : presented) {
    out += PinyinSourceLine(e);
    out += '\n';
  }
  return out;
}

}  // namespace cd
