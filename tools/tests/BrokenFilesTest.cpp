// The table of broken files that `check` must catch, each with the right
// breach at the right offset; and the sound files it must pass.
#include <gtest/gtest.h>

#include <functional>

#include "Bundle.h"
#include "BundleCheck.h"
#include "PinyinFormat.h"
#include "TestUtil.h"
#include "Text.h"
#include "Words.h"

namespace cd {
namespace {

using test::B;
using test::Cat;
using test::Le32;

// The two bytes stand in the order given. A city key counts its first byte as the high one:
// Key2(3, 255) is 1023, the last in range, and Key2(4, 0) is 1024, the first beyond it.
Bytes Key2(int a, int b) { return {static_cast<unsigned char>(a), static_cast<unsigned char>(b)}; }

// Gives each segment a five-byte record, so the record at index i starts at offset 5 * i, which is
// where the haoduan cases expect their breach. The segment fills 14 bits, high bits first, above
// two zero bits: 10000 is 156 * 64 + 16 and becomes 0x9C 0x40. That leaves room to write numbers
// beyond 9999 for the range case. The three bytes after it are the same in every record.
Bytes Haoduan(std::initializer_list<int> segments) {
  Bytes out;
  for (int s : segments) {
    out.push_back(static_cast<unsigned char>((s >> 6) & 0xFF));
    out.push_back(static_cast<unsigned char>((s & 0x3F) << 2));
    out.push_back(1);
    out.push_back(0);
    out.push_back(1);
  }
  return out;
}

// A sound dictionary of two sections:
//   header 0..11, index 12..51, section 0 data 52..77 (U+4E00 yi;
//   U+4E01 ding zheng), section 1 data 78..90 (U+4F00 abc).
// Entry U+4E00 at 58 (its reading "yi": length byte 61, text 62..63);
// U+4E01 at 64 ("ding": length 67, text 68..71); U+4F00 at 84 (count at 86).
Bytes SoundDictionary() {
  // The gap between U+4E01 and U+4F00 is what gives the dictionary its second section. The
  // overlap, order and gap cases need two sections to play against each other.
  PinyinEntry a, b, c;
  a.code = 0x4E00;
  a.readings = {"yi"};
  b.code = 0x4E01;
  b.readings = {"ding", "zheng"};
  c.code = 0x4F00;
  c.readings = {"abc"};
  return EncodePinyin({a, b, c}, PinyinLayout());
}

// Overwrites four bytes in place and never grows the region, so at + 4 must not exceed its size.
// In SoundDictionary the section count is at 8. The index entry of section 0 has its entry count
// at 16, first code at 20, last code at 24 and data offset at 28; section 1 has the same fields 20
// bytes later, at 36, 40, 44 and 48.
void Put32(Bytes* d, size_t at, int32_t v) {
  Bytes le = Le32(v);
  std::copy(le.begin(), le.end(), d->begin() + static_cast<long>(at));
}

// Every call encodes a new dictionary, so a patch can't leak into another case. The patch gets the
// vector itself and may also resize it or insert bytes.
Bytes Patched(std::function<void(Bytes*)> patch) {
  Bytes d = SoundDictionary();
  patch(&d);
  return d;
}

// The name becomes part of the GoogleTest test name, so it must be unique in the table and hold
// only letters, digits and underscores. The region is handed to the checker alone, without a
// bundle around it.
struct Broken {
  std::string name;
  TableKind kind;
  Bytes region;
  std::string code;  // the breach that must be reported
  int64_t offset;    // where (from the region start); -1: the region as a whole
  bool isError;      // false: a warning, and no error at all
};

// GoogleTest prints a case's parameter through this operator; without it, it would fall back to
// dumping the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Broken& b) { return os << b.name; }

// Evaluated while GoogleTest registers the cases, before any test body runs, so a crash in an
// encoder called here ends the whole program instead of failing one case.
std::vector<Broken> Table() {
  // Four bytes, so a record with this text takes 8 bytes with an area key and 6 with a two-byte
  // key. That gives the expected offsets: the third area record starts at 16, the second city
  // record at 6. A text holding a zero byte needs its length spelled out, as a plain literal would
  // end there.
  const Bytes ok = B("ok\r\n");
  std::vector<Broken> t = {
      // Keyed text tables.
      {"area_text_with_cr", TableKind::kArea, Cat({Le32(10), B("ab\rcd\r\n"), Le32(20), ok}), "keyed-text-cr", 6, true},
      {"area_text_with_lf", TableKind::kArea, Cat({Le32(10), B("ab\ncd\r\n")}), "keyed-text-lf", 6, true},
      {"area_text_with_nul", TableKind::kArea, Cat({Le32(10), B(std::string("a\0b\r\n", 5))}), "keyed-text-nul", 5, true},
      {"area_text_not_mutf8", TableKind::kArea, Cat({Le32(10), B("a\xFF\r\n")}), "keyed-text-mutf8", 5, true},
      {"area_text_truncated_sequence", TableKind::kArea, Cat({Le32(10), B("\xE4\xB8\r\n")}), "keyed-text-mutf8", 4, true},
      {"area_text_4byte", TableKind::kArea, Cat({Le32(10), B("\xF0\xA0\x80\x80\r\n")}), "keyed-text-4byte", 4, true},
      {"area_duplicate_key", TableKind::kArea, Cat({Le32(10), ok, Le32(21), ok, Le32(10), B("two\r\n")}),
       "keyed-duplicate-key", 16, false},
      {"area_no_line_end", TableKind::kArea, Cat({Le32(10), ok, Le32(21), B("last")}), "keyed-no-line-end", 8, true},
      {"area_cr_without_lf_at_end", TableKind::kArea, Cat({Le32(10), B("x\r")}), "keyed-no-line-end", 5, true},
      {"area_short_record", TableKind::kArea, Cat({Le32(10), ok, B("\x01\x02")}), "keyed-short-record", 8, true},
      {"area_empty", TableKind::kArea, Bytes(), "keyed-empty", -1, false},
      {"area_lone_surrogate", TableKind::kArea, Cat({Le32(10), B("\xED\xA0\x80\r\n")}), "keyed-text-oddity", 4, false},
      {"area_low_surrogate_first", TableKind::kArea, Cat({Le32(10), B("a\xED\xB0\x80\xED\xA0\x80\r\n")}),
       "keyed-text-oddity", 5, false},
      {"area_encoded_nul", TableKind::kArea, Cat({Le32(10), B("\xED\xA1\x80\xED\xB0\x80\xC0\x80\r\n")}),
       "keyed-text-oddity", 10, false},
      {"city_key_above_1023", TableKind::kCity, Cat({Key2(0, 1), ok, Key2(4, 0), ok}), "city-key-range", 6, false},
      {"city_duplicate_key", TableKind::kCity, Cat({Key2(0, 1), ok, Key2(0, 1), ok}), "keyed-duplicate-key", 6, false},
      {"cardtype_flag_byte_2", TableKind::kCardtype, Cat({Key2(1, 0), ok, Key2(1, 2), ok}), "cardtype-key-flag", 6, false},
      {"cardtype_text_with_lf", TableKind::kCardtype, Cat({Key2(1, 0), B("a\nb\r\n")}), "keyed-text-lf", 3, true},
      // Haoduan tables.
      {"haoduan_unsorted", TableKind::kHaoduan, Haoduan({5, 3, 9}), "haoduan-unsorted", 5, true},
      {"haoduan_duplicate", TableKind::kHaoduan, Haoduan({5, 7, 7}), "haoduan-duplicate", 10, true},
      {"haoduan_segment_above_9999", TableKind::kHaoduan, Haoduan({5, 10000}), "haoduan-segment-range", 5, true},
      {"haoduan_leftover_bytes", TableKind::kHaoduan, Cat({Haoduan({1, 2}), B(std::string(3, '\0'))}), "haoduan-leftover", 10, true},
      {"haoduan_only_leftover", TableKind::kHaoduan, B(std::string(3, '\0')), "haoduan-leftover", 0, true},
      {"haoduan_empty", TableKind::kHaoduan, Bytes(), "haoduan-empty", -1, false},
      // Pinyin dictionaries.
      {"pinyin_short_header", TableKind::kPinyin, Cat({Le32(1), Le32(0)}), "pinyin-short-header", 0, true},
      {"pinyin_version_2", TableKind::kPinyin, Patched([](Bytes* d) { Put32(d, 0, 2); }), "pinyin-version", 0, true},
      {"pinyin_section_count_0", TableKind::kPinyin, Patched([](Bytes* d) { Put32(d, 8, 0); }), "pinyin-section-count", 8, true},
      {"pinyin_section_count_10000", TableKind::kPinyin, Patched([](Bytes* d) { Put32(d, 8, 10000); }),
       "pinyin-section-count", 8, true},
      {"pinyin_section_count_negative", TableKind::kPinyin, Patched([](Bytes* d) { Put32(d, 8, -1); }),
       "pinyin-section-count", 8, true},
      {"pinyin_index_truncated", TableKind::kPinyin, Patched([](Bytes* d) { d->resize(40); }), "pinyin-index-truncated", 40, true},
      {"pinyin_char_count", TableKind::kPinyin, Patched([](Bytes* d) { Put32(d, 16, 3); }), "pinyin-char-count", 16, true},
      {"pinyin_range_inverted", TableKind::kPinyin, Patched([](Bytes* d) { Put32(d, 20, 0x4E05); }),
       "pinyin-range-inverted", 20, true},
      {"pinyin_code_offsets_beyond_int16", TableKind::kPinyin, Patched([](Bytes* d) {
         // First and last code move together, so the range still fits the entry count of 1 and
         // only the distance from U+4E00 is wrong: 40000 is more than the 32767 a signed 16-bit
         // offset can hold.
         Put32(d, 40, 0x4E00 + 40000);
         Put32(d, 44, 0x4E00 + 40000);
       }),
       "pinyin-code-offset-range", 40, true},
      {"pinyin_overlapping_ranges", TableKind::kPinyin, Patched([](Bytes* d) {
         // U+4E01 is the last code of section 0. Both ends are set to it, so the section still
         // spans one code and matches its count.
         Put32(d, 40, 0x4E01);
         Put32(d, 44, 0x4E01);
       }),
       "pinyin-overlap", 40, true},
      {"pinyin_data_inside_index", TableKind::kPinyin, Patched([](Bytes* d) { Put32(d, 28, 40); }),
       "pinyin-data-in-index", 28, true},
      {"pinyin_data_behind_region", TableKind::kPinyin, Patched([](Bytes* d) { Put32(d, 48, 1000); }),
       "pinyin-data-outside", 48, true},
      {"pinyin_next_section_before_this", TableKind::kPinyin, Patched([](Bytes* d) { Put32(d, 28, 80); }),
       "pinyin-data-order", 28, true},
      {"pinyin_section_too_short", TableKind::kPinyin, Patched([](Bytes* d) { Put32(d, 48, 88); }),
       "pinyin-section-short", 88, true},
      {"pinyin_bytes_between_sections", TableKind::kPinyin, Patched([](Bytes* d) {
         // Two bytes are too few for even the three-byte head of an entry (code offset, then
         // reading count). Section 1 now starts at 80, and its data offset must follow, or the
         // case would break its data as well. The field at 48 lies before the insertion and has
         // not moved.
         d->insert(d->begin() + 78, {0x55, 0x55});
         Put32(d, 48, 80);
       }),
       "pinyin-entry-truncated", 78, true},
      {"pinyin_entry_between_sections", TableKind::kPinyin, Patched([](Bytes* d) {
         // Three zero bytes form a whole entry, code offset 0 with no readings, so the breach is
         // one entry too many and not a truncated one. Section 1 moves from 78 to 81.
         d->insert(d->begin() + 78, {0, 0, 0});
         Put32(d, 48, 81);
       }),
       "pinyin-extra-entries", 78, true},
      {"pinyin_byte_behind_last_section", TableKind::kPinyin, Patched([](Bytes* d) { d->push_back(0); }),
       "pinyin-entry-truncated", 91, true},
      {"pinyin_entry_behind_last_section", TableKind::kPinyin, Patched([](Bytes* d) { d->insert(d->end(), {0, 1, 0}); }),
       "pinyin-extra-entries", 91, true},
      {"pinyin_gap_before_first_section", TableKind::kPinyin, Patched([](Bytes* d) {
         // Both sections move by four bytes, so both data offsets are raised: 52 to 56 and 78 to
         // 82. With either left as it was, the case would give errors where it expects a warning
         // alone.
         d->insert(d->begin() + 52, {0, 0, 0, 0});
         Put32(d, 28, 56);
         Put32(d, 48, 82);
       }),
       "pinyin-gap-before-data", 52, false},
      {"pinyin_code_offset_mismatch", TableKind::kPinyin, Patched([](Bytes* d) { (*d)[64] = 5; }),
       "pinyin-code-mismatch", 64, true},
      {"pinyin_missing_entries", TableKind::kPinyin, Patched([](Bytes* d) {
         // Count and last code are raised together to keep the index consistent: three codes,
         // U+4E00..U+4E02. The data still hold two entries, so the third is missed at 78, where
         // section 0 ends.
         Put32(d, 16, 3);
         Put32(d, 24, 0x4E02);
       }),
       "pinyin-missing-entries", 78, true},
      {"pinyin_reading_with_zero_byte", TableKind::kPinyin, Patched([](Bytes* d) { (*d)[62] = 0; }),
       "pinyin-reading-nul", 62, true},
      {"pinyin_reading_not_mutf8", TableKind::kPinyin, Patched([](Bytes* d) { (*d)[62] = 0xFF; }),
       "pinyin-reading-mutf8", 62, true},
      {"pinyin_reading_4byte", TableKind::kPinyin, Patched([](Bytes* d) {
         (*d)[68] = 0xF0;
         (*d)[69] = 0xA0;
         (*d)[70] = 0x80;
         (*d)[71] = 0x80;
       }),
       "pinyin-reading-4byte", 68, true},
      {"pinyin_reading_runs_past_section", TableKind::kPinyin, Patched([](Bytes* d) { (*d)[86] = 2; }),
       "pinyin-entry-truncated", 84, true},
  };
  // The word table's other cases are in the shared case table (CaseTablesTest.cpp); a region past the kit's
  // limit is too large for it, and a warning is the tool's alone.
  const std::vector<Broken> words = {
      {"words_too_large", TableKind::kWords, Bytes((4 << 20) + 1), "words-too-large", -1, true},
      {"words_empty", TableKind::kWords, EncodeWords({}), "words-empty", 8, false},
  };
  // Both word cases sit on an edge: the large region is one byte over
  // wordsformat::kMaxRegionBytes, and the table without words is a bare 12-byte header whose word
  // count is at offset 8.
  t.insert(t.end(), words.begin(), words.end());
  // An empty reading is legal but doubtful.
  PinyinEntry e;
  e.code = 0x4E00;
  e.readings = {""};
  // With a single section the data start at 32 (12 header bytes and one 20-byte index entry) and
  // the entry at 38, after six bytes. Its code offset takes 38..39 and its count 40, so 41 is the
  // length byte of the empty reading.
  t.push_back({"pinyin_empty_reading", TableKind::kPinyin, EncodePinyin({e}, PinyinLayout()), "pinyin-empty-reading", 41,
               false});
  return t;
}

class BrokenFiles : public ::testing::TestWithParam<Broken> {};

// Code and offset must match in the same finding; the right code at another place does not count.
// An error case may report further breaches, since one broken field often upsets others, but a
// warning case must have no error at all.
TEST_P(BrokenFiles, CheckReportsTheBreach) {
  const Broken& b = GetParam();
  Report report;
  CheckRegion(b.kind, b.region, &report);
  bool found = false;
  std::string all;
  for (const Finding& f : report.findings) {
    // Collects every kept finding, even after a match, so that a failure shows what the checker
    // said instead.
    all += "[" + f.code + " @" + std::to_string(f.offset) + "] " + f.message + "\n";
    if (f.code == b.code && f.offset == b.offset) {
      found = true;
      EXPECT_EQ(f.severity, b.isError ? Severity::kError : Severity::kWarning) << f.message;
      EXPECT_FALSE(f.message.empty());
    }
  }
  EXPECT_TRUE(found) << "expected [" << b.code << " @" << b.offset << "], got:\n" << all;
  if (b.isError) {
    EXPECT_GT(report.errors, 0);
  } else {
    EXPECT_EQ(report.errors, 0) << all;
  }
}

INSTANTIATE_TEST_SUITE_P(All, BrokenFiles, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<Broken>& test) { return test.param.name; });

TEST(SoundFiles, PassWithoutFindings) {
  const Bytes ok = B("ok\r\n");
  // The values sit at the edges of what is legal: an empty text and a negative key for area, 1023
  // for city, both flag bytes for cardtype, and segments 0 and 9999 for haoduan.
  struct Case {
    TableKind kind;
    Bytes region;
  } cases[] = {
      {TableKind::kArea, Cat({Le32(10), ok, Le32(13), B("\r\n"), Le32(-1), ok})},
      {TableKind::kCity, Cat({Key2(0, 10), ok, Key2(3, 255), ok})},
      {TableKind::kCardtype, Cat({Key2(1, 0), ok, Key2(1, 1), ok})},
      {TableKind::kHaoduan, Haoduan({0, 1, 5000, 9999})},
      {TableKind::kPinyin, SoundDictionary()},
  };
  for (const Case& c : cases) {
    Report report;
    CheckRegion(c.kind, c.region, &report);
    // Indexing findings[0] is sound because GoogleTest evaluates the streamed message only when
    // the expectation fails, and then there is at least one finding.
    EXPECT_EQ(report.findings.size(), 0u) << TableKindName(c.kind) << ": " << report.findings[0].message;
  }
  // The pinyin cases patch fixed offsets. If the encoder's layout changes size, this fails and
  // tells that those offsets must be worked out again.
  EXPECT_EQ(SoundDictionary().size(), 91u);
}

// One section of `entries` entries, each storing the wrong code offset: one
// error per entry.
Bytes MismatchedEntries(int entries) {
  Bytes d = Cat({Le32(1), Le32(0x4E00), Le32(1), Le32(0), Le32(entries), Le32(0x4E00), Le32(0x4E00 + entries - 1),
                 Le32(32), B(std::string(6, '\0'))});
  // The stored offset is 0x7F7F, or 32639 in either byte order, so no entry is right by chance as
  // long as there are at most 32639 of them. The reading count of 0 makes each entry exactly three
  // bytes, which lets the checker find the next one after each error.
  for (int i = 0; i < entries; ++i) d.insert(d.end(), {0x7F, 0x7F, 0});
  return d;
}

TEST(Reports, KeepTheFirstFindingsAndCountThemAll) {
  Report kept;
  CheckRegion(TableKind::kPinyin, MismatchedEntries(5000), &kept);
  // The error count covers all findings, while the list stops at kDefaultKeep. The 5000 entries
  // must stay above that limit, or nothing would be dropped.
  EXPECT_EQ(kept.errors, 5000);
  EXPECT_EQ(kept.findings.size(), Report::kDefaultKeep);
  EXPECT_EQ(kept.Dropped(Severity::kError), 5000 - Report::kDefaultKeep);
  EXPECT_TRUE(kept.Has("pinyin-code-mismatch"));
  // Every one wanted: each goes to the sink as it comes, none is kept.
  CheckOptions all;
  all.limit = 0;
  all.quiet = true;
  Report streamed = CheckReport("x", 0, all);
  size_t seen = 0;
  // Set before CheckRegion, because findings are passed on as they are made. The lambda holds a
  // reference to the local counter.
  streamed.SetSink([&seen](const Finding&) { ++seen; });
  CheckRegion(TableKind::kPinyin, MismatchedEntries(5000), &streamed);
  EXPECT_EQ(seen, 5000u);
  EXPECT_TRUE(streamed.findings.empty());
}

// Two sections whose ranges overlap under a third, wider and later one: the
// earliest section in index order answers each code, as the reader asks.
TEST(PinyinModel, DumpShowsTheSectionTheReaderAsks) {
  // Gives n consecutive codes the same reading, so each dictionary has a single section, as the
  // fixed cuts below require, and the tag in the dump tells which section answered.
  auto entries = [](int first, int n, const std::string& tag) {
    std::vector<PinyinEntry> v;
    for (int i = 0; i < n; ++i) {
      PinyinEntry e;
      e.code = first + i;
      e.readings = {tag};
      v.push_back(e);
    }
    return v;
  };
  // Built as three dictionaries' sections and joined: B U+4E10.., C U+4E12.., A U+4E00..U+4E20.
  Bytes b = EncodePinyin(entries(0x4E10, 5, "b"), PinyinLayout());
  Bytes c = EncodePinyin(entries(0x4E12, 7, "c"), PinyinLayout());
  Bytes a = EncodePinyin(entries(0x4E00, 33, "a"), PinyinLayout());
  // One section puts the data at 32, behind the 12-byte header and the 20-byte index entry. The
  // first 16 bytes of that index entry are kept as they are; its last four, the data offset, are
  // replaced for the joined file.
  auto data = [](const Bytes& one) { return Bytes(one.begin() + 32, one.end()); };
  auto index = [](const Bytes& one, int32_t offset) {
    Bytes e(one.begin() + 12, one.begin() + 28);
    return Cat({e, Le32(offset)});
  };
  // The data start at 72, behind the header and three index entries. B's data take 31 bytes (6 + 5
  // * 5) and C's 41 (6 + 7 * 5), so C's start at 103 and A's at 144.
  const int32_t at = 12 + 3 * 20;
  const Bytes db = data(b), dc = data(c), da = data(a);
  // Each piece's code offsets count from its own first code: rebase them on U+4E00.
  Bytes all = Cat({Le32(1), Le32(0x4E00), Le32(3), index(b, at), index(c, at + static_cast<int32_t>(db.size())),
                   index(a, at + static_cast<int32_t>(db.size() + dc.size())), db, dc, da});
  // An entry takes five bytes: code offset 2, count 1, length 1, tag 1. Only the low byte of the
  // offset is written, since the high one is already zero. B starts at U+4E10 and so at 0x10, C at
  // 0x12; A starts at U+4E00 and needs no change.
  for (size_t pos = at + 6, k = 0; k < 5; pos += 5, ++k) all[pos] = static_cast<unsigned char>(0x10 + k);
  for (size_t pos = at + db.size() + 6, k = 0; k < 7; pos += 5, ++k) all[pos] = static_cast<unsigned char>(0x12 + k);
  Report report;
  const std::string dump = DumpRegion(TableKind::kPinyin, all, &report);
  std::string want;
  for (int code = 0x4E00; code <= 0x4E20; ++code) {
    // The tests follow the index order B, C, A. U+4E13 lies in all three and gives b, U+4E16 lies
    // in C and A and gives c, and U+4E05 lies in A alone.
    const char* tag = code >= 0x4E10 && code <= 0x4E14 ? "b" : code >= 0x4E12 && code <= 0x4E18 ? "c" : "a";
    want += CodeName(code) + "\t" + tag + "\n";
  }
  EXPECT_EQ(dump, want);
  EXPECT_TRUE(report.Has("pinyin-overlap"));
  // A overlaps C as well, but that adds no third error.
  EXPECT_EQ(report.errors, 2) << "C meets B, and A meets B: each named with the first section it meets";
}

TEST(Bundles, ManifestBreaches) {
  test::TempDir dir;
  const Bytes area = Cat({Le32(10), B("ok\r\n")});
  const Bytes hd = Haoduan({1, 2});
  // The bundle has 18 bytes: area in 0..7 and two haoduan records in 8..17. A manifest line gives
  // kind, key, offset and length, so offset 8 with length 100 runs past the end, and offset 4 with
  // length 10 cuts into area. The duplicate key case gives each line a record of its own, 8..12
  // and 13..17, so that the regions don't overlap.
  WriteFileAtomic(dir.File("b.bin"), Cat({area, hd}));
  struct Case {
    std::string manifest;
    std::string code;
  } cases[] = {
      {"area\t0\t0\t8\nhaoduan\t138\t8\t100\n", "manifest-region-outside"},
      {"area\t0\t0\t8\narea\t0\t0\t8\n", "manifest-duplicate-kind"},
      {"area\t0\t0\t8\nhaoduan\t138\t4\t10\n", "manifest-overlap"},
      {"haoduan\t138\t8\t5\nhaoduan\t138\t13\t5\n", "manifest-duplicate-key"},
      {"area\t0\t0\t8 \n", "manifest-syntax"},
      {"", "manifest-empty"},
  };
  for (const Case& c : cases) {
    WriteFileAtomic(dir.File("b.manifest"), c.manifest);
    const ManifestCheck m = CheckManifest(dir.File("b.bin"), dir.File("b.manifest"), CheckOptions());
    EXPECT_TRUE(m.report.Has(c.code)) << c.code;
    EXPECT_GT(m.report.errors, 0) << c.code;
  }
}

TEST(Bundles, CrossChecksNoteWhatTheRecordsPointAtAndTheTablesLack) {
  // The references pair a key with the number of records that use it: city 1 has three and city 2
  // one, card type 7/0 two and 7/1 one. Only city 1 and card type 7/0 are in the tables, which
  // leaves one of each kind missing.
  CrossRefs refs;
  refs.cityRefs = {{1, 3}, {2, 1}};
  refs.cardRefs = {{{7, 0}, 2}, {{7, 1}, 1}};
  refs.cardKeys = {{7, 0}};
  refs.cityCodes = {1};
  // Without the city and card-type tables there is nothing to hold the records against.
  EXPECT_TRUE(CrossCheck("b", refs, CheckOptions()).findings.empty());
  refs.haveCity = refs.haveCardtype = true;
  const Report r = CrossCheck("b", refs, CheckOptions());
  // ASSERT stops the test here when the count is wrong, before the indexing below could run past
  // the end.
  ASSERT_EQ(r.findings.size(), 2u);
  // Missing targets are reported as notes: they appear among the findings but count as neither
  // errors nor warnings.
  EXPECT_EQ(r.errors + r.warnings, 0);
  EXPECT_EQ(r.findings[0].code, "haoduan-city-missing");
  EXPECT_NE(r.findings[0].message.find("city: 2 (1 record)"), std::string::npos) << r.findings[0].message;
  EXPECT_EQ(r.findings[1].code, "haoduan-cardtype-missing");
  EXPECT_NE(r.findings[1].message.find("card type: 7/1 (1 records)"), std::string::npos) << r.findings[1].message;
}

}  // namespace
}  // namespace cd
