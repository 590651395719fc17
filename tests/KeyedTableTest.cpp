#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhoneNumTool.h"
#include "TestFiles.h"

namespace {

const ByteString kCRLF = "\r\n";

ByteString Area(int32_t code, const ByteString& text, const ByteString& end = kCRLF) { return Le32(code) + text + end; }
ByteString Key2(unsigned char a, unsigned char b, const ByteString& text, const ByteString& end = kCRLF) {
  return ByteString{static_cast<char>(a), static_cast<char>(b)} + text + end;
}

// The text as the caller sees it: "<null>" for a null result.
std::string Take(char* text) {
  std::string s = text != nullptr ? std::string(text) : "<null>";
  delete[] text;
  return s;
}

// A region placed between junk bytes, as inside an asset.
struct Region {
  explicit Region(const ByteString& region, size_t before = 13, const ByteString& after = Junk(9))
      : file(Junk(before) + region + after),
        stream(file.OpenStream(), &std::fclose),
        offset(static_cast<int32_t>(before)),
        length(static_cast<int32_t>(region.size())) {}
  TempFile file;
  std::unique_ptr<FILE, int (*)(FILE*)> stream;
  int32_t offset;
  int32_t length;
};

std::string LookUpArea(const Region& r, int32_t code) {
  return Take(PhoneNumTool::GetCityByAreaCode(code, r.stream.get(), r.offset, r.length));
}

}  // namespace

TEST(KeyedTableTest, AreaLookupsOverBinaryKeysAndRecordShapes) {
  // Keys 10 and 13 hold LF and CR bytes; the scan must not take them for line ends.
  Region r(Area(10, "北京") + Area(13, "thirteen") + Area(21, "上海") + Area(-7, "negative") + Area(22, "") +
           Area(21, "second 21") + Area(23, "lf only", "\n") + Area(24, "after lf") + Area(25, "last, no line end", ""));
  struct Case {
    int32_t code;
    std::string text;
  } cases[] = {
      {10, "北京"},     {13, "thirteen"}, {21, "上海"},  // the first of two records wins
      {-7, "negative"}, {22, ""},                    // empty text is found, not null
      {23, "lf only"},  {24, "after lf"},            // a record ended by LF alone
      {25, "last, no line end"},
      {26, "<null>"},   {0, "<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(LookUpArea(r, c.code), c.text) << c.code;
}

TEST(KeyedTableTest, RegionBoundsCutTextsAndMissingBytesReadAsZero) {
  // The region ends inside a text: nothing behind it belongs to the text.
  Region cut(Area(5, "abc") + Area(6, "lo", ""), 13, "ng\r\n");
  EXPECT_EQ(LookUpArea(cut, 6), "lo");
  // A key filling the last bytes of the region has an empty text.
  Region keyAtEnd(Area(5, "abc") + Le32(6), 13, "junk");
  EXPECT_EQ(LookUpArea(keyAtEnd, 6), "");

  // A region longer than the stream: the missing bytes take part as zeros,
  // so a zero key right behind the last line end is found with an empty text.
  Region shortStream(Area(5, "ab"), 0, "");
  FILE* s = shortStream.stream.get();
  EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(5, s, 0, 100)), "ab");
  EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(0, s, 0, 100)), "");
  EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(7, s, 0, 100)), "<null>");
}

TEST(KeyedTableTest, RegionsThatYieldNothing) {
  Region r(Area(5, "abc"));
  FILE* s = r.stream.get();
  const int32_t end = r.offset + r.length + 9;
  struct Case {
    const char* what;
    FILE* stream;
    int32_t offset;
    int32_t length;
  } cases[] = {
      {"null stream", nullptr, r.offset, r.length},
      {"zero length", s, r.offset, 0},
      {"negative length", s, r.offset, -1},
      {"offset at the end of the stream", s, end, 20},
      {"offset past the end", s, end + 100, 20},
      {"negative offset (failed seek)", s, -4, 20},
      {"length + 4 overflows", s, r.offset, INT32_MAX - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(5, c.stream, c.offset, c.length)), "<null>") << c.what;
  }
}

TEST(KeyedTableTest, FailedSeekDoesNotReadFromTheCurrentPosition) {
  Region r(Area(5, "abc"), 0);
  FILE* s = r.stream.get();
  ASSERT_EQ(fseek(s, 0, SEEK_SET), 0);  // a stale position right at a record
  EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(5, s, -1, r.length)), "<null>");
}

TEST(KeyedTableTest, TwoByteKeysCompareBothBytes) {
  Region r(Key2(0x00, 0x05, "five") + Key2(0x03, 0xFF, "1023") + Key2(0x0D, 0x0A, "crlf key") +
           Key2(0x07, 0x00, "seven/0") + Key2(0x07, 0x01, "seven/1"));
  struct Case {
    unsigned char key[2];
    std::string text;
  } cases[] = {
      {{0x00, 0x05}, "five"},    {{0x03, 0xFF}, "1023"},    {{0x0D, 0x0A}, "crlf key"},
      {{0x07, 0x00}, "seven/0"}, {{0x07, 0x01}, "seven/1"}, {{0x05, 0x00}, "<null>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Take(PhoneNumTool::GetCity(c.key, r.stream.get(), r.offset, r.length)), c.text);
    EXPECT_EQ(Take(PhoneNumTool::GetCardType(c.key, r.stream.get(), r.offset, r.length)), c.text);
  }
}

TEST(KeyedTableTest, SearchPhoneConvertsTheNumberText) {
  Region r(Area(0, "zero") + Area(10, "北京") + Area(INT32_MAX, "max"));
  FILE* s = r.stream.get();
  struct Case {
    const char* number;
    std::string text;
  } cases[] = {
      {"010", "北京"}, {"10", "北京"}, {" 10", "北京"}, {"10-1234", "北京"},
      {"abc", "zero"}, {"", "zero"},   {"99999999999", "max"},  // overflow saturates
  };
  for (const Case& c : cases) EXPECT_EQ(Take(PhoneNumTool::SearchPhone(c.number, s, r.offset, r.length)), c.text);
  EXPECT_EQ(Take(PhoneNumTool::SearchPhone(nullptr, s, r.offset, r.length)), "<null>");
}

TEST(KeyedTableTest, ResultsAreIndependentOfTheScratchBuffer) {
  Region r(Area(10, "北京") + Area(21, "上海"));
  char* first = PhoneNumTool::GetCityByAreaCode(10, r.stream.get(), r.offset, r.length);
  // A larger region forces the buffer to be replaced.
  ByteString big;
  for (int i = 0; i < 5000; ++i) big += Area(1000 + i, "filler");
  Region large(big);
  EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(5999, large.stream.get(), large.offset, large.length)), "filler");
  EXPECT_GE(mBuff.mSize, large.length + 4);
  EXPECT_EQ(Take(first), "北京");
  PhoneNumTool::Release();
  EXPECT_EQ(mBuff.pBuff, nullptr);
}

TEST(KeyedTableStreamTest, StreamsWithoutADescriptorAreReadThroughTheStream) {
  // A memory stream has no descriptor; the lookup reads it with fseek + fread.
  ByteString bytes = Junk(5) + Area(10, "北京") + Area(21, "上海");
  FILE* s = fmemopen(&bytes[0], bytes.size(), "rb");
  ASSERT_NE(s, nullptr);
  ASSERT_LT(fileno(s), 0);
  const int32_t length = static_cast<int32_t>(bytes.size()) - 5;
  EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(21, s, 5, length)), "上海");
  EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(10, s, 5, length)), "北京");
  EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(10, s, -1, length)), "<null>");
  std::fclose(s);
}
