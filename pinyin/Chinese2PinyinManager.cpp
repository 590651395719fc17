#include "Chinese2PinyinManager.h"

#include <android/log.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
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
  const int32_t version = got >= 4 ? DecodeFixed32LE(header) : 0;
  if (version != kVersion) return -1;
  mBaseCode = got >= 8 ? DecodeFixed32LE(header + 4) : 0;
  mSectionCount = got >= 12 ? DecodeFixed32LE(header + 8) : 0;
  if (mSectionCount < kMinSections || mSectionCount > kMaxSections) return -1;

  Section* sections = new (std::nothrow) Section[mSectionCount]();
  if (sections == nullptr) return -1;
  pSections = sections;
  mBuff.mInitSize = kInitBuffSize;
  const int32_t indexSize = kIndexEntrySize * mSectionCount;
  unsigned char* buf = mBuff.GetBuff(indexSize);
  const int32_t numRead = ReadAt(stream, static_cast<int64_t>(offset) + kHeaderSize, buf, indexSize);
  PaserHeadBuff(buf, numRead, pSections, mSectionCount);
  BuildIndex();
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
      const unsigned char* e = bytes + static_cast<std::ptrdiff_t>(kIndexEntrySize) * i;
      s.mWord0 = DecodeFixed32LE(e);
      s.mHanziCount = DecodeFixed32LE(e + 4);
      s.mStartCode = DecodeFixed32LE(e + 8);
      s.mEndCode = DecodeFixed32LE(e + 12);
      s.mOffset = DecodeFixed32LE(e + 16);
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

PinyinNode* Chinese2PinyinManager::GetPinyin(int32_t code) {
  if (pSections == nullptr) return nullptr;
  if (mIndexed) {
    const int64_t d = static_cast<int64_t>(code) - mIndexFirst;
    if (d < 0 || d >= static_cast<int64_t>(mIndexBlocks) * kIndexBlock) return nullptr;
    int32_t n = pIndexBlocks[d / kIndexBlock];
    if (n <= -2) {
      const uint16_t leaf = pIndexLeaves[static_cast<int64_t>(-2 - n) * kIndexBlock + d % kIndexBlock];
      n = leaf == kNoSection ? -1 : leaf;
    }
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
  Hanzi* hanzis = new (std::nothrow) Hanzi[records]();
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
      char* text = new (std::nothrow) char[len + 1];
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
  FreeIndex();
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

namespace {

// Codes the direct index may span: all of Unicode, and at most 128 KiB of
// block entries.
constexpr int64_t kMaxIndexSpan = int64_t{1} << 21;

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

}  // namespace

bool Chinese2PinyinManager::BuildIndex() {
  FreeIndex();
  // The range boundaries cut the codes into intervals; each interval is
  // answered by the first section in index order that covers it.
  int32_t ranges = 0;
  int64_t lo = 0;
  int64_t hi = -1;
  for (int32_t i = 0; i < mSectionCount; ++i) {
    const Section& s = pSections[i];
    if (s.mStartCode > s.mEndCode) continue;
    lo = ranges == 0 ? s.mStartCode : std::min<int64_t>(lo, s.mStartCode);
    hi = ranges == 0 ? s.mEndCode : std::max<int64_t>(hi, s.mEndCode);
    ++ranges;
  }
  if (ranges == 0) {
    mIndexed = true;  // no code is in any range
    return true;
  }
  if (hi - lo + 1 > kMaxIndexSpan) return false;

  const int32_t bounds = 2 * ranges;
  int64_t* bound = new (std::nothrow) int64_t[bounds];
  int32_t* answer = new (std::nothrow) int32_t[bounds];
  int32_t* next = new (std::nothrow) int32_t[bounds + 1];
  bool ok = bound != nullptr && answer != nullptr && next != nullptr;
  int32_t cuts = 0;
  if (ok) {
    for (int32_t i = 0; i < mSectionCount; ++i) {
      const Section& s = pSections[i];
      if (s.mStartCode > s.mEndCode) continue;
      bound[cuts++] = s.mStartCode;
      bound[cuts++] = static_cast<int64_t>(s.mEndCode) + 1;
    }
    std::sort(bound, bound + cuts);
    cuts = static_cast<int32_t>(std::unique(bound, bound + cuts) - bound);
    // Interval j is [bound[j], bound[j + 1]); paint each once, first section first.
    for (int32_t j = 0; j <= cuts; ++j) next[j] = j;
    for (int32_t j = 0; j < cuts; ++j) answer[j] = -1;
    for (int32_t i = 0; i < mSectionCount; ++i) {
      const Section& s = pSections[i];
      if (s.mStartCode > s.mEndCode) continue;
      const int32_t first = static_cast<int32_t>(std::lower_bound(bound, bound + cuts, s.mStartCode) - bound);
      const int32_t end = static_cast<int32_t>(
          std::lower_bound(bound, bound + cuts, static_cast<int64_t>(s.mEndCode) + 1) - bound);
      for (int32_t j = NextOpen(next, first); j < end; j = NextOpen(next, j)) {
        answer[j] = i;
        next[j] = j + 1;
      }
    }
  }

  const int64_t span = hi - lo + 1;
  const int32_t blocks = static_cast<int32_t>((span + kIndexBlock - 1) / kIndexBlock);
  int32_t* entry = ok ? new (std::nothrow) int32_t[blocks] : nullptr;
  ok = ok && entry != nullptr;
  uint16_t* leaf = nullptr;
  if (ok) {
    int32_t leaves = 0;
    // Blocks inside one interval take its answer; a block that a bound cuts
    // (-2 for now) gets a leaf unless its codes all have the same answer.
    for (int32_t k = 0; k < blocks; ++k) entry[k] = -1;
    for (int32_t j = 0; j + 1 < cuts; ++j) {
      const int64_t endBlock = (bound[j + 1] - lo) / kIndexBlock;
      for (int64_t k = (bound[j] - lo + kIndexBlock - 1) / kIndexBlock; k < endBlock; ++k) entry[k] = answer[j];
    }
    for (int32_t t = 0; t < cuts; ++t) {
      const int64_t at = bound[t] - lo;
      if (at % kIndexBlock != 0 && at / kIndexBlock < blocks) entry[at / kIndexBlock] = -2;
    }
    int32_t cutBlocks = 0;
    for (int32_t k = 0; k < blocks; ++k) cutBlocks += entry[k] == -2 ? 1 : 0;
    leaf = cutBlocks > 0 ? new (std::nothrow) uint16_t[static_cast<size_t>(cutBlocks) * kIndexBlock] : nullptr;
    ok = cutBlocks == 0 || leaf != nullptr;
    for (int32_t k = 0; ok && k < blocks; ++k) {
      if (entry[k] != -2) continue;
      // Fill the block's codes interval by interval; keep the leaf only
      // when the answers differ.
      uint16_t* codes = leaf + static_cast<size_t>(leaves) * kIndexBlock;
      const int64_t from = lo + static_cast<int64_t>(k) * kIndexBlock;
      int32_t t = static_cast<int32_t>(std::upper_bound(bound, bound + cuts, from) - bound) - 1;
      bool same = true;
      for (int32_t c = 0; c < kIndexBlock; ++t) {
        const int32_t end = t + 1 < cuts ? static_cast<int32_t>(std::min<int64_t>(kIndexBlock, bound[t + 1] - from))
                                         : kIndexBlock;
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
  }
  delete[] bound;
  delete[] answer;
  delete[] next;
  if (!ok) {
    delete[] entry;
    delete[] leaf;
    return false;
  }
  mIndexFirst = static_cast<int32_t>(lo);
  mIndexBlocks = blocks;
  pIndexBlocks = entry;
  pIndexLeaves = leaf;
  mIndexed = true;
  return true;
}

void Chinese2PinyinManager::FreeIndex() {
  delete[] pIndexBlocks;
  delete[] pIndexLeaves;
  pIndexBlocks = nullptr;
  pIndexLeaves = nullptr;
  mIndexBlocks = 0;
  mIndexed = false;
}
