#ifndef COMMON_MUTF8_H_
#define COMMON_MUTF8_H_

#include <cstddef>

// What JNI's NewStringUTF accepts is modified UTF-8: UTF-8 without NUL bytes
// (U+0000 is C0 80) whose supplementary characters are surrogate pairs of
// 3-byte sequences. Texts from data files are checked against it before
// they reach the VM.
enum class Mutf8Kind {
  kValid,     // a well-formed modified UTF-8 sequence
  kFourByte,  // a well-formed 4-byte UTF-8 sequence: needs re-encoding
  kInvalid,   // the first byte starts no well-formed sequence
};

// Classifies the sequence at p, of which `avail` bytes may be read, and
// stores its length in *len (1 for kInvalid).
Mutf8Kind ClassifyMutf8(const unsigned char* p, size_t avail, size_t* len);

// True when the NUL-terminated text is valid modified UTF-8 as it stands.
bool IsModifiedUtf8(const char* text);

// The text repaired: valid sequences unchanged, a 4-byte sequence as its
// surrogate pair, every other malformed byte as U+FFFD. A new[] array owned
// by the caller, or null when no memory could be had.
char* ToModifiedUtf8(const char* text);

#endif  // COMMON_MUTF8_H_
