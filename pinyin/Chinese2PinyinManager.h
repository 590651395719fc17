#ifndef PINYIN_CHINESE2PINYINMANAGER_H_
#define PINYIN_CHINESE2PINYINMANAGER_H_

#include <cstdint>
#include <cstdio>

#include "MemBuff.h"
#include "SectionIndex.h"

struct PinyinNode {
  char* pStr;  // one reading; null only in the lone node of a character without readings
  PinyinNode* pNext;
};

struct Hanzi {
  int32_t mCode;  // base code plus code offset; kept, never used by lookups
  PinyinNode* pPinyin;  // null where the section data held no entry
};

struct Section {
  int32_t mWord0;
  int32_t mHanziCount;
  int32_t mStartCode;
  int32_t mEndCode;
  int32_t mOffset;  // from the dictionary start
  int32_t mLength;  // includes the 6-byte section header; negative: no data
  Hanzi* pHanzis;   // null until loaded
  int32_t mLoadedCount;  // records in pHanzis: at most mHanziCount, at most what the data can hold
};

class PinyinManagerView;

// The one pinyin dictionary of the process. Reads the header and index at
// Init, each section on its first lookup, and owns the stream from Init on.
// Threads: no locks; Instance, GetPinyin and Release must not overlap, from whichever thread.
class Chinese2PinyinManager {
 public:
  Chinese2PinyinManager(const Chinese2PinyinManager&) = delete;
  Chinese2PinyinManager& operator=(const Chinese2PinyinManager&) = delete;

  static Chinese2PinyinManager* sInstance;

  // The manager, made and initialised on the first call; later calls return
  // it untouched and do not take `stream` over. Null only when no memory.
  static Chinese2PinyinManager* Instance(FILE* stream, int32_t offset, int32_t length);

  // Head of the character's reading list, or null. The list stays the
  // manager's, unchanged, until Release.
  const PinyinNode* GetPinyin(int32_t code);
  // Closes the stream, frees everything and destroys this manager.
  void Release();

  [[nodiscard]] bool Accepted() const { return pSections != nullptr; }

 private:
  friend class PinyinManagerView;  // read-only, for tests, fuzz checks and benchmarks

  Chinese2PinyinManager() = default;
  ~Chinese2PinyinManager() = default;
  // Section count on success, -1 when the header is rejected.
  int Init(FILE* stream, int32_t offset, int32_t length);
  int PaserHeadBuff(const unsigned char* bytes, int32_t numRead, Section* sections, int32_t count);
  // 1 when the section is loaded (possibly empty), 0 when memory ran out
  // and it stays unloaded.
  int LoadSection(Section* section);
  // 1, or 0 when memory ran out part way (the caller drops the section).
  int PaserSectionBuff(const unsigned char* bytes, int32_t length, Section* section) const;
  PinyinNode* SearchPyInSection(Section* section, int32_t code);
  static void FreeSection(Section* section);
  static void FreeHanzi(Hanzi* hanzi);

  Section* pSections = nullptr;  // null unless Init accepted the header
  FILE* pFile = nullptr;
  int32_t mDataSize = 0;
  int32_t mDataOffset = 0;
  int32_t mBaseCode = 0;
  int32_t mSectionCount = 0;
  MemBuff mBuff;
  int64_t mStreamSize = -1;  // bytes in the stream, -1 when unknown; bounds section reads
  int64_t mLoadedBytes = 0;  // section bytes parsed so far; never above mDataSize
  SectionIndex mIndex;       // built by Init; without it (mIndexed false) GetPinyin scans the section index
  bool mIndexed = false;
};

#endif  // PINYIN_CHINESE2PINYINMANAGER_H_
