// GetPinyin answers through a direct index built at Init: it must pick the
// same section as the scan of the section index in index order, for every
// code, whatever the ranges (overlapping, empty, across index blocks, at the
// ends of the int range, or too wide to index).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Chinese2PinyinManager.h"
#include "TestFiles.h"

namespace {

struct Range {
  int32_t first;
  int32_t last;
};

// A dictionary whose section i covers ranges[i] and holds one reading per
// position (at most 400), so that each (section, position) has its own node.
ByteString Dictionary(const std::vector<Range>& ranges) {
  ByteString index, data;
  const int32_t dataStart = 12 + 20 * static_cast<int32_t>(ranges.size());
  for (const Range& r : ranges) {
    const int64_t width = static_cast<int64_t>(r.last) - r.first + 1;
    const int32_t count = width < 1 ? 3 : width > 400 ? 400 : static_cast<int32_t>(width);
    index += Le32(0) + Le32(count) + Le32(r.first) + Le32(r.last) + Le32(dataStart + static_cast<int32_t>(data.size()));
    data += ByteString(6, '\0');
    for (int32_t k = 0; k < count; ++k) data += Le16(0) + ByteString("\x01\x01z", 3);
  }
  return Le32(1) + Le32(0) + Le32(static_cast<int32_t>(ranges.size())) + index + data;
}

PinyinNode* ScanSections(Chinese2PinyinManager* m, int32_t code) {
  for (int32_t i = 0; i < m->mSectionCount; ++i) {
    Section* s = &m->pSections[i];
    if (s->mStartCode <= code && code <= s->mEndCode) return m->SearchPyInSection(s, code);
  }
  return nullptr;
}

// Every code from lo to hi (clipped to the int range) answers as the scan does.
void ExpectSameAnswers(const std::vector<Range>& ranges, int64_t lo, int64_t hi, bool indexed) {
  const ByteString dict = Dictionary(ranges);
  TempFile file(Junk(5) + dict);
  Chinese2PinyinManager* m = Chinese2PinyinManager::Instance(file.OpenStream(), 5, static_cast<int32_t>(dict.size()));
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->Accepted());
  EXPECT_EQ(m->mIndexed, indexed);
  for (int64_t c = std::max<int64_t>(lo, INT32_MIN); c <= std::min<int64_t>(hi, INT32_MAX); ++c) {
    const int32_t code = static_cast<int32_t>(c);
    ASSERT_EQ(m->GetPinyin(code), ScanSections(m, code)) << "code " << code;
  }
  m->Release();
}

}  // namespace

TEST(PinyinIndexTest, RangesAcrossBlocksOverlapsAndGaps) {
  // Starts and ends inside and on the edges of 64-code blocks, an overlap
  // answered by the earlier section, a gap, an empty range, a lone code.
  ExpectSameAnswers({{100, 163}, {150, 300}, {64, 127}, {500, 499}, {320, 320}, {321, 1000}, {0, 2000}}, -70, 2100,
                    true);
}

TEST(PinyinIndexTest, RangesAtTheEndsOfTheIntRange) {
  ExpectSameAnswers({{INT32_MAX - 100, INT32_MAX}, {INT32_MAX - 300, INT32_MAX - 90}}, int64_t{INT32_MAX} - 400,
                    INT32_MAX, true);
  ExpectSameAnswers({{INT32_MIN, INT32_MIN + 70}, {INT32_MIN + 5, INT32_MIN + 200}}, INT32_MIN, int64_t{INT32_MIN} + 300,
                    true);
}

TEST(PinyinIndexTest, RangesTooWideToIndexAreScanned) {
  // A span of more than 2^21 codes keeps the section scan; answers are the same.
  ExpectSameAnswers({{0, 10}, {5, 3000000}}, -5, 400, false);
  ExpectSameAnswers({{INT32_MIN, INT32_MAX}, {0, 100}}, -50, 150, false);
}

TEST(PinyinIndexTest, NoUsableRangeAnswersNothing) {
  ExpectSameAnswers({{10, 5}, {7, 6}}, 0, 20, true);
}

TEST(PinyinIndexTest, RandomRangesAgreeWithTheSectionScan) {
  std::mt19937 rng(77);  // fixed output on every machine
  for (int round = 0; round < 60; ++round) {
    std::vector<Range> ranges;
    const int32_t base = static_cast<int32_t>(rng() % 100000) - 50000;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      const int32_t first = base + static_cast<int32_t>(rng() % 700);
      const int32_t last = first + static_cast<int32_t>(rng() % 260) - (rng() % 9 == 0 ? 300 : 0);
      ranges.push_back({first, last});
    }
    ExpectSameAnswers(ranges, int64_t{base} - 70, int64_t{base} + 1000, true);
  }
}
