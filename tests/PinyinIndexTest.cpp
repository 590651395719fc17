// The direct section index must pick, for every code, the section that the
// scan of the section index in index order picks: the first whose range
// holds the code. Ranges overlap, are empty, cross index blocks, touch the
// ends of the int range, or span too widely to index.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Chinese2PinyinManager.h"
#include "SectionIndex.h"

namespace {

struct Range {
  int32_t first;
  int32_t last;
};

std::vector<Section> Sections(const std::vector<Range>& ranges) {
  std::vector<Section> sections;
  for (const Range& r : ranges) {
    Section s{};
    s.mStartCode = r.first;
    s.mEndCode = r.last;
    sections.push_back(s);
  }
  return sections;
}

int32_t Scan(const std::vector<Range>& ranges, int32_t code) {
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].first <= code && code <= ranges[i].last) return static_cast<int32_t>(i);
  }
  return -1;
}

// Every code from lo to hi (clipped to the int range) answers as the scan does.
void ExpectScanAnswers(const std::vector<Range>& ranges, int64_t lo, int64_t hi) {
  const std::vector<Section> sections = Sections(ranges);
  SectionIndex index;
  ASSERT_TRUE(index.Build(sections.data(), static_cast<int32_t>(sections.size())));
  for (int64_t c = std::max<int64_t>(lo, INT32_MIN); c <= std::min<int64_t>(hi, INT32_MAX); ++c) {
    const int32_t code = static_cast<int32_t>(c);
    ASSERT_EQ(index.Find(code), Scan(ranges, code)) << "code " << code;
  }
}

}  // namespace

TEST(SectionIndexTest, RangesAcrossBlocksOverlapsAndGaps) {
  // Starts and ends inside and on the edges of 64-code blocks, an overlap
  // answered by the earlier section, a gap, an empty range, a lone code.
  ExpectScanAnswers({{100, 163}, {150, 300}, {64, 127}, {500, 499}, {320, 320}, {321, 1000}, {0, 2000}}, -70, 2100);
}

TEST(SectionIndexTest, RangesAtTheEndsOfTheIntRange) {
  ExpectScanAnswers({{INT32_MAX - 100, INT32_MAX}, {INT32_MAX - 300, INT32_MAX - 90}}, int64_t{INT32_MAX} - 400,
                    INT32_MAX);
  ExpectScanAnswers({{INT32_MIN, INT32_MIN + 70}, {INT32_MIN + 5, INT32_MIN + 200}}, INT32_MIN,
                    int64_t{INT32_MIN} + 300);
}

TEST(SectionIndexTest, NoUsableRangeAnswersNothing) {
  ExpectScanAnswers({{10, 5}, {7, 6}}, 0, 20);
  SectionIndex empty;
  ASSERT_TRUE(empty.Build(nullptr, 0));
  EXPECT_EQ(empty.Find(0), -1);
}

TEST(SectionIndexTest, RangesTooWideToIndexAreRefused) {
  // More than 2^21 codes between the lowest and the highest.
  for (const std::vector<Range>& ranges : {std::vector<Range>{{0, 10}, {5, 3000000}},
                                           std::vector<Range>{{INT32_MIN, INT32_MAX}, {0, 100}}}) {
    const std::vector<Section> sections = Sections(ranges);
    SectionIndex index;
    EXPECT_FALSE(index.Build(sections.data(), static_cast<int32_t>(sections.size())));
  }
}

TEST(SectionIndexTest, RandomRangesAgreeWithTheSectionScan) {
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
    ExpectScanAnswers(ranges, int64_t{base} - 70, int64_t{base} + 1000);
  }
}

TEST(SectionIndexTest, ABuildReplacesTheIndexBefore) {
  const std::vector<Section> before = Sections({{0, 5000}});
  const std::vector<Section> after = Sections({{7000, 7010}, {6990, 7000}});
  SectionIndex index;
  ASSERT_TRUE(index.Build(before.data(), 1));
  ASSERT_TRUE(index.Build(after.data(), 2));
  EXPECT_EQ(index.Find(100), -1);
  EXPECT_EQ(index.Find(6995), 1);
  EXPECT_EQ(index.Find(7000), 0);
}
