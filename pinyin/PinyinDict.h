#ifndef PINYIN_PINYINDICT_H_
#define PINYIN_PINYINDICT_H_

#include <cstdint>

// Layout of the pinyin dictionary, shared by the reader and the tools.
// Threads: constants only; any thread at any time.
namespace pinyindict {

constexpr int32_t kVersion = 1;
constexpr int32_t kHeaderSize = 12;  // version, base code, section count
constexpr int32_t kIndexEntrySize = 20;  // first word, char count, first code, last code, data offset
constexpr int32_t kSectionHeaderSize = 6;
constexpr int32_t kEntryHeadSize = 3;  // int16 code offset, uint8 reading count
constexpr int32_t kMinSections = 1;
constexpr int32_t kMaxSections = 9999;

}  // namespace pinyindict

#endif  // PINYIN_PINYINDICT_H_
