#ifndef COMMON_MEMBUFF_H_
#define COMMON_MEMBUFF_H_

#include <cstdint>

// Growable scratch block reused by every read of its owner. Growth frees
// before it allocates and never copies: callers refill what they need.
class MemBuff {
 public:
  unsigned char* pBuff = nullptr;  // held block, or null
  int32_t mSize = 0;               // capacity of pBuff
  int32_t mInitSize = 1024;        // minimum size of the next first allocation

  MemBuff() = default;
  ~MemBuff() { Release(); }
  MemBuff(const MemBuff&) = delete;
  MemBuff& operator=(const MemBuff&) = delete;

  // A block of at least `size` bytes, contents not cleared; null when the
  // memory cannot be had (the instance then holds no block).
  unsigned char* GetBuff(int32_t size);
  void Release();
};

#endif  // COMMON_MEMBUFF_H_
