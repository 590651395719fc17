/*
 * Keeps pBuff and mSize in step, so a failed allocation leaves null and capacity zero.
 */
#include "MemBuff.h"

#include <cstddef>
#include <new>

unsigned char* MemBuff::GetBuff(int32_t size) {
  if (pBuff == nullptr) {
    // The raised minimum survives Release: after a first request of 5000, a later one of 10 gets
    // 5000.
    if (size > mInitSize) mInitSize = size;
    // A non-positive mInitSize still yields a (zero-sized) block.
    int32_t want = mInitSize > 0 ? mInitSize : 0;
    pBuff = new (std::nothrow) unsigned char[static_cast<size_t>(want)];
    mSize = pBuff != nullptr ? want : 0;
    return pBuff;
  }
  if (mSize >= size) return pBuff;
  delete[] pBuff;
  pBuff = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
  mSize = pBuff != nullptr ? size : 0;
  return pBuff;
}

void MemBuff::Release() {
  delete[] pBuff;
  pBuff = nullptr;
  mSize = 0;
}
