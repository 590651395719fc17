/*
 * Runs the mobile number search over small tables written to temporary files, and compares the
 * result code and both texts. Record() and Keyed2() build the bytes, Stream puts them at an offset
 * between junk bytes, and Search() passes stream, offset and length to SearchMobileEx() and frees
 * what comes back. Records must be appended in ascending segment order, because the search bisects
 * them. The buffer behind the search is global, so the fixture releases it after each test.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhoneNumTool.h"
#include "TestFiles.h"

namespace {

// Packs five bytes: 14 bits of segment, 10 bits of city code, then the flag and the card type.
// Segment 9999 with city 5 starts 0x9C 0x3C 0x05, as 9999 is 156 * 64 + 15 and 15 << 2 is 0x3C.
// City codes above 1023 would spill into the segment bits.
ByteString Record(int segment, int city, int flag, int card) {
  return ByteString{static_cast<char>(segment >> 6), static_cast<char>(((segment & 0x3F) << 2) | (city >> 8)),
               static_cast<char>(city & 0xFF), static_cast<char>(flag), static_cast<char>(card)};
}

// The key bytes are card type and flag for the card table, but high and low byte of the code for
// the city table: (3, 0xFF) is city 1023.
ByteString Keyed2(int a, int b, const std::string& text) {
  return ByteString{static_cast<char>(a), static_cast<char>(b)} + text + "\r\n";
}

struct Stream {
  Stream(const ByteString& before, const ByteString& region)
      : file(before + region + Junk(7)), f(file.OpenStream(), &std::fclose),
        offset(static_cast<int32_t>(before.size())), length(static_cast<int32_t>(region.size())) {}
  // Declared before `f` because members are initialized in this order and `f` opens this file; on
  // destruction the stream closes before the file is removed.
  TempFile file;
  std::unique_ptr<FILE, int (*)(FILE*)> f;
  int32_t offset;
  int32_t length;
};

struct Answer {
  int found;
  std::string cardType;
  std::string city;
  bool operator==(const Answer& o) const { return found == o.found && cardType == o.cardType && city == o.city; }
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
  return os << "{" << a.found << ", " << a.cardType << ", " << a.city << "}";
}

const char kUntouched[] = "untouched";

// Runs the search; "<null>" for a null text, "untouched" for an output not written.
Answer Search(const char* number, const Stream& haoduan, int32_t haoduanLen, const Stream* card,
              const Stream* city) {
  char sentinel = 0;
  char* cardType = &sentinel;
  char* cityText = &sentinel;
  int found = PhoneNumTool::SearchMobileEx(
      number, &cardType, &cityText, haoduan.f.get(), haoduan.offset, haoduanLen, card ? card->f.get() : nullptr,
      card ? card->offset : 0, card ? card->length : 0, city ? city->f.get() : nullptr, city ? city->offset : 0,
      city ? city->length : 0);
  auto take = [&](char* t) {
    if (t == &sentinel) return std::string(kUntouched);
    std::string s = t != nullptr ? t : "<null>";
    delete[] t;
    return s;
  };
  return {found, take(cardType), take(cityText)};
}

class SegmentSearchTest : public ::testing::Test {
 protected:
  SegmentSearchTest()
      : cards_(Junk(3), Keyed2(1, 0, "全球通") + Keyed2(1, 1, "神州行") + Keyed2(2, 0, "动感地带")),
        cities_(Junk(11), Keyed2(0, 5, "北京") + Keyed2(3, 0xFF, "last city") + Keyed2(0, 9, "上海")) {}
  ~SegmentSearchTest() override { PhoneNumTool::Release(); }

  Answer Find(const char* number, const ByteString& records, const Stream* card, const Stream* city) {
    Stream h(Junk(21), records);
    return Search(number, h, h.length, card, city);
  }
  Answer Find(const char* number, const ByteString& records) { return Find(number, records, &cards_, &cities_); }

  Stream cards_;
  Stream cities_;
};

}  // namespace

TEST(SegmentDigitsTest, SplitsPrefixAndUpToFourDigits) {
  struct Case {
    const char* number;
    const char* prefix;
    const char* digits;
  } cases[] = {
      {"13800138000", "138", "0013"}, {"13812", "138", "12"}, {"138", "138", ""}, {"13", "13", ""}, {"", "", ""},
  };
  for (const Case& c : cases) {
    char prefix[4];
    char digits[5];
    PhoneNumTool::GetHaoduan(c.number, prefix, digits);
    EXPECT_STREQ(prefix, c.prefix) << c.number;
    EXPECT_STREQ(digits, c.digits) << c.number;
  }
  // The segment is the top 14 bits, so 0xFF 0xFF gives 255 * 64 + 63 = 16383 and the low two bits
  // are left out.
  unsigned char top[5] = {0xFF, 0xFF, 0, 0, 0};
  EXPECT_EQ(PhoneNumTool::GetNum4(top), 16383);
}

TEST_F(SegmentSearchTest, BisectionFindsEveryRecordAndNothingElse) {
  // Segments with gaps, so that the first probe at the value's own position misses.
  const std::vector<int> segments = {3, 7, 8, 100, 101, 2500, 9998, 9999};
  ByteString records;
  for (int s : segments) records += Record(s, 5, 0, 1);
  for (int s : segments) {
    char number[16];
    std::snprintf(number, sizeof(number), "138%04d1234", s);
    EXPECT_EQ(Find(number, records), (Answer{1, "全球通", "北京"})) << s;
  }
  for (const char* absent : {"1380000", "1380004", "1380099", "1389997", "13800", "1-123", "138-123", "138"}) {
    EXPECT_EQ(Find(absent, records), (Answer{0, kUntouched, kUntouched})) << absent;
  }
}

TEST_F(SegmentSearchTest, TablesWithoutGapsAndSingleRecords) {
  ByteString dense;
  // Here each segment equals its record's index, so 0 and 299 are the first and last record and
  // 300 lies just past the end.
  for (int s = 0; s < 300; ++s) dense += Record(s, 9, 0, 2);
  EXPECT_EQ(Find("1380000", dense), (Answer{1, "动感地带", "上海"}));
  EXPECT_EQ(Find("1380299", dense), (Answer{1, "动感地带", "上海"}));
  EXPECT_EQ(Find("1380300", dense).found, 0);
  // Segment digits "1a23" read as 1; five characters give two digits.
  EXPECT_EQ(Find("1381a23", dense).found, 1);
  EXPECT_EQ(Find("13812", Record(12, 5, 0, 1)).found, 1);
  EXPECT_EQ(Find("1380012", Record(12, 5, 0, 1)).found, 1);
  EXPECT_EQ(Find("1380013", Record(12, 5, 0, 1)).found, 0);
  EXPECT_EQ(Find("1380000", Record(12, 5, 0, 1)).found, 0);
}

TEST_F(SegmentSearchTest, FlagAndCodesBecomeTheLookupKeys) {
  EXPECT_EQ(Find("1380001", Record(1, 5, 0, 1)), (Answer{1, "全球通", "北京"}));
  EXPECT_EQ(Find("1380001", Record(1, 5, 1, 1)), (Answer{1, "神州行", "北京"}));
  // The card table has no key (1, 255), so this match shows that flag 255 is looked up as 1.
  EXPECT_EQ(Find("1380001", Record(1, 5, 255, 1)), (Answer{1, "神州行", "北京"}));
  EXPECT_EQ(Find("1380001", Record(1, 1023, 0, 1)), (Answer{1, "全球通", "last city"}));
  // A record whose codes have no table entry still counts as found; the outputs are written, but
  // as null.
  EXPECT_EQ(Find("1380001", Record(1, 6, 0, 9)), (Answer{1, "<null>", "<null>"}));
}

TEST_F(SegmentSearchTest, PartlyRegisteredTablesGiveTheTextsThatExist) {
  const ByteString rec = Record(1, 5, 0, 1);
  EXPECT_EQ(Find("1380001", rec, nullptr, &cities_), (Answer{1, "<null>", "北京"}));
  EXPECT_EQ(Find("1380001", rec, &cards_, nullptr), (Answer{1, "全球通", "<null>"}));
  Stream h(Junk(1), rec);
  EXPECT_EQ(Search("1380001", Stream(Junk(1), rec), 0, &cards_, &cities_), (Answer{0, kUntouched, kUntouched}));
  EXPECT_EQ(Search("1380001", h, -5, &cards_, &cities_), (Answer{0, kUntouched, kUntouched}));
}

TEST_F(SegmentSearchTest, LeftOverBytesAreNeverTakenForARecord) {
  // Three zero bytes would read as segment 0 padded with zeros.
  EXPECT_EQ(Find("1380000", ByteString(3, '\0')).found, 0);
  // Records 1 and 2, then left-over bytes that spell segment 9.
  const ByteString tail = Record(9, 5, 0, 1).substr(0, 3);
  EXPECT_EQ(Find("1380009", Record(1, 5, 0, 1) + Record(2, 5, 0, 1) + tail).found, 0);
  EXPECT_EQ(Find("1380002", Record(1, 5, 0, 1) + Record(2, 5, 0, 1) + tail).found, 1);
}

TEST_F(SegmentSearchTest, EveryCallSetsTheMobileInitSize) {
  // Start without a buffer, so that mSize below comes from a new allocation and not from one kept
  // from earlier.
  PhoneNumTool::Release();
  mBuff.mInitSize = 1024;
  Stream h(Junk(1), Record(1, 5, 0, 1));
  EXPECT_EQ(PhoneNumTool::SearchMobileEx("1380001", nullptr, nullptr, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0),
            0);
  EXPECT_EQ(mBuff.mInitSize, 51200);
  EXPECT_EQ(Search("1380001", h, h.length, nullptr, nullptr).found, 1);
  EXPECT_EQ(mBuff.mSize, 51200);
}
