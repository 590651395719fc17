#include "Hangul.h"

const int32_t CHOSEONG_SOUND[19] = {
    0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
    0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E,
};

namespace {

constexpr int64_t kSyllableBase = 0xAC00;
constexpr int64_t kSyllableCount = 11172;  // 19 initials x 588
constexpr int64_t kPerInitial = 588;       // 21 vowels x 28 finals

}  // namespace

int32_t GetHanyulInitial(int32_t code) {
  // 64-bit so that codes near INT32_MIN cannot overflow.
  int64_t index = static_cast<int64_t>(code) - kSyllableBase;
  if (index < 0 || index >= kSyllableCount) return -1;
  return CHOSEONG_SOUND[index / kPerInitial];
}
