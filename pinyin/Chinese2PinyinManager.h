#ifndef PINYIN_CHINESE2PINYINMANAGER_H_
#define PINYIN_CHINESE2PINYINMANAGER_H_

#include <cstdint>
#include <cstdio>

#include "MemBuff.h"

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

// The one pinyin dictionary of the process. Reads the header and index at
// Init, each section on its first lookup, and owns the stream from Init on.
class Chinese2PinyinManager {
 public:
  Section* pSections = nullptr;  // null unless Init accepted the header
  FILE* pFile = nullptr;
  int32_t mDataSize = 0;
  int32_t mDataOffset = 0;
  int32_t mBaseCode = 0;
  int32_t mSectionCount = 0;
  MemBuff mBuff;
  int64_t mStreamSize = -1;  // bytes in the stream, -1 when unknown; bounds section reads
  int64_t mLoadedBytes = 0;  // section bytes parsed so far; never above mDataSize

  // Direct index from a code to the section that answers it (the first in
  // index order whose range holds it), built by Init. Codes from mIndexFirst
  // on, in blocks of kIndexBlock: a block's entry is a section number, -1 for
  // none, or -2 - n for leaf n, which holds one section number per code
  // (kNoSection for none). Without it (ranges too wide, no memory) GetPinyin
  // scans the section index.
  static constexpr int32_t kIndexBlock = 64;
  static constexpr uint16_t kNoSection = 0xFFFF;
  bool mIndexed = false;
  int32_t mIndexFirst = 0;
  int32_t mIndexBlocks = 0;
  int32_t* pIndexBlocks = nullptr;
  uint16_t* pIndexLeaves = nullptr;

  static Chinese2PinyinManager* sInstance;

  // The manager, made and initialised on the first call; later calls return
  // it untouched and do not take `stream` over. Null only when no memory.
  static Chinese2PinyinManager* Instance(FILE* stream, int32_t offset, int32_t length);

  // Section count on success, -1 when the header is rejected.
  int Init(FILE* stream, int32_t offset, int32_t length);
  // Head of the character's reading list, or null.
  PinyinNode* GetPinyin(int32_t code);
  // Closes the stream, frees everything and destroys this manager.
  void Release();

  [[nodiscard]] bool Accepted() const { return pSections != nullptr; }

  int PaserHeadBuff(const unsigned char* bytes, int32_t numRead, Section* sections, int32_t count);
  // 1 when the section is loaded (possibly empty), 0 when memory ran out
  // and it stays unloaded.
  int LoadSection(Section* section);
  // 1, or 0 when memory ran out part way (the caller drops the section).
  int PaserSectionBuff(const unsigned char* bytes, int32_t length, Section* section) const;
  PinyinNode* SearchPyInSection(Section* section, int32_t code);
  bool BuildIndex();
  void FreeIndex();
  static void FreeSection(Section* section);
  static void FreeHanzi(Hanzi* hanzi);
};

#endif  // PINYIN_CHINESE2PINYINMANAGER_H_
