/*
 * Converts between a tab-separated list of characters with their readings and the binary
 * dictionary region, and checks such a region against a model of its reader. Building parses and
 * validates the source, sorts it, plans sections and writes header, index and data in one buffer.
 * Checking passes one Dictionary through header, index, routing and section data in that order,
 * since each step fills what the next one uses; findings go to the Report. Dumping runs the same
 * check and prints what the reader would present. Both directions rest on two rules: an entry's
 * code follows from its position in its section, and the readings after the first are stored in
 * reverse.
 */
#include "PinyinFormat.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "Coding.h"
#include "Files.h"
#include "PinyinDict.h"
#include "Progress.h"
#include "Text.h"
#include "Tsv.h"

namespace cd {

using namespace pinyindict;

namespace {

// PutEntry stores the number of readings and the length of each reading in one byte apiece, so 255
// is the most that either can express.
constexpr int kMaxReadings = 255;
constexpr int kMaxReadingBytes = 255;

// Accepts U+ and one to six hex digits in either case. The cap of 8 characters keeps the sum below
// 16^6, so v cannot overflow before the range test behind the loop. For U+4E2D, v runs 4, 78,
// 1250, 20013.
int32_t ParseCode(const std::string& path, int line, const std::string& field) {
  if (field.size() < 3 || field[0] != 'U' || field[1] != '+' || field.size() > 8) {
    throw SourceError(path, line, "expected a code such as U+4E2D, found \"" + field + "\"");
  }
  int32_t v = 0;
  for (size_t i = 2; i < field.size(); ++i) {
    char c = field[i];
    int d = 0;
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

// Must match what PutEntry writes, or the size limit in PlanSections is measured wrongly: the
// head, then a length byte and the text for each reading. Readings of 4 and 3 bytes add 5 and 4 to
// the head.
size_t EntryBytes(const PinyinEntry& e) {
  size_t n = kEntryHeadSize;
  for (const std::string& r : e.readings) n += 1 + r.size();
  return n;
}

// A run of codes stored as one section. first and last are both included, while end lies one past
// the last entry. The range may hold more codes than there are entries, as codes without a source
// line are filled in when written.
struct SectionPlan {
  int32_t first;
  int32_t last;
  size_t begin;  // index into the sorted entries
  size_t end;
};

// Greedy, in one pass: each entry joins the current section or opens a new one. Needs entries
// sorted by code without duplicates, or the gap turns negative and the size sum is meaningless.
std::vector<SectionPlan> PlanSections(const std::vector<PinyinEntry>& entries, const PinyinLayout& layout) {
  std::vector<SectionPlan> plan;
  size_t bytes = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t need = EntryBytes(entries[i]);
    if (!plan.empty()) {
      SectionPlan& cur = plan.back();
      // The codes skipped since the last entry. Each will be stored as a bare head, so it counts
      // towards the size: after U+4E00, the code U+4E03 has a gap of 2 and costs two heads plus
      // its own bytes.
      const int64_t gap = static_cast<int64_t>(entries[i].code) - cur.last - 1;
      const size_t grown = bytes + static_cast<size_t>(gap) * kEntryHeadSize + need;
      if (gap <= layout.maxGap && grown <= static_cast<size_t>(layout.maxSectionBytes)) {
        cur.last = entries[i].code;
        cur.end = i + 1;
        bytes = grown;
        continue;
      }
    }
    // The size limit is tested only when a section would grow, so an entry larger than
    // maxSectionBytes still gets a section, alone unless it is the limit that later entries meet.
    plan.push_back({entries[i].code, entries[i].code, i, i + 1});
    bytes = kSectionHeaderSize + need;
  }
  return plan;
}

// The casts keep only the low bits, so the caller must ensure that the offset fits int16 and that
// the count and each length are at most 255. An empty list writes the head alone, which is how a
// code without readings is stored.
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
  // With three readings i takes 3 and 2, so the stored order is 0, 2, 1. The loop stops above 1
  // because reading 0 is already written, and does not run for none or one.
  for (size_t i = readings.size(); i > 1; --i) put(readings[i - 1]);
}

// The checker's view of an index entry: the stored words and what the reader derives from them. It
// hides the type of the same name in pinyindict, which therefore has to be named in full here.
struct IndexEntry {
  int32_t word0 = 0, count = 0, first = 0, last = 0, offset = 0;
  // The distance to the next entry's data offset, or to the region's end for the last entry read.
  // It is negative when the offsets run backwards.
  int64_t length = -1;  // derived
  int64_t want = 0;     // the bytes the reader takes for the section: 0 when none
  int64_t records = 0;  // the positions it keeps: at most the count and what the bytes can hold
  int64_t at = 0;       // offset of the index entry
  bool present = false;  // read from the region
};

std::string Range(const IndexEntry& s) { return CodeName(s.first) + ".." + CodeName(s.last); }

// pos is the offset of the length byte, and the text starts one behind it. The caller must have
// made sure that len bytes follow inside the region. A reading gets at most one finding, as each
// case returns before the next is tried.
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
    // The position found counts from the start of the text: with the length byte at 100 and a
    // breach at 2, the finding points at 103.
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

// Returns the entries in the order of the source, not sorted; EncodePinyin does that. The first
// bad line ends the parse with an error that names it.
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
    // Field 0 is the code, so the readings number one less than the fields.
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
      // Converted before the length test, because the limit concerns the stored bytes. Modified
      // UTF-8 can be longer than the source: a character above U+FFFF takes 6 bytes instead of 4.
      std::string r = Utf8ToMutf8(line.fields[i]);
      if (r.size() > kMaxReadingBytes) {
        throw SourceError(path, line.number,
                          "reading " + std::to_string(i) + " of " + CodeName(e.code) + " is " +
                              std::to_string(r.size()) + " bytes long; a reading may have at most 255");
      }
      e.readings.push_back(std::move(r));
    }
    // A section has one position for each code, so a second line for the same code has no place to
    // go. The key is the number, hence U+4e2d and U+4E2D count as the same.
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

// Takes the entries by value, so sorting leaves the caller's list alone. Expects distinct codes
// and readings within the one-byte limits, as ParsePinyinSource ensures. The sections follow the
// index back to back in index order, since a section's length is derived from the next one's
// offset.
Bytes EncodePinyin(std::vector<PinyinEntry> entries, const PinyinLayout& layout) {
  if (entries.empty()) throw ToolError("a pinyin dictionary needs at least one character");
  std::sort(entries.begin(), entries.end(), [](const PinyinEntry& a, const PinyinEntry& b) { return a.code < b.code; });
  const int32_t lo = entries.front().code;
  const int32_t hi = entries.back().code;
  // An int16 has 65536 values, so the first and last code may lie at most 65535 apart. The
  // subtraction is done in 64 bits.
  if (static_cast<int64_t>(hi) - lo > 65535) {
    throw ToolError("the codes " + CodeName(lo) + " to " + CodeName(hi) +
                    " span more than 65536: code offsets are int16 around one base code, so split them into "
                    "two dictionaries");
  }
  // Non-negative offsets from the first code when they fit, else the highest
  // base that keeps the last code in reach.
  const int32_t base = hi - lo <= 32767 ? lo : hi - 32767;
  // For example, U+3400 to U+FA29 lie 50729 apart, so the base becomes 64041 - 32767 = 31274 and
  // the offsets run from -17962 to 32767. At the widest span of 65535 the lowest offset is exactly
  // -32768.
  const std::vector<SectionPlan> plan = PlanSections(entries, layout);
  if (plan.size() > static_cast<size_t>(kMaxSections)) {
    throw ToolError(std::to_string(plan.size()) + " sections are needed, but a dictionary may have at most 9999: "
                    "raise --max-gap or --max-section-bytes");
  }
  Bytes out;
  AppendFixed32LE(&out, kVersion);
  AppendFixed32LE(&out, base);
  AppendFixed32LE(&out, static_cast<int32_t>(plan.size()));
  // The index is reserved now and filled in section by section, as a data offset is known only
  // once the data before it is written. Its place is kept as an offset, not a pointer, because out
  // may move when it grows.
  const size_t indexAt = out.size();
  out.resize(indexAt + plan.size() * kIndexEntrySize);
  Progress progress("pinyin dictionary", static_cast<int64_t>(entries.size()));
  for (size_t s = 0; s < plan.size(); ++s) {
    const SectionPlan& p = plan[s];
    // Tested before the cast below, since the index stores data offsets as int32.
    if (out.size() > INT32_MAX) throw ToolError("the dictionary grows beyond 2 GiB");
    pinyindict::IndexEntry e;  // first word 0: not interpreted
    // Counts every code of the range, also those without a source line: U+4E00 to U+4E03 gives 4
    // even if only the two ends have readings.
    e.charCount = p.last - p.first + 1;
    e.firstCode = p.first;
    e.lastCode = p.last;
    e.dataOffset = static_cast<int32_t>(out.size());
    EncodeIndexEntry(e, out.data() + indexAt + s * kIndexEntrySize);
    out.insert(out.end(), kSectionHeaderSize, 0);  // section header: not interpreted
    size_t i = p.begin;
    // Writes an entry for each code of the range, bare where the source has none. Leaving one out
    // would shift all later entries of the section to the wrong code. i moves on only at a match,
    // which relies on the sorted, distinct entries.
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

// Throws on an unusable source or layout and returns the bytes only; writing them out is left to
// the caller.
Bytes BuildPinyin(const std::string& path, const PinyinLayout& layout) {
  return EncodePinyin(ParsePinyinSource(path, ReadWholeFile(path)), layout);
}

namespace {

// The checker's state for one region: the bytes, the header, the index, and
// which section answers which codes. It models the reader on a stream that
// holds the region and nothing around it.
struct Dictionary {
  explicit Dictionary(const Bytes& r) : region(r), n(static_cast<int64_t>(r.size())) {}
  // Held by reference, so the region must outlive the Dictionary. n is its size as a signed
  // number, so that it compares directly with offsets from the index, which may be negative.
  const Bytes& region;
  int64_t n;
  int32_t base = 0;
  int32_t count = 0;
  // The first offset behind the index as the section count implies it. It exceeds n when the index
  // is cut short.
  int64_t indexEnd = 0;
  std::vector<IndexEntry> sec;
  // Routing: the range bounds cut the codes into intervals [bound[j],
  // bound[j + 1]); answer[j] is the first section in index order whose range
  // holds interval j, or -1.
  std::vector<int64_t> bound;
  // As long as bound. The last answer is -1, because behind the highest bound no range is left
  // open.
  std::vector<int32_t> answer;
  std::vector<int64_t> lowest;  // per section: the lowest code it answers, or INT64_MAX

  // Sections and bytes by the reader's signed positions, checked by the caller.
  IndexEntry& Sec(int64_t i) { return sec[static_cast<size_t>(i)]; }
  [[nodiscard]] const IndexEntry& Sec(int64_t i) const { return sec[static_cast<size_t>(i)]; }
  [[nodiscard]] int64_t Lowest(int64_t i) const { return lowest[static_cast<size_t>(i)]; }
  [[nodiscard]] int Byte(int64_t pos) const { return region[static_cast<size_t>(pos)]; }
};

// Inverted ranges hold no codes, so they take no part in routing or overlaps.
bool HasRange(const IndexEntry& s) { return s.present && s.first <= s.last; }

// Header: version and section count, the two checks that reject a file.
bool CheckHeader(Dictionary* d, Report* report) {
  // Without a whole header no field can be read, so this returns at once. The version and the
  // count are both tested before returning, so a file that fails both gets both errors.
  if (d->n < kHeaderSize) {
    report->Error("pinyin-short-header", 0,
                  "the region of " + std::to_string(d->n) +
                      " bytes cannot hold the 12-byte header: the reader sees version 0 and rejects the dictionary");
    return false;
  }
  const int32_t version = DecodeFixed32LE(d->region.data() + kVersionField);
  d->base = DecodeFixed32LE(d->region.data() + kBaseCodeField);
  d->count = DecodeFixed32LE(d->region.data() + kSectionCountField);
  if (version != kVersion) {
    report->Error("pinyin-version", kVersionField,
                  "the version is " + std::to_string(version) + ", not 1: the reader rejects the whole dictionary");
  }
  // Also guards what follows: ReadIndex sizes its table by this count, so a negative or huge one
  // must not get past here.
  if (d->count < kMinSections || d->count > kMaxSections) {
    report->Error("pinyin-section-count", kSectionCountField,
                  "the section count is " + std::to_string(d->count) +
                      ", outside 1..9999: the reader rejects the whole dictionary");
  }
  // Looks at the errors of the whole report, so the report has to come in without any.
  return report->errors == 0;
}

// The index entries that the region holds, the derived lengths, and the
// bytes the reader would take for each section.
void ReadIndex(Dictionary* d, Report* report) {
  // Works in two passes, as a length needs the data offset of the following entry. The first pass
  // reads the stored words, the second derives the lengths.
  d->indexEnd = kHeaderSize + int64_t{kIndexEntrySize} * d->count;
  d->sec.assign(static_cast<size_t>(d->count), IndexEntry{});
  int32_t whole = 0;
  for (int32_t i = 0; i < d->count; ++i) {
    IndexEntry& s = d->Sec(i);
    s.at = kHeaderSize + int64_t{kIndexEntrySize} * i;
    // An entry cut off in the middle counts as absent. Positions only rise, so the absent ones are
    // all at the end and the first `whole` entries are the readable ones.
    s.present = s.at + kIndexEntrySize <= d->n;
    if (!s.present) {
      s.first = 1;  // the reader's placeholder for an entry it could not read: no codes
      s.last = 0;
      continue;
    }
    ++whole;
    const pinyindict::IndexEntry e = DecodeIndexEntry(d->region.data() + s.at);
    s.word0 = e.word0;
    s.count = e.charCount;
    s.first = e.firstCode;
    s.last = e.lastCode;
    s.offset = e.dataOffset;
  }
  if (d->indexEnd > d->n) {
    report->Error("pinyin-index-truncated", d->n,
                  "the section index of " + std::to_string(d->count) + " entries needs the bytes up to offset " +
                      std::to_string(d->indexEnd) + ", but the region ends at " + std::to_string(d->n) +
                      ": entries that cannot be read describe empty sections, and the last one read reaches to "
                      "the end of the region");
  }
  for (int32_t i = 0; i < whole; ++i) {
    IndexEntry& s = d->Sec(i);
    // The last entry read ends at the region's end, as the reader derives it.
    s.length = (i + 1 < whole ? static_cast<int64_t>(d->Sec(i + 1).offset) : d->n) - s.offset;
    // The steps below leave want at 0 or at a size that holds a section header and stays inside
    // the region. With offset 160, length 60 and a region of 200 bytes, 60 is cut to 40. A
    // negative length becomes -1 and then 0, and an offset past the end makes the remainder
    // negative and ends at 0 too.
    int64_t want = s.length < 0 || s.length > INT32_MAX ? -1 : s.length;
    if (s.offset < 0) want = 0;
    if (want > d->n - s.offset) want = d->n - s.offset;
    if (want < kSectionHeaderSize) want = 0;
    s.want = want;
    // Each entry takes at least its head, so the bytes behind the section header bound how many
    // can exist. A negative character count ends as 0.
    int64_t records = want > 0 ? (want - kSectionHeaderSize) / kEntryHeadSize : 0;
    if (records > s.count) records = s.count;
    s.records = records < 0 ? 0 : records;
  }
}

// Which section answers which codes: the first in index order whose range
// holds the code. A sweep over the range bounds keeps the sections whose
// range holds the current interval; the lowest numbered answers it.
void Route(Dictionary* d) {
  // For ranges 10..20 (section 0) and 15..30 (section 1) the events lie at 10, 15, 21 and 31, the
  // answers are 0, 0, 1 and -1, and the lowest codes are 10 and 21. Numbers are raised by one so
  // that section 0 has a sign as well.
  std::vector<std::pair<int64_t, int32_t>> events;  // (code, section + 1 where it enters, -(section + 1) behind it)
  for (int32_t i = 0; i < d->count; ++i) {
    const IndexEntry& s = d->Sec(i);
    if (!HasRange(s)) continue;
    events.emplace_back(s.first, i + 1);
    // Widened first, as the last code may be INT32_MAX.
    events.emplace_back(static_cast<int64_t>(s.last) + 1, -(i + 1));
  }
  std::sort(events.begin(), events.end());
  d->lowest.assign(d->sec.size(), INT64_MAX);
  std::set<int32_t> active;
  for (size_t e = 0; e < events.size();) {
    const int64_t code = events[e].first;
    // Applies all events of one code before taking the answer, so bound holds each code once and a
    // range that ends just where another begins leaves no false interval between them.
    for (; e < events.size() && events[e].first == code; ++e) {
      const int32_t v = events[e].second;
      if (v > 0) {
        active.insert(v - 1);
      } else {
        active.erase(-v - 1);
      }
    }
    const int32_t answer = active.empty() ? -1 : *active.begin();
    d->bound.push_back(code);
    d->answer.push_back(answer);
    // Codes rise through the sweep, so the first interval a section answers starts at its lowest
    // code.
    if (answer >= 0 && d->Lowest(answer) == INT64_MAX) d->lowest[static_cast<size_t>(answer)] = code;
  }
}

// True when section i is the one the reader asks for `code`.
bool Answers(const Dictionary& d, int32_t i, int64_t code) {
  // Finds the last bound not above the code. With bounds 10, 15, 21, 31, code 18 falls into
  // interval 1. A code below the first bound or from the last one on belongs to no section.
  auto it = std::upper_bound(d.bound.begin(), d.bound.end(), code);
  if (it == d.bound.begin()) return false;
  const size_t j = static_cast<size_t>(it - d.bound.begin()) - 1;
  return j + 1 < d.bound.size() && d.answer[j] == i;
}

// Each section whose range meets an earlier one's: that earlier section
// answers the shared codes alone.
void ReportOverlaps(const Dictionary& d, Report* report) {
  for (int32_t b = 0; b < d.count; ++b) {
    if (!HasRange(d.Sec(b))) continue;
    for (int32_t a = 0; a < b; ++a) {
      // Both ends are included, so two ranges are apart only when one ends below the start of the
      // other.
      if (!HasRange(d.Sec(a)) || d.Sec(a).last < d.Sec(b).first || d.Sec(b).last < d.Sec(a).first) continue;
      report->Error("pinyin-overlap", d.Sec(b).at + kFirstCodeField,
                    "the ranges of section " + std::to_string(a) + " (" + Range(d.Sec(a)) + ") and section " +
                        std::to_string(b) + " (" + Range(d.Sec(b)) + ") overlap: for the shared codes only section " +
                        std::to_string(a) + " answers" +
                        (d.Lowest(b) == INT64_MAX ? " (section " + std::to_string(b) + " answers none, and is never loaded)"
                                                  : ""));
      // One report for each section b is enough. The lowest a that meets b does answer all codes
      // they share: an even earlier section holding one of them would meet b as well and would
      // have been found first.
      break;
    }
  }
}

// "section 3's character count": a field of an index entry, as messages name it.
std::string Field(int32_t section, int32_t field) {
  // `field` is the byte offset of the field within the entry, the same constant that callers add
  // to s.at for the position of a finding.
  return "section " + std::to_string(section) + "'s " + IndexFieldName(field);
}

// The index entry's own rules, reported in index order, each at the field it concerns.
void CheckIndexEntry(const Dictionary& d, int32_t i, Report* report) {
  const IndexEntry& s = d.Sec(i);
  // In 64 bits, as the codes come from the file and may lie further apart than int32 can hold.
  const int64_t span = static_cast<int64_t>(s.last) - s.first + 1;
  if (s.first > s.last) {
    report->Error("pinyin-range-inverted", s.at + kFirstCodeField,
                  Field(i, kFirstCodeField) + " " + CodeName(s.first) + " lies above its last code " +
                      CodeName(s.last));
  } else if (s.count != span) {
    report->Error("pinyin-char-count", s.at + kCharCountField,
                  Field(i, kCharCountField) + " is " + std::to_string(s.count) + ", but its first and last codes " +
                      Range(s) + " span " + std::to_string(span) + " codes");
  }
  // Testing the two ends suffices, since the codes between them have offsets between theirs.
  if (s.first <= s.last &&
      (static_cast<int64_t>(s.first) - d.base < INT16_MIN || static_cast<int64_t>(s.last) - d.base > INT16_MAX)) {
    report->Error("pinyin-code-offset-range", s.at + kFirstCodeField,
                  Field(i, kFirstCodeField) + " and last code " + Range(s) + " reach outside base code " +
                      CodeName(d.base) + " - 32768 .. base code + 32767, so its code offsets do not fit int16");
  }
  if (s.offset < 0) {
    report->Error("pinyin-data-outside", s.at + kDataOffsetField,
                  Field(i, kDataOffsetField) + " " + std::to_string(s.offset) +
                      " lies before the start of the region: the section is empty");
    return;
  }
  // Does not return: the reader still takes these bytes as data, so the tests on the length apply
  // as well.
  if (s.offset < d.indexEnd) {
    report->Error("pinyin-data-in-index", s.at + kDataOffsetField,
                  Field(i, kDataOffsetField) + " " + std::to_string(s.offset) +
                      " points into the header or the section index, which end at offset " +
                      std::to_string(d.indexEnd) + " (the reader parses those bytes as its data)");
  }
  if (s.offset > d.n) {
    report->Error("pinyin-data-outside", s.at + kDataOffsetField,
                  Field(i, kDataOffsetField) + " " + std::to_string(s.offset) + " lies behind the end of the region (" +
                      std::to_string(d.n) + ")");
    return;
  }
  // Only the first section can have such a gap. Unused bytes further on fall into the length of
  // the section before them and show up there as entries.
  if (i == 0 && s.offset > d.indexEnd) {
    report->Warn("pinyin-gap-before-data", d.indexEnd,
                 std::to_string(s.offset - d.indexEnd) +
                     " byte(s) between the section index and the first section's data, which are never read");
  }
  // Past the test against d.n the last entry read has a length of at least 0, so a negative one
  // means that entry i + 1 was read and may be named.
  if (s.length < 0) {
    report->Error("pinyin-data-order", s.at + kDataOffsetField,
                  Field(i, kDataOffsetField) + " " + std::to_string(s.offset) + " lies behind " +
                      Field(i + 1, kDataOffsetField) + " " + std::to_string(d.Sec(i + 1).offset) +
                      ": the data must follow index order back to back, or the derived section length is "
                      "negative and the section is empty");
    return;
  }
  if (s.length < kSectionHeaderSize) {
    report->Error("pinyin-section-short", s.offset,
                  "section " + std::to_string(i) + " is " + std::to_string(s.length) +
                      " byte(s) long (to the next data offset): too short for its 6-byte section header");
    return;
  }
  // The last entry read ends exactly at d.n, so only a following entry's offset can push the end
  // beyond it; i + 1 exists here too.
  if (s.offset + s.length > d.n) {
    report->Error("pinyin-data-outside", s.at + kDataOffsetField,
                  Field(i, kDataOffsetField) + " " + std::to_string(s.offset) + ": its data would run to offset " +
                      std::to_string(s.offset + s.length) + " (" + Field(i + 1, kDataOffsetField) +
                      "), past the end of the region (" + std::to_string(d.n) + ")");
  }
}

// One character entry at *pos, below `end`: its readings in stored order.
// False when it runs past `end`.
bool ParseEntry(const Dictionary& d, int32_t i, int32_t code, int64_t end, int64_t* pos, int16_t* codeOffset,
                std::vector<std::string>* texts, Report* report) {
  // `code` is the code that the position implies and serves the messages; the stored offset goes
  // back through codeOffset for the caller to compare. On false, *pos and *texts may be partly
  // advanced, so the caller must stop there.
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
    // The first test has to come first, as it protects the read of the length byte in the second.
    // A reading may end exactly at `end`: at 97 with length 3 it needs an end of at least 101.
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

// Sums over all sections loaded. Entries beyond a section's character count are left out, and
// withReadings counts entries that have at least one reading.
struct Tally {
  int64_t characters = 0;
  int64_t withReadings = 0;
};

// The entries of section i, as the reader parses the bytes it takes.
void CheckSectionData(const Dictionary& d, int32_t i, Report* report, Tally* tally,
                      std::map<int32_t, std::vector<std::string>>* answers) {
  const IndexEntry& s = d.Sec(i);
  const std::string name = "section " + std::to_string(i);
  // Uses want, not the derived length, so that parsing stays inside the region even when the
  // length reaches past it.
  const int64_t end = s.offset + s.want;
  int64_t pos = s.offset + kSectionHeaderSize;
  int64_t k = 0;
  bool extraReported = false;
  while (pos < end) {
    const int64_t at = pos;
    // Added in 64 bits, because entries beyond the range can carry the sum past INT32_MAX.
    const int32_t expected = static_cast<int32_t>(static_cast<int64_t>(s.first) + k);
    int16_t codeOffset = 0;
    std::vector<std::string> texts;
    // A cut entry ends the walk without raising k, so the test for missing entries below counts
    // only whole ones.
    if (!ParseEntry(d, i, expected, end, &pos, &codeOffset, &texts, report)) break;
    // Surplus entries are still parsed, which keeps the checks on their readings going, but they
    // are reported once, at the first.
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
      // An entry whose stored code differs still counts and is filed under the expected code,
      // because the reader goes by position.
      ++tally->characters;
      if (!texts.empty()) ++tally->withReadings;
      // The Answers test matters where ranges overlap: without it a section loaded later could
      // overwrite the readings of the one that really answers the code.
      if (answers != nullptr && k < s.records && Answers(d, i, static_cast<int64_t>(s.first) + k)) {
        // The reader presents stored s0, s1, ..., sn-1 as s0, sn-1, ..., s1.
        std::vector<std::string> shown;
        // Undoes the order PutEntry stores: a, c, b comes back as a, b, c.
        if (!texts.empty()) shown.push_back(texts[0]);
        for (size_t t = texts.size(); t > 1; --t) shown.push_back(texts[t - 1]);
        (*answers)[expected] = std::move(shown);
      }
    }
    ++k;
  }
  // Skipped for an inverted range, which has no codes to miss and is already reported by
  // CheckIndexEntry.
  if (k < s.count && s.first <= s.last) {
    report->Error("pinyin-missing-entries", end,
                  name + " holds " + std::to_string(k) + " character entries for " + std::to_string(s.count) +
                      " positions: the codes from " + CodeName(static_cast<int32_t>(s.first + k)) +
                      " on are not found");
  }
}

}  // namespace

// `presented` may be null when only the findings matter. Otherwise the entries are appended to it
// in ascending code order, those without readings included. A rejected header leaves it untouched,
// and the summary is set in either case.
void CheckPinyin(const Bytes& region, Report* report, std::vector<PinyinEntry>* presented) {
  Dictionary d(region);
  if (!CheckHeader(&d, report)) {
    report->summary = "pinyin dictionary, rejected";
    return;
  }
  ReadIndex(&d, report);
  Route(&d);
  ReportOverlaps(d, report);
  for (int32_t i = 0; i < d.count; ++i) {
    if (d.Sec(i).present) CheckIndexEntry(d, i, report);
  }
  // The reader loads a section on the first lookup it answers, and never
  // holds more section bytes than the dictionary has. Modelled here for
  // lookups in ascending code order: each section in the order of the lowest
  // code it answers. Sections that answer no code are never loaded.
  std::vector<int32_t> order;
  for (int32_t i = 0; i < d.count; ++i) {
    if (d.Lowest(i) != INT64_MAX) order.push_back(i);
  }
  // No two sections tie, since each code has at most one section that answers it.
  std::sort(order.begin(), order.end(), [&d](int32_t a, int32_t b) { return d.Lowest(a) < d.Lowest(b); });
  Tally tally;
  std::map<int32_t, std::vector<std::string>> answers;  // code -> what the reader presents
  int64_t loaded = 0;
  for (int32_t i : order) {
    const IndexEntry& s = d.Sec(i);
    if (s.want == 0) continue;
    // With 1000 bytes in the region and 700 loaded, a section of 400 is left empty. It does not
    // add to the total, so a later one of 200 can still be loaded.
    if (loaded + s.want > d.n) {
      report->Error("pinyin-data-shared", s.at + kDataOffsetField,
                    Field(i, kDataOffsetField) + " " + std::to_string(s.offset) + ": its " + std::to_string(s.want) +
                        " bytes of data would bring the sections loaded before it past the " + std::to_string(d.n) +
                        " bytes of the dictionary (section data that overlap): the reader leaves it empty");
      continue;
    }
    loaded += s.want;
    CheckSectionData(d, i, report, &tally, presented != nullptr ? &answers : nullptr);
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

// The inverse of one parsed source line, without the line feed. An entry without readings would
// give a code alone, which ParsePinyinSource refuses, so DumpPinyin leaves such entries out.
std::string PinyinSourceLine(const PinyinEntry& e) {
  std::string line = CodeName(e.code);
  for (const std::string& r : e.readings) {
    line += '\t';
    line += Mutf8ToUtf8(r);
  }
  return line;
}

// Returns text even when the check finds errors: whatever the reader would still present, or
// nothing when the header is rejected. The caller has to consult the report to know whether the
// dump is complete.
std::string DumpPinyin(const Bytes& region, Report* report) {
  std::vector<PinyinEntry> presented;
  CheckPinyin(region, report, &presented);
  std::string out;
  for (const PinyinEntry& e : presented) {
    if (e.readings.empty()) continue;  // stored without readings: no source line
    out += PinyinSourceLine(e);
    out += '\n';
  }
  return out;
}

}  // namespace cd
