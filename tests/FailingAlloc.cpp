/*
 * Replaces the nothrow operator new and new[] with versions that share one atomic countdown and
 * answer null for the call that finds it at 0.
 */
#include "FailingAlloc.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {

std::atomic<long> gCountdown{-1};  // -1: not armed
std::atomic<bool> gFailed{false};

bool FailThisOne() {
  long left = gCountdown.load();
  while (left >= 0) {
    // A failed exchange reloads left, so concurrent allocations each take their own count. Armed
    // with 2, calls see 2, 1, 0: the third fails and leaves -1, disarmed.
    if (gCountdown.compare_exchange_weak(left, left - 1)) {
      if (left != 0) return false;
      gFailed = true;
      return true;
    }
  }
  return false;
}

}  // namespace

void FailNothrowAllocation(long n) {
  // Cleared before arming, or a failure on another thread could be wiped.
  gFailed = false;
  gCountdown = n;
}

void StopFailingAllocations() { gCountdown = -1; }

bool AllocationFailed() { return gFailed; }

// The ordinary allocation underneath, so that the ordinary delete matches
// it (sanitizers check the pairing).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (FailThisOne()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (FailThisOne()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
