#include "Chinese2PinyinManager.h"

#include <android/log.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <new>

#include "Coding.h"
#include "PinyinDict.h"
#include "ReadAt.h"

using namespace pinyindict;

Chinese2PinyinManager* Chinese2PinyinManager::sInstance = nullptr;

namespace {

const char kTag[] = "Glyphtone_Native";
constexpr int32_t kInitBuffSize = 10240;

// A section length that is negative or beyond int32 means "no data".
int32_t SectionLength(int64_t end, int32_t offset) {
  int64_t len = end - offset;
  return (len < 0 || len > INT32_MAX) ? -1 : static_cast<int32_t>(len);
}

}  // namespace

Chinese2PinyinManager* Chinese2PinyinManager::Instance(FILE* stream, int32_t offset, int32_t length) {
  if (sInstance != nullptr) return sInstance;
  Chinese2PinyinManager* manager = new (std::nothrow) Chinese2PinyinManager;
  if (manager == nullptr) return nullptr;
  sInstance = manager;
  int result = manager->Init(stream, offset, length);
  __android_log_print(ANDROID_LOG_INFO, kTag, "Instance out Init = %d", result);
  return sInstance;
}

int Chinese2PinyinManager::Init(FILE* stream, int32_t offset, int32_t length) {
  __android_log_print(ANDROID_LOG_INFO, kTag, "Init in");
  mDataSize = length;
  mDataOffset = offset;
  pFile = stream;
  __android_log_print(ANDROID_LOG_INFO, kTag, "file size=%d ", length);

  struct stat st {};
  if (fstat(fileno(stream), &st) == 0 && S_ISREG(st.st_mode)) mStreamSize = st.st_size;

  // Fields the read did not deliver stay 0; a negative offset reads nothing,
  // so the version is 0 and rejected.
  unsigned char header[kHeaderSize];
  const int32_t got = ReadAt(stream, offset, header, kHeaderSize);
  const int32_t version = got >= kVersionField + 4 ? DecodeFixed32LE(header + kVersionField) : 0;
  if (version != kVersion) return -1;
  mBaseCode = got >= kBaseCodeField + 4 ? DecodeFixed32LE(header + kBaseCodeField) : 0;
  mSectionCount = got >= kSectionCountField + 4 ? DecodeFixed32LE(header + kSectionCountField) : 0;
  if (mSectionCount < kMinSections || mSectionCount > kMaxSections) return -1;

  Section* sections = new (std::nothrow) Section[static_cast<size_t>(mSectionCount)]();
  if (sections == nullptr) return -1;
  pSections = sections;
  mBuff.mInitSize = kInitBuffSize;
  const int32_t indexSize = kIndexEntrySize * mSectionCount;
  unsigned char* buf = mBuff.GetBuff(indexSize);
  const int32_t numRead = ReadAt(stream, static_cast<int64_t>(offset) + kHeaderSize, buf, indexSize);
  PaserHeadBuff(buf, numRead, pSections, mSectionCount);
  // Without the index (ranges too wide, no memory) lookups scan the sections.
  mIndexed = mIndex.Build(pSections, mSectionCount);
  __android_log_print(ANDROID_LOG_INFO, kTag, "Init out");
  return mSectionCount;
}

int Chinese2PinyinManager::PaserHeadBuff(const unsigned char* bytes, int32_t numRead, Section* sections,
                                         int32_t count) {
  // Only whole entries that were read describe sections; the rest hold no code.
  int32_t whole = numRead / kIndexEntrySize;
  if (whole > count) whole = count;
  for (int32_t i = 0; i < count; ++i) {
    Section& s = sections[i];
    s = Section{};
    if (i < whole) {
      const IndexEntry e = DecodeIndexEntry(bytes + static_cast<std::ptrdiff_t>(kIndexEntrySize) * i);
      s.mWord0 = e.word0;
      s.mHanziCount = e.charCount;
      s.mStartCode = e.firstCode;
      s.mEndCode = e.lastCode;
      s.mOffset = e.dataOffset;
    } else {
      s.mStartCode = 1;
      s.mEndCode = 0;
      s.mLength = -1;
    }
  }
  for (int32_t i = 0; i < whole; ++i) {
    int64_t end = i + 1 < whole ? sections[i + 1].mOffset : mDataSize;
    sections[i].mLength = SectionLength(end, sections[i].mOffset);
  }
  return 1;
}

const PinyinNode* Chinese2PinyinManager::GetPinyin(int32_t code) {
  if (pSections == nullptr) return nullptr;
  if (mIndexed) {
    const int32_t n = mIndex.Find(code);
    return n >= 0 ? SearchPyInSection(&pSections[n], code) : nullptr;
  }
  for (int32_t i = 0; i < mSectionCount; ++i) {
    Section* s = &pSections[i];
    if (s->mStartCode <= code && code <= s->mEndCode) return SearchPyInSection(s, code);
  }
  return nullptr;
}

PinyinNode* Chinese2PinyinManager::SearchPyInSection(Section* section, int32_t code) {
  if (section->pHanzis == nullptr) {
    LoadSection(section);
    if (section->pHanzis == nullptr) return nullptr;
  }
  int64_t position = static_cast<int64_t>(code) - section->mStartCode;
  if (position < 0 || position >= section->mLoadedCount) return nullptr;
  return section->pHanzis[position].pPinyin;
}

int Chinese2PinyinManager::LoadSection(Section* section) {
  // Bytes worth reading: the section length, cut to what the stream holds.
  const int64_t start = static_cast<int64_t>(mDataOffset) + section->mOffset;
  int64_t want = section->mLength;
  if (start < 0) want = 0;
  if (mStreamSize >= 0 && want > mStreamSize - start) want = mStreamSize - start;
  if (want < kSectionHeaderSize) want = 0;
  // Sections of a valid dictionary lie side by side inside the region, so
  // their bytes together never exceed its length. Sections whose data
  // overlap could otherwise parse the same bytes again and again.
  if (want > 0 && mLoadedBytes + want > mDataSize) {
    __android_log_print(ANDROID_LOG_ERROR, kTag,
                        "section %d left empty: its %lld bytes would bring the loaded sections past the %d bytes "
                        "of the dictionary",
                        static_cast<int>(section - pSections), static_cast<long long>(want), mDataSize);
    want = 0;
  }

  // Each entry takes at least 3 bytes, so no more records than that can be filled.
  int64_t records = want > 0 ? (want - kSectionHeaderSize) / kEntryHeadSize : 0;
  if (records > section->mHanziCount) records = section->mHanziCount;
  if (records < 0) records = 0;
  // Out of memory, the section stays unloaded and the next lookup tries it
  // again: a shortage that passes must not leave its codes unfound.
  unsigned char* buf = want > 0 ? mBuff.GetBuff(static_cast<int32_t>(want)) : nullptr;
  if (want > 0 && buf == nullptr) return 0;
  Hanzi* hanzis = new (std::nothrow) Hanzi[static_cast<size_t>(records)]();
  if (hanzis == nullptr) return 0;
  // Loaded before the read: a read that fails or comes up short leaves the
  // section empty or partial until Release, and it is never read again.
  section->pHanzis = hanzis;
  section->mLoadedCount = static_cast<int32_t>(records);
  if (want == 0) return 1;
  const int32_t got = ReadAt(pFile, start, buf, static_cast<int32_t>(want));
  if (PaserSectionBuff(buf, got, section) == 0) {
    FreeSection(section);  // none of a half-built section is ever presented
    return 0;
  }
  mLoadedBytes += want;
  return 1;
}

int Chinese2PinyinManager::PaserSectionBuff(const unsigned char* bytes, int32_t length, Section* section) const {
  int32_t cursor = kSectionHeaderSize;
  for (int32_t k = 0; k < section->mLoadedCount && length - cursor >= kEntryHeadSize; ++k) {
    const int32_t count = bytes[cursor + 2];
    // An entry that runs past the data ends the parse; nothing of it is kept.
    int32_t end = cursor + kEntryHeadSize;
    bool fits = true;
    for (int32_t i = 0; i < count && fits; ++i) {
      fits = end < length;
      if (fits) end += 1 + bytes[end];
      fits = fits && end <= length;
    }
    if (!fits) break;

    Hanzi& hanzi = section->pHanzis[k];
    hanzi.mCode = static_cast<int32_t>(static_cast<uint32_t>(mBaseCode) +
                                       static_cast<uint32_t>(static_cast<int32_t>(DecodeFixed16LE(bytes + cursor))));
    // cppcheck 2.10 misreads new (std::nothrow) T{...} as an unused allocation.
    // cppcheck-suppress [unreadVariable, unusedAllocatedMemory]
    PinyinNode* head = new (std::nothrow) PinyinNode{nullptr, nullptr};
    if (head == nullptr) return 0;
    hanzi.pPinyin = head;
    int32_t at = cursor + kEntryHeadSize;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t len = bytes[at];
      const bool first = head->pStr == nullptr;
      char* text = new (std::nothrow) char[static_cast<size_t>(len) + 1];
      PinyinNode* node = nullptr;
      // cppcheck-suppress unreadVariable ; the same misreading
      if (text != nullptr && !first) node = new (std::nothrow) PinyinNode{text, head->pNext};
      if (text == nullptr || (!first && node == nullptr)) {
        delete[] text;
        return 0;
      }
      std::memcpy(text, bytes + at + 1, static_cast<size_t>(len));
      text[len] = '\0';
      // The first reading heads the list; each later one goes right behind it.
      if (first) {
        head->pStr = text;
      } else {
        head->pNext = node;
      }
      at += 1 + len;
    }
    cursor = end;
  }
  return 1;
}

void Chinese2PinyinManager::Release() {
  if (pFile != nullptr) (void)fclose(pFile);
  mBuff.Release();
  pFile = nullptr;
  if (pSections != nullptr) {
    for (int32_t i = 0; i < mSectionCount; ++i) FreeSection(&pSections[i]);
    delete[] pSections;
    pSections = nullptr;
  }
  Chinese2PinyinManager* self = sInstance;
  sInstance = nullptr;
  delete self;
}

void Chinese2PinyinManager::FreeSection(Section* section) {
  if (section->pHanzis == nullptr) return;
  for (int32_t i = 0; i < section->mLoadedCount; ++i) FreeHanzi(&section->pHanzis[i]);
  delete[] section->pHanzis;
  section->pHanzis = nullptr;
  section->mLoadedCount = 0;
}

void Chinese2PinyinManager::FreeHanzi(Hanzi* hanzi) {
  PinyinNode* node = hanzi->pPinyin;
  while (node != nullptr) {
    PinyinNode* next = node->pNext;
    delete[] node->pStr;
    delete node;
    node = next;
  }
  hanzi->pPinyin = nullptr;
}
