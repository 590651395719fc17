#ifndef PINYIN_PINYINMANAGERVIEW_H_
#define PINYIN_PINYINMANAGERVIEW_H_

#include <cstdint>
#include <cstdio>

#include "Chinese2PinyinManager.h"

// What a manager holds, read-only, for tests, fuzz checks and benchmarks;
// the bridge goes through Chinese2PinyinManager.h only.
// Threads: as Chinese2PinyinManager.h. What it hands out holds until Release.
class PinyinManagerView {
 public:
  PinyinManagerView() = delete;

  // The parsed section index: null unless Init accepted the header.
  static const Section* Sections(const Chinese2PinyinManager& m) { return m.pSections; }
  // The count read from the header, also when it was rejected.
  static int32_t SectionCount(const Chinese2PinyinManager& m) { return m.mSectionCount; }
  static FILE* Stream(const Chinese2PinyinManager& m) { return m.pFile; }
  static int64_t LoadedBytes(const Chinese2PinyinManager& m) { return m.mLoadedBytes; }
  static bool Indexed(const Chinese2PinyinManager& m) { return m.mIndexed; }
};

#endif  // PINYIN_PINYINMANAGERVIEW_H_
