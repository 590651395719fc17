#ifndef PINYIN_HANGUL_H_
#define PINYIN_HANGUL_H_

#include <cstdint>

// Threads: a constant table and a pure function; any thread at any time.

// Compatibility Jamo of the leading consonant with Unicode index i, the
// letter whose compatibility decomposition is U+1100 + i.
extern const int32_t CHOSEONG_SOUND[19];

// The initial consonant of a precomposed Hangul syllable (U+AC00..U+D7A3)
// as its compatibility letter; -1 for every other code.
int32_t GetHanyulInitial(int32_t code);

#endif  // PINYIN_HANGUL_H_
