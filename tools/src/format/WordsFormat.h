#ifndef TOOLS_FORMAT_WORDSFORMAT_H_
#define TOOLS_FORMAT_WORDSFORMAT_H_

#include <cstddef>
#include <cstdint>

// Layout of the word table (manifest kind "words"): words of two characters
// or more with a reading per character, which the kit reads in Java
// (its WordTable decodes this same layout; the shared case table
// java/test/resources/tables/words.tsv holds both to it). Integers are little-endian; texts are UTF-8 (not modified).
//
//   header, 12 bytes:
//     0  u32  version, 1
//     4  u32  syllable count S, 0..65535
//     8  u32  word count N
//   S syllables: u8 length 1..255, then that many bytes: a tone-marked
//     syllable (NFC), no byte below 0x21
//   N words, sorted by their bytes, each once: u8 length 1..255, then that
//     many bytes: the word, 2 to 16 code points, none below U+0021, the
//     first not # (a source line could not hold it); then
//     per code point a u16 index into the syllables
//
// The region ends right after the last word. A layout version above kVersion
// is a newer tool's: readers skip the table.
// Integers are read and written with common/Coding.h.
// Threads: constants only; any thread at any time.
namespace wordsformat {

constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 12;
constexpr size_t kVersionAt = 0;
constexpr size_t kSyllableCountAt = 4;
constexpr size_t kWordCountAt = 8;
constexpr uint32_t kMaxSyllables = 65535;
constexpr size_t kMaxTextBytes = 255;  // of a syllable or a word: its u8 length
constexpr size_t kIndexSize = 2;
constexpr int kMinWordLength = 2;      // code points
// The longest word, in code points: every name call tries the words at each
// character, so a longer one would cost every text that meets its first
// character. No place name or label comes near it.
constexpr int kMaxWordLength = 16;
// The largest region the kit reads (it refuses a longer one); too large for a
// case, java/test/resources/tables/limits.tsv holds both sides to it.
constexpr int64_t kMaxRegionBytes = 4 << 20;

}  // namespace wordsformat

#endif  // TOOLS_FORMAT_WORDSFORMAT_H_
