/*
 * Checks the initial consonant lookup at the edges of the Hangul syllables; codes outside 0xAC00
 * to 0xD7A3 expect -1.
 */
#include <climits>

#include <gtest/gtest.h>

#include "Hangul.h"

TEST(HangulTest, InitialConsonantAtTheBlockEdges) {
  // 0xAE4C is 0xAC00 + 588, where the second initial begins.
  struct Case {
    int32_t code;
    int32_t initial;
  } cases[] = {
      {0xAC00, 0x3131}, {0xAE4B, 0x3131}, {0xAE4C, 0x3132}, {0xB098, 0x3134}, {0xD7A3, 0x314E},
      {0xABFF, -1},     {0xD7A4, -1},     {-1, -1},         {0x3131, -1},     {INT32_MIN, -1}, {INT32_MAX, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(GetHanyulInitial(c.code), c.initial) << std::hex << c.code;
}
