#include "SectionIndex.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

#include "Chinese2PinyinManager.h"

namespace {

// Codes the index may span: all of Unicode, and at most 128 KiB of block
// entries.
constexpr int64_t kMaxSpan = int64_t{1} << 21;

// Path-compressed "next interval without an answer" for the painting below.
int32_t NextOpen(int32_t* next, int32_t j) {
  int32_t root = j;
  while (next[root] != root) root = next[root];
  while (next[j] != root) {
    int32_t up = next[j];
    next[j] = root;
    j = up;
  }
  return root;
}

bool Usable(const Section& s) { return s.mStartCode <= s.mEndCode; }

}  // namespace

bool SectionIndex::Build(const Section* sections, int32_t count) {
  mFirst = 0;
  mBlockCount = 0;
  pBlocks.reset();
  pLeaves.reset();
  if (count < 0 || count >= kNoSection) return false;
  // The range boundaries cut the codes into intervals; each interval is
  // answered by the first section in index order that covers it.
  int32_t ranges = 0;
  int64_t lo = 0;
  int64_t hi = -1;
  for (int32_t i = 0; i < count; ++i) {
    const Section& s = sections[i];
    if (!Usable(s)) continue;
    lo = ranges == 0 ? s.mStartCode : std::min<int64_t>(lo, s.mStartCode);
    hi = ranges == 0 ? s.mEndCode : std::max<int64_t>(hi, s.mEndCode);
    ++ranges;
  }
  if (ranges == 0) return true;  // no code is in any range
  if (hi - lo + 1 > kMaxSpan) return false;

  const int32_t bounds = 2 * ranges;
  // Owned here, worked on through plain pointers.
  const std::unique_ptr<int64_t[]> boundArray(new (std::nothrow) int64_t[static_cast<size_t>(bounds)]);
  const std::unique_ptr<int32_t[]> answerArray(new (std::nothrow) int32_t[static_cast<size_t>(bounds)]);
  const std::unique_ptr<int32_t[]> nextArray(new (std::nothrow) int32_t[static_cast<size_t>(bounds) + 1]);
  int64_t* const bound = boundArray.get();
  int32_t* const answer = answerArray.get();
  int32_t* const next = nextArray.get();
  if (bound == nullptr || answer == nullptr || next == nullptr) return false;
  int32_t cuts = 0;
  for (int32_t i = 0; i < count; ++i) {
    const Section& s = sections[i];
    if (!Usable(s)) continue;
    bound[cuts++] = s.mStartCode;
    bound[cuts++] = static_cast<int64_t>(s.mEndCode) + 1;
  }
  std::sort(bound, bound + cuts);
  cuts = static_cast<int32_t>(std::unique(bound, bound + cuts) - bound);
  // Interval j is [bound[j], bound[j + 1]); paint each once, first section first.
  for (int32_t j = 0; j <= cuts; ++j) next[j] = j;
  for (int32_t j = 0; j < cuts; ++j) answer[j] = -1;
  for (int32_t i = 0; i < count; ++i) {
    const Section& s = sections[i];
    if (!Usable(s)) continue;
    const int32_t first = static_cast<int32_t>(std::lower_bound(bound, bound + cuts, s.mStartCode) - bound);
    const int32_t end =
        static_cast<int32_t>(std::lower_bound(bound, bound + cuts, static_cast<int64_t>(s.mEndCode) + 1) - bound);
    for (int32_t j = NextOpen(next, first); j < end; j = NextOpen(next, j)) {
      answer[j] = i;
      next[j] = j + 1;
    }
  }

  const int64_t span = hi - lo + 1;
  const int32_t blocks = static_cast<int32_t>((span + kBlock - 1) / kBlock);
  std::unique_ptr<int32_t[]> entryArray(new (std::nothrow) int32_t[static_cast<size_t>(blocks)]);
  int32_t* const entry = entryArray.get();
  if (entry == nullptr) return false;
  // Blocks inside one interval take its answer; a block that a bound cuts
  // (-2 for now) gets a leaf unless its codes all have the same answer.
  for (int32_t k = 0; k < blocks; ++k) entry[k] = -1;
  for (int32_t j = 0; j + 1 < cuts; ++j) {
    const int64_t endBlock = (bound[j + 1] - lo) / kBlock;
    for (int64_t k = (bound[j] - lo + kBlock - 1) / kBlock; k < endBlock; ++k) entry[k] = answer[j];
  }
  for (int32_t t = 0; t < cuts; ++t) {
    const int64_t at = bound[t] - lo;
    if (at % kBlock != 0 && at / kBlock < blocks) entry[at / kBlock] = -2;
  }
  int32_t cutBlocks = 0;
  for (int32_t k = 0; k < blocks; ++k) cutBlocks += entry[k] == -2 ? 1 : 0;
  std::unique_ptr<uint16_t[]> leafArray;
  if (cutBlocks > 0) {
    leafArray.reset(new (std::nothrow) uint16_t[static_cast<size_t>(cutBlocks) * kBlock]);
    if (leafArray == nullptr) return false;
  }
  uint16_t* const leaf = leafArray.get();
  int32_t leaves = 0;
  for (int32_t k = 0; k < blocks; ++k) {
    if (entry[k] != -2) continue;
    // Fill the block's codes interval by interval; keep the leaf only when
    // the answers differ.
    uint16_t* codes = leaf + static_cast<ptrdiff_t>(leaves) * kBlock;
    const int64_t from = lo + static_cast<int64_t>(k) * kBlock;
    int32_t t = static_cast<int32_t>(std::upper_bound(bound, bound + cuts, from) - bound) - 1;
    bool same = true;
    for (int32_t c = 0; c < kBlock; ++t) {
      const int32_t end =
          t + 1 < cuts ? static_cast<int32_t>(std::min<int64_t>(kBlock, bound[t + 1] - from)) : kBlock;
      const int32_t a = t + 1 < cuts ? answer[t] : -1;
      const uint16_t value = a >= 0 ? static_cast<uint16_t>(a) : kNoSection;
      same = same && (c == 0 || value == codes[0]);
      for (; c < end; ++c) codes[c] = value;
    }
    if (same) {
      entry[k] = codes[0] == kNoSection ? -1 : codes[0];
    } else {
      entry[k] = -2 - leaves;
      ++leaves;
    }
  }
  mFirst = static_cast<int32_t>(lo);
  mBlockCount = blocks;
  pBlocks = std::move(entryArray);
  pLeaves = std::move(leafArray);
  return true;
}
