// Round trips of every format (source -> build -> dump -> the same source),
// the builders' layout decisions, and the faults in sources they report.
#include <gtest/gtest.h>

#include "Bundle.h"
#include "Coding.h"
#include "Haoduan.h"
#include "Keyed.h"
#include "Output.h"
#include "PinyinFormat.h"
#include "PinyinDict.h"
#include "TestUtil.h"
#include "Words.h"

namespace cd {
namespace {

using test::B;
using test::Cat;
using test::Le32;
using test::S;

// Builds the source from a temporary file, requires the checker to find neither errors nor
// warnings, and returns the dumped text for the caller to compare. The checks are non-fatal, so
// the dump still runs and the text difference shows as well. Only the first finding is printed. A
// source that should come back unchanged must already be in the form the dump writes.
std::string RoundTrip(TableKind kind, const std::string& source, const PinyinLayout& layout = {}) {
  test::TempDir dir;
  std::string src = dir.File("source.tsv");
  WriteFileAtomic(src, source);
  Bytes built = BuildTable(kind, src, layout);
  Report report;
  CheckRegion(kind, built, &report);
  EXPECT_EQ(report.errors, 0) << (report.findings.empty() ? "" : report.findings[0].message);
  EXPECT_EQ(report.warnings, 0) << (report.findings.empty() ? "" : report.findings[0].message);
  Report dumpReport;
  return DumpRegion(kind, built, &dumpReport);
}

// The message of the SourceError that building `source` raises.
std::string BuildError(TableKind kind, const std::string& source) {
  test::TempDir dir;
  std::string src = dir.File("bad.tsv");
  WriteFileAtomic(src, source);
  // Only a ToolError counts as a reported fault; an exception of another type escapes and fails
  // the test.
  try {
    BuildTable(kind, src, PinyinLayout());
  } catch (const ToolError& e) {
    std::string m = e.what();
    // Strip the folder: "bad.tsv:3: ..."
    size_t at = m.find("bad.tsv");
    // The temporary folder is cut off so that expected messages can start at the file name.
    return at == std::string::npos ? m : m.substr(at);
  }
  // Returned when the build succeeds, so a source that was wrongly accepted shows up as a text
  // mismatch.
  return "(no error)";
}

// The rows are deliberately unsorted, since this table keeps the order of its source. Only the
// first TAB separates code and text: the row for 21 has another TAB inside its text.
TEST(AreaTable, RoundTripIsExact) {
  // 10 and 13 have an LF and a CR byte in their keys; an empty text; a
  // negative code; a supplementary character (stored as a surrogate pair).
  const std::string src = "10\t北京市\n13\t\n-5\tminus five\n755\t广东省深圳市\n21\t上海 \t市\n99\t𠀀x\n";
  EXPECT_EQ(RoundTrip(TableKind::kArea, src), src);
}

TEST(AreaTable, Encoding) {
  test::TempDir dir;
  WriteFileAtomic(dir.File("a.tsv"), std::string("10\tab\n13\t\n"));
  Bytes built = BuildTable(TableKind::kArea, dir.File("a.tsv"), {});
  // Each record is a four-byte little-endian code, the text and CR LF. The code 13 is stored as 0D
  // 00 00 00, so a reader has to step over the key by its width before it looks for the line end.
  EXPECT_EQ(built, Cat({Le32(10), B("ab\r\n"), Le32(13), B("\r\n")}));
}

TEST(AreaTable, SupplementaryCharactersAreStoredAsSurrogatePairs) {
  test::TempDir dir;
  WriteFileAtomic(dir.File("a.tsv"), std::string("1\t\xF0\xA0\x80\x80\n"));
  Bytes built = BuildTable(TableKind::kArea, dir.File("a.tsv"), {});
  // U+20000 becomes the surrogates D840 and DC00, each written as three bytes: ED A1 80 and ED B0
  // 80. The text therefore takes six bytes here, against four in the UTF-8 source.
  EXPECT_EQ(built, Cat({Le32(1), B("\xED\xA1\x80\xED\xB0\x80\r\n")}));
}

TEST(CardtypeTable, RoundTripIsExact) {
  // Code and flag together form the key, so 1/0 and 1/1 may both appear. A further TAB belongs to
  // the text, and the text may be empty.
  const std::string src = "1\t0\t中国移动\n1\t1\t中国移动虚拟运营商\n255\t0\ttab\tinside\n0\t0\t\n";
  EXPECT_EQ(RoundTrip(TableKind::kCardtype, src), src);
}

TEST(CityTable, RoundTripIsExact) {
  const std::string src = "1\t北京市\n1023\t最后\n0\tzero\n256\tkey 01 00\n";
  EXPECT_EQ(RoundTrip(TableKind::kCity, src), src);
  test::TempDir dir;
  WriteFileAtomic(dir.File("c.tsv"), std::string("1023\tx\n"));
  // The city key is two bytes with the high byte first, unlike the area code: 1023 is 03 FF. In
  // the literal, the escape \xFF ends at the x only because x is not a hex digit; a text starting
  // with a to f would need a split literal.
  EXPECT_EQ(BuildTable(TableKind::kCity, dir.File("c.tsv"), {}), B("\x03\xFFx\r\n"));
}

// The source is already canonical: neighbouring rows differ in their values, so none of them
// merge, and the missing segment 0101 keeps 0100 and 0102 apart. Segments are written with four
// digits.
TEST(HaoduanTable, RoundTripIsExact) {
  const std::string src =
      "0000\t5\t1\t0\n"
      "0001-0099\t1023\t2\t1\n"
      "0100\t0\t0\t255\n"
      "0102-0103\t7\t3\t0\n"
      "9999\t1\t1\t1\n";
  EXPECT_EQ(RoundTrip(TableKind::kHaoduan, src), src);
}

TEST(HaoduanTable, CanonicalFormMergesRunsAndSorts) {
  // Segments 5, 3 and 4 share their values and become the one run 0003-0005, whatever their order
  // in the source. Segment 6 has city 2 and stays separate. The unpadded "4" is read as 0004.
  const std::string src = "0005\t1\t1\t0\n0003\t1\t1\t0\n4\t1\t1\t0\n0006\t2\t1\t0\n";
  EXPECT_EQ(RoundTrip(TableKind::kHaoduan, src), "0003-0005\t1\t1\t0\n0006\t2\t1\t0\n");
}

TEST(HaoduanTable, RecordLayout) {
  HaoduanRecord r;
  r.segment = 9999;
  r.city = 1023;
  r.flag = 1;
  r.card = 3;
  unsigned char b[5];
  // Traced: 9999 << 2 | 1023 >> 8 is 39999, or 9C 3F, and the low byte of the city is FF. The
  // record stores the flag before the card, while a source row gives the card first.
  EncodeHaoduanRecord(r, b);
  // segment in the top 14 bits, then 10 bits of city, the flag, the card.
  EXPECT_EQ(((b[0] << 8 | b[1]) >> 2), 9999);
  // The two low bits of the second byte are the top two bits of the city, so a change to either
  // field must leave the other's bits alone.
  EXPECT_EQ(b[1] & 3, 3);
  EXPECT_EQ(b[2], 0xFF);
  EXPECT_EQ(b[3], 1);
  EXPECT_EQ(b[4], 3);
  HaoduanRecord back = DecodeHaoduanRecord(b);
  EXPECT_EQ(back.segment, 9999);
  EXPECT_EQ(back.city, 1023);
}

TEST(PinyinDictionary, TheFormatExampleByteForByte) {
  test::TempDir dir;
  WriteFileAtomic(dir.File("p.tsv"), std::string("U+4E00\tyi\nU+4E01\tding\tzheng\n"));
  Bytes built = BuildTable(TableKind::kPinyin, dir.File("p.tsv"), {});
  // The last index field, 0x20, is where the section's data starts: 12 bytes of header plus 20 of
  // index. Each character then has a two-byte offset from the base U+4E00, a one-byte count of
  // readings and the readings, each behind its length in bytes.
  const unsigned char expected[] = {
      0x01, 0, 0, 0, 0x00, 0x4E, 0, 0, 0x01, 0, 0, 0,                         // header
      0, 0, 0, 0, 0x02, 0, 0, 0, 0x00, 0x4E, 0, 0, 0x01, 0x4E, 0, 0, 0x20, 0, 0, 0,  // index
      0, 0, 0, 0, 0, 0,                                                      // section header
      0x00, 0x00, 0x01, 0x02, 'y', 'i',                                       // U+4E00
      0x01, 0x00, 0x02, 0x04, 'd', 'i', 'n', 'g', 0x05, 'z', 'h', 'e', 'n', 'g'};  // U+4E01
  EXPECT_EQ(built, Bytes(expected, expected + sizeof(expected)));
}

// The codes span more than 32767, so this also takes the dump through a shifted base: with U+FA18
// last, the base is 0x7A19 and U+3400 is stored as the negative offset -17945. The five readings
// of U+884C check that the stored order is undone.
TEST(PinyinDictionary, RoundTripIsExact) {
  std::string src =
      "U+3400\tqiū\n"
      "U+3401\ttiàn\n"
      "U+3404\tkuà\n"  // a gap of two inside the section
      "U+4E2D\tzhōng\tzhòng\n"
      "U+884C\txíng\tháng\théng\thàng\txìng\n"
      "U+FA18\tlǐ\n";
  EXPECT_EQ(RoundTrip(TableKind::kPinyin, src), src);
}

TEST(PinyinDictionary, ReadingsAreStoredFirstThenTheRestReversed) {
  PinyinEntry e;
  e.code = 0x4E00;
  e.readings = {"a", "b", "c", "d"};
  Bytes d = EncodePinyin({e}, {});
  // Entry at 12 + 20 + 6 = 38: code offset, count 4, then a d c b.
  ASSERT_GE(d.size(), 38u + 3 + 8);
  EXPECT_EQ(d[40], 4);
  EXPECT_EQ(S(Bytes(d.begin() + 41, d.end())), std::string("\x01" "a" "\x01" "d" "\x01" "c" "\x01" "b"));
}

// The count of readings is a single byte, so 255 is the largest that fits; TooManyReadings covers
// the refusal of 256.
TEST(PinyinDictionary, TwoHundredFiftyFiveReadingsKeepTheirOrder) {
  std::string src = "U+4E00";
  for (int i = 0; i < 255; ++i) src += "\tr" + std::to_string(i);
  src += "\n";
  EXPECT_EQ(RoundTrip(TableKind::kPinyin, src), src);
}

TEST(PinyinDictionary, LayoutSectionsAndBase) {
  std::vector<PinyinEntry> entries;
  auto add = [&entries](int32_t code) {
    PinyinEntry e;
    e.code = code;
    e.readings = {"x"};
    entries.push_back(e);
  };
  add(0x3400);
  // The gap counts the codes left out: U+3401 to U+3408 are eight, and U+340A to U+3412 are nine.
  add(0x3409);  // gap of 8: same section
  add(0x3413);  // gap of 9: new section
  add(0xFA18);  // far away: new section; span > 32767, so base = last - 32767
  Bytes d = EncodePinyin(entries, PinyinLayout());
  EXPECT_EQ(DecodeFixed32LE(d.data()), 1);
  // With this base the last code gets the offset 32767, the largest a signed 16-bit field can
  // hold.
  EXPECT_EQ(DecodeFixed32LE(d.data() + 4), 0xFA18 - 32767);
  ASSERT_EQ(DecodeFixed32LE(d.data() + 8), 3);
  // This field is the span from first to last code, 0x3409 - 0x3400 + 1 = 10, although the section
  // holds only two characters.
  EXPECT_EQ(DecodeFixed32LE(d.data() + 12 + 4), 10);  // U+3400..U+3409
  EXPECT_EQ(DecodeFixed32LE(d.data() + 12 + 12), 0x3409);
  // Index entries are 20 bytes long and start at 12, 32 and 52. Within an entry, the first code is
  // at 8, the last at 12 and the data offset at 16.
  EXPECT_EQ(DecodeFixed32LE(d.data() + 32 + 8), 0x3413);
  EXPECT_EQ(DecodeFixed32LE(d.data() + 52 + 8), 0xFA18);
  // Section data starts right after the whole index, here at byte 72.
  EXPECT_EQ(DecodeFixed32LE(d.data() + 12 + 16), 12 + 3 * 20);
  Report r;
  CheckPinyin(d, &r, nullptr);
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(r.warnings, 0);
}

TEST(PinyinDictionary, SectionsStayWithinTheByteLimit) {
  std::vector<PinyinEntry> entries;
  // The codes are consecutive, so no gap can start a section and only the byte limit splits them.
  for (int32_t c = 0x4E00; c < 0x4E00 + 2000; ++c) {
    PinyinEntry e;
    e.code = c;
    e.readings = {"zhong", "zhang"};
    entries.push_back(e);
  }
  PinyinLayout layout;
  layout.maxSectionBytes = 1000;
  Bytes d = EncodePinyin(entries, layout);
  const int32_t count = DecodeFixed32LE(d.data() + 8);
  // A character takes 3 + 6 + 6 = 15 bytes, so 2000 of them need 30000. Thirty sections of 1000
  // bytes would have no room left for their section headers, so there must be more.
  EXPECT_GT(count, 30);
  auto dataOffset = [&d](int32_t i) -> int64_t {
    return pinyindict::DecodeIndexEntry(d.data() + pinyindict::kHeaderSize +
                                        static_cast<size_t>(i) * pinyindict::kIndexEntrySize)
        .dataOffset;
  };
  for (int32_t i = 0; i < count; ++i) {
    int64_t start = dataOffset(i);
    // The index holds no end offsets: a section ends where the next one starts, and the last one
    // at the end of the table.
    int64_t end = i + 1 < count ? dataOffset(i + 1) : static_cast<int64_t>(d.size());
    EXPECT_LE(end - start, 1000) << "section " << i;
  }
  Report r;
  CheckPinyin(d, &r, nullptr);
  EXPECT_EQ(r.errors, 0);
}

TEST(PinyinDictionary, CodesSpanningMoreThanInt16AreRefused) {
  PinyinEntry a;
  PinyinEntry b;
  a.code = 0x100;
  b.code = 0x100 + 65536;
  a.readings = b.readings = {"x"};
  EXPECT_THROW(EncodePinyin({a, b}, {}), ToolError);
  // The widest span that fits: offsets run from -32768 to 32767, so first and last code may lie
  // 65535 apart. One more, as above, must throw.
  b.code = 0x100 + 65535;
  Bytes d = EncodePinyin({a, b}, {});
  Report r;
  CheckPinyin(d, &r, nullptr);
  EXPECT_EQ(r.errors, 0);
}

// Takes a source tree through bundle and manifest on disk and back. The tree has no source for
// words or regions, and the build must accept that. Every source is in canonical form, so the
// files can be compared byte for byte.
TEST(SourceTree, BundleThenDumpGivesTheTreeBack) {
  test::TempDir dir;
  MakeDirs(dir.File("src/haoduan"));
  const std::string area = "10\t北京市\n21\t上海市\n";
  const std::string card = "1\t0\t中国移动\n";
  const std::string city = "1\t北京市\n";
  const std::string h138 = "0000-0999\t1\t1\t0\n";
  const std::string h139 = "0013\t1\t1\t0\n";
  const std::string pinyin = "U+4E2D\tzhōng\tzhòng\n";
  WriteFileAtomic(dir.File("src/area.tsv"), area);
  WriteFileAtomic(dir.File("src/cardtype.tsv"), card);
  WriteFileAtomic(dir.File("src/city.tsv"), city);
  WriteFileAtomic(dir.File("src/haoduan/138.tsv"), h138);
  WriteFileAtomic(dir.File("src/haoduan/139.tsv"), h139);
  WriteFileAtomic(dir.File("src/pinyin.tsv"), pinyin);
  std::vector<ManifestEntry> m =
      WriteBundle(BuildSourceTree(dir.File("src"), {}), dir.File("b.bin"), dir.File("b.manifest"));
  // Fatal, since the entries are indexed below. Their order is area, card type, city, the haoduan
  // tables and pinyin, and the key of a haoduan table is the number in its file name.
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(m[0].kind, TableKind::kArea);
  EXPECT_EQ(m[3].key, 138);
  EXPECT_EQ(m[4].key, 139);
  EXPECT_EQ(m[5].kind, TableKind::kPinyin);
  // The last table must end exactly at the end of the bundle, with nothing after it.
  EXPECT_EQ(m[5].offset + m[5].length, FileSize(dir.File("b.bin")));
  EXPECT_EQ(DumpBundle(dir.File("b.bin"), ReadManifest(dir.File("b.manifest")).entries, dir.File("out")).errors, 0);
  EXPECT_EQ(ReadWholeFile(dir.File("out/area.tsv")), area);
  EXPECT_EQ(ReadWholeFile(dir.File("out/cardtype.tsv")), card);
  EXPECT_EQ(ReadWholeFile(dir.File("out/city.tsv")), city);
  EXPECT_EQ(ReadWholeFile(dir.File("out/haoduan/138.tsv")), h138);
  EXPECT_EQ(ReadWholeFile(dir.File("out/haoduan/139.tsv")), h139);
  EXPECT_EQ(ReadWholeFile(dir.File("out/pinyin.tsv")), pinyin);
}

TEST(WordTable, RoundTripIsExact) {
  // In byte order; a supplementary character; a syllable shared by two words.
  const std::string src = "厦门\txià mén\n厦门市\txià mén shì\n重庆\tchóng qìng\n𠀀门\tā mén\n";
  EXPECT_EQ(RoundTrip(TableKind::kWords, src), src);
}

TEST(WordTable, LayoutByteForByte) {
  WordEntry e;
  e.word = "厦门";
  e.syllables = {"xià", "mén"};
  // Syllables in byte order (mén before xià), each once; the word's indexes after its text.
  const Bytes want = Cat({Le32(1), Le32(2), Le32(1), B("\x04" "m\xC3\xA9n"), B("\x04" "xi\xC3\xA0"),
                          B("\x06" "厦门"), B(std::string("\x01\x00\x00\x00", 4))});
  EXPECT_EQ(EncodeWords({e}), want);
}

// A source that must be refused. The source is held as a std::string because one case contains a
// NUL byte.
struct BadSource {
  TableKind kind;
  std::string source;
  std::string error;  // the start of the message
};

// CTest names each case by its value: the expected message, not the struct's bytes.
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.error; }

class SourceErrors : public ::testing::TestWithParam<BadSource> {};

TEST_P(SourceErrors, AreReportedWithFileAndLine) {
  const BadSource& c = GetParam();
  std::string m = BuildError(c.kind, c.source);
  // Only the start is compared, so a message may go on with more detail. A result shorter than the
  // expected text simply differs, as substr stops at its end.
  EXPECT_EQ(m.substr(0, c.error.size()), c.error) << m;
}

INSTANTIATE_TEST_SUITE_P(
    All, SourceErrors,
    ::testing::Values(
        BadSource{TableKind::kArea, "10\tx\nbad line\n", "bad.tsv:2: expected code<TAB>text"},
        BadSource{TableKind::kArea, "10\tx\n# comment\n\n010\ty\n", "bad.tsv:4: duplicate key: area code 10 is already given on line 1"},
        BadSource{TableKind::kArea, "10\tx\r\n", "bad.tsv:1: the line holds a CR byte"},
        BadSource{TableKind::kArea, std::string("10\ta\0b\n", 7), "bad.tsv:1: the line holds a NUL byte"},
        BadSource{TableKind::kArea, "1\tok\n2\t\xFF\n", "bad.tsv:2: invalid UTF-8"},
        BadSource{TableKind::kArea, "x1\tok\n", "bad.tsv:1: the area code \"x1\" is not a decimal number"},
        BadSource{TableKind::kArea, "99999999999\tok\n", "bad.tsv:1: the area code 99999999999 is too large (at most 2147483647)"},
        BadSource{TableKind::kCardtype, "1\t2\tx\n", "bad.tsv:1: the flag 2 is too large (at most 1)"},
        BadSource{TableKind::kCardtype, "1\tx\n", "bad.tsv:1: expected code<TAB>flag<TAB>text"},
        BadSource{TableKind::kCardtype, "256\t0\tx\n", "bad.tsv:1: the card-type code 256 is too large (at most 255)"},
        BadSource{TableKind::kCity, "1024\tx\n", "bad.tsv:1: the city code 1024 is too large (at most 1023)"},
        BadSource{TableKind::kCity, "1\tx\n1\ty\n", "bad.tsv:2: duplicate key: city 1 is already given on line 1"},
        BadSource{TableKind::kHaoduan, "10000\t1\t1\t0\n", "bad.tsv:1: the segment 10000 is too large (at most 9999)"},
        BadSource{TableKind::kHaoduan, "0010-0005\t1\t1\t0\n", "bad.tsv:1: the range 0010-0005 ends before it starts"},
        BadSource{TableKind::kHaoduan, "0000-0010\t1\t1\t0\n0005\t1\t1\t0\n", "bad.tsv:2: duplicate key: segment 0005 is already given on line 1"},
        BadSource{TableKind::kHaoduan, "0001\t1024\t1\t0\n", "bad.tsv:1: the city code 1024 is too large (at most 1023)"},
        BadSource{TableKind::kHaoduan, "0001\t1\t1\n", "bad.tsv:1: expected segment<TAB>citycode<TAB>cardcode<TAB>flag"},
        BadSource{TableKind::kPinyin, "U+4E00\n", "bad.tsv:1: expected U+XXXX<TAB>reading...: U+4E00 has no reading"},
        BadSource{TableKind::kPinyin, "4E00\tyi\n", "bad.tsv:1: expected a code such as U+4E2D"},
        BadSource{TableKind::kPinyin, "U+4E00\tyi\t\ter\n", "bad.tsv:1: reading 2 of U+4E00 is empty"},
        BadSource{TableKind::kPinyin, "U+4E00\t" + std::string(256, 'a') + "\n",
                  "bad.tsv:1: reading 1 of U+4E00 is 256 bytes long; a reading may have at most 255"},
        BadSource{TableKind::kPinyin, "U+4E00\tyi\nU+4E00\ter\n", "bad.tsv:2: duplicate key: U+4E00 is already given on line 1"},
        BadSource{TableKind::kPinyin, "U+110000\tyi\n", "bad.tsv:1: the code U+110000 lies above U+10FFFF"},
        BadSource{TableKind::kRegion, "1\t-\tUS\n", "bad.tsv:1: expected code<TAB>leading<TAB>region<TAB>name"},
        BadSource{TableKind::kRegion, "1000\t-\tUS\tx\n", "bad.tsv:1: the country code 1000 is too large (at most 999)"},
        BadSource{TableKind::kRegion, "01\t-\tUS\tx\n", "bad.tsv:1: a country code without leading zeros"},
        BadSource{TableKind::kRegion, "1\t-\tUs\tx\n", "bad.tsv:1: the region is two letters A-Z, or -"},
        BadSource{TableKind::kRegion, "1\t123456789\tUS\tx\n", "bad.tsv:1: leading digits are 1 to 8 digits"},
        BadSource{TableKind::kRegion, "1\t204\tCA\tx\n", "bad.tsv:1: +1 has no main record (no leading digits) first"},
        BadSource{TableKind::kRegion, "1\t-\tUS\tx\n1\t204\tCA\tx\n1\t204\tCA\tx\n",
                  "bad.tsv:3: leading digits out of order or repeated under +1"},
        BadSource{TableKind::kRegion, "7\t-\tRU\tx\n1\t-\tUS\tx\n", "bad.tsv:2: country codes out of order"},
        BadSource{TableKind::kRegion, "1\t-\tUS\tx\n12\t-\tXX\tx\n", "bad.tsv:2: +12 begins with the country code +1"},
        BadSource{TableKind::kRegion, "1\t-\tUS\t" + std::string(193, 'a') + "\n", "bad.tsv:1: a name longer than 192 bytes"},
        BadSource{TableKind::kRegion, "1\t-\tUS\ta\x7F\n", "bad.tsv:1: the name holds a control character"},
        BadSource{TableKind::kWords, "厦门\txià\n", "bad.tsv:1: \"厦门\" has 2 characters but 1 syllables"},
        BadSource{TableKind::kWords, "厦门\txià  mén\n", "bad.tsv:1: \"厦门\" has 2 characters but 3 syllables"},
        BadSource{TableKind::kWords, "厦\txià\n", "bad.tsv:1: the word \"厦\": 1 character, not 2 to 16"},
        BadSource{TableKind::kWords, "一二三四五六七八九十一二三四五六七\tyī èr sān sì wǔ liù qī bā jiǔ shí yī èr sān sì wǔ liù qī\n",
                  "bad.tsv:1: the word \"一二三四五六七八九十一二三四五六七\": 17 characters, not 2 to 16"},
        BadSource{TableKind::kWords, "厦 门\txià mén\n", "bad.tsv:1: the word \"厦 门\" holds white space"},
        BadSource{TableKind::kWords, "厦门\n", "bad.tsv:1: expected word<TAB>syllable syllable..."},
        BadSource{TableKind::kWords, "厦门\txià mén\n厦门\tshà mén\n",
                  "bad.tsv:2: duplicate key: \"厦门\" is already given on line 1"}));


TEST(RegionTable, RoundTripAndLayout) {
  // Country codes ascend, and the main record of +1 comes before its leading digits, as the
  // builder requires. A "-" stands for an absent value and must come back as "-", even when all
  // three fields are absent, as for 800.
  const std::string src = "1\t-\tUS\t美国\n1\t204\tCA\t加拿大\n1\t2042\tCA\t-\n44\t-\tGB\t英国\n800\t-\t-\t-\n";
  EXPECT_EQ(RoundTrip(TableKind::kRegion, src), src);
  test::TempDir dir;
  WriteFileAtomic(dir.File("r.tsv"), std::string("852\t-\tHK\tx\n"));
  // Header CDRG, version 1, one record: code 852, no leading digits, "HK", a 1-byte name.
  EXPECT_EQ(BuildTable(TableKind::kRegion, dir.File("r.tsv"), PinyinLayout()),
            Bytes({'C', 'D', 'R', 'G', 1, 0, 1, 0, 0x54, 0x03, 0, 'H', 'K', 1, 'x'}));
}

// A plain test kept apart from the table above because its source is built in a loop. The
// parameterized cases run under the name All/SourceErrors, so the shared suite name does not
// clash. Identical readings still count one by one, and 256 is one more than the count byte can
// hold.
TEST(SourceErrors, TooManyReadings) {
  std::string src = "U+4E00";
  for (int i = 0; i < 256; ++i) src += "\tr";
  EXPECT_EQ(BuildError(TableKind::kPinyin, src + "\n"),
            "bad.tsv:1: U+4E00 has 256 readings; a character may have at most 255");
}

}  // namespace
}  // namespace cd
