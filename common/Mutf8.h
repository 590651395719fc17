#ifndef COMMON_MUTF8_H_
#define COMMON_MUTF8_H_

#include <cstddef>
#include <cstdint>

// UTF-8 and the modified UTF-8 that JNI's NewStringUTF accepts: UTF-8
// without NUL bytes (U+0000 is C0 80) whose supplementary characters are
// surrogate pairs of 3-byte sequences. The one place that knows their byte
// patterns: the libraries check and repair data-file texts with it before
// they reach the VM, the data tool wraps it. No exceptions; the only
// allocation is ToModifiedUtf8's.
// Threads: no state; any thread at any time.

// The sequence at p, of which `avail` bytes may be read: its length (1 to 4)
// with its value in *value, or 0 when the bytes start no well-formed
// sequence (bad or missing continuation bytes, overlong forms, values above
// U+10FFFF). Both encodings' sequences pass: a NUL byte, C0 80 (value 0) and
// 3-byte surrogates (values D800..DFFF).
size_t DecodeSequence(const unsigned char* p, size_t avail, uint32_t* value);

// Strict UTF-8: as DecodeSequence, but C0 80 and surrogates are malformed.
size_t DecodeUtf8(const unsigned char* p, size_t avail, uint32_t* cp);

// One character of modified UTF-8: a surrogate pair (6 bytes) as its
// supplementary code point, everything else as DecodeSequence reads it (a
// lone surrogate as its unit).
size_t DecodeModifiedUtf8(const unsigned char* p, size_t avail, uint32_t* cp);

// The UTF-8 bytes of cp (at most U+10FFFF; a surrogate unit gives its 3-byte
// form) written to out: 1 to 4.
size_t EncodeUtf8(uint32_t cp, unsigned char* out);

// The modified UTF-8 bytes of cp written to out: U+0000 as C0 80, a
// supplementary character as its surrogate pair; 1 to kMaxModifiedUtf8 bytes.
constexpr size_t kMaxModifiedUtf8 = 6;
size_t EncodeModifiedUtf8(uint32_t cp, unsigned char* out);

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

// The repair of `len` bytes into out, which has room for
// kRepairGrowth * len bytes: valid sequences unchanged, a 4-byte sequence as
// its surrogate pair, every other malformed byte (NUL included) as U+FFFD.
// Returns the number of bytes written.
constexpr size_t kRepairGrowth = 3;
size_t RepairModifiedUtf8(const unsigned char* p, size_t len, unsigned char* out);

// The NUL-terminated text repaired: a new[] array owned by the caller, or
// null when no memory could be had.
char* ToModifiedUtf8(const char* text);

// Calls use(text) with the text as the VM must get it: as it stands when it
// is valid modified UTF-8, else repaired (the repair freed afterwards).
// Returns use's result, or `none` when no memory could be had.
template <typename Use, typename Result>
Result WithModifiedUtf8(const char* text, Use use, Result none) {
  if (IsModifiedUtf8(text)) return use(static_cast<const char*>(text));
  char* repaired = ToModifiedUtf8(text);
  if (repaired == nullptr) return none;
  Result result = use(static_cast<const char*>(repaired));
  delete[] repaired;
  return result;
}

#endif  // COMMON_MUTF8_H_
