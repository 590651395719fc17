#ifndef PINYIN_SECTIONINDEX_H_
#define PINYIN_SECTIONINDEX_H_

#include <cstdint>
#include <memory>

struct Section;

// Direct index from a character code to the section that answers it: the
// first in index order whose range holds the code, as the manager's scan of
// the section index finds it. An accelerator only; where it cannot be built
// the manager scans, with the same answers.
// Threads: no locks; Build must not overlap anything else, while const Find calls may run at once on any threads.
class SectionIndex {
 public:
  // Indexes the ranges of `count` sections. False, with the index left
  // empty, when the ranges span more codes than it takes or memory runs out.
  bool Build(const Section* sections, int32_t count);
  // The number of the section that answers `code`, -1 for none; meaningful
  // only after a Build that returned true.
  [[nodiscard]] int32_t Find(int32_t code) const;

 private:
  // Codes from mFirst on, in blocks of kBlock: a block's entry is a section
  // number, -1 for none, or -2 - n for leaf n, which holds one section number
  // per code (kNoSection for none).
  static constexpr int32_t kBlock = 64;
  static constexpr uint16_t kNoSection = 0xFFFF;

  int32_t mFirst = 0;
  int32_t mBlockCount = 0;
  std::unique_ptr<int32_t[]> pBlocks;
  std::unique_ptr<uint16_t[]> pLeaves;
};

// Inline: it is most of a lookup into a loaded section.
inline int32_t SectionIndex::Find(int32_t code) const {
  const int64_t d = static_cast<int64_t>(code) - mFirst;
  if (d < 0 || d >= static_cast<int64_t>(mBlockCount) * kBlock) return -1;
  const int32_t n = pBlocks[static_cast<size_t>(d / kBlock)];
  if (n > -2) return n;
  const uint16_t leaf = pLeaves[static_cast<size_t>(-2 - n) * kBlock + static_cast<size_t>(d % kBlock)];
  return leaf == kNoSection ? -1 : leaf;
}

#endif  // PINYIN_SECTIONINDEX_H_
