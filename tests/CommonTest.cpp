/*
 * Pins down the edge behaviour of the helpers that the dictionary code builds on: buffer growth,
 * integer parsing, text repair and coding, and positioned reads. The tests share no state; they
 * make their own buffer, file or stream, so they can run in any order. Within a test the order of
 * calls often matters, because a later check depends on the buffer size or file position left by
 * an earlier step. Table-driven tests stream the row's input or offset into the failure message,
 * which identifies the row.
 */
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Digits.h"
#include "MemBuff.h"
#include "Mutf8.h"
#include "ReadAt.h"
#include "TestFiles.h"

// Growth is tested from both sides of the boundary: 100 bytes yields 1024, a request for exactly
// 1024 returns the same pointer, and 1025 grows to 1025 rather than to a multiple.
TEST(MemBuffTest, FirstAllocationTakesAtLeastInitSizeAndGrowsExactly) {
  MemBuff b;
  EXPECT_EQ(b.pBuff, nullptr);
  unsigned char* first = b.GetBuff(100);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(b.mSize, 1024);
  EXPECT_EQ(b.GetBuff(1024), first);
  // Filling all 1024 bytes, not just the 100 first asked for, lets the check of the last byte
  // cover the whole block.
  std::memset(first, 'x', 1024);
  EXPECT_EQ(b.GetBuff(10), first);
  EXPECT_EQ(first[1023], 'x');  // contents survive a request that fits
  ASSERT_NE(b.GetBuff(1025), nullptr);
  EXPECT_EQ(b.mSize, 1025);  // exact size, no headroom
  EXPECT_EQ(b.mInitSize, 1024);
}

// Release drops the block but keeps the raised mInitSize, so the request for 10 bytes afterwards
// allocates 10240 again.
TEST(MemBuffTest, LargeFirstRequestRaisesInitSizeForLaterFirstAllocations) {
  MemBuff b;
  b.GetBuff(10240);
  EXPECT_EQ(b.mSize, 10240);
  EXPECT_EQ(b.mInitSize, 10240);
  b.Release();
  EXPECT_EQ(b.pBuff, nullptr);
  EXPECT_EQ(b.mSize, 0);
  b.GetBuff(10);
  EXPECT_EQ(b.mSize, 10240);
}

// While a block is held, mInitSize is ignored: growing to 1025 gives 1025, not 51200. Once nothing
// is held it acts as a minimum, so 1 byte gives 51200 while 60000 stays 60000.
TEST(MemBuffTest, InitSizeTakesEffectOnlyAfterRelease) {
  MemBuff b;
  b.GetBuff(1);
  b.mInitSize = 51200;
  b.GetBuff(1025);
  EXPECT_EQ(b.mSize, 1025);
  b.Release();
  b.GetBuff(1);
  EXPECT_EQ(b.mSize, 51200);
  b.Release();
  b.GetBuff(60000);
  EXPECT_EQ(b.mSize, 60000);
}

// Release must be harmless on an empty buffer. A request for 0 still allocates the initial 1024,
// and a negative one hands back the held block unchanged.
TEST(MemBuffTest, NonPositiveSizesAndRepeatedRelease) {
  MemBuff b;
  b.Release();
  b.Release();
  EXPECT_EQ(b.mSize, 0);
  ASSERT_NE(b.GetBuff(0), nullptr);
  EXPECT_EQ(b.mSize, 1024);
  unsigned char* held = b.pBuff;
  EXPECT_EQ(b.GetBuff(-5), held);
  EXPECT_EQ(b.mSize, 1024);
}

// Digits are read as decimal, so "010" is 10 and not octal 8. A sign counts only directly before a
// digit, hence 0 for "- 5", and values out of range clamp to the nearer int32 limit instead of
// wrapping.
TEST(ParseLeadingIntTest, FollowsAtoiSyntaxAndSaturates) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"010", 10},
      {"10", 10},
      {" \t\n10x", 10},
      {"+7", 7},
      {"-123", -123},
      {"1a23", 1},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << '"' << c.text << '"';
}

// Repair works byte by byte: E4 B8 before 'a' becomes two U+FFFD, and the 'a' survives. A valid
// 4-byte sequence is respelled as a surrogate pair: U+20000 less 0x10000 leaves 0x10000, whose
// upper ten bits give D840 and lower ten DC00.
TEST(Mutf8Test, ValidTextPassesAndMalformedBytesAreRepaired) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc", "abc"},
      {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},                                  // U+4E2D
      {"\xC0\x80", "\xC0\x80"},                                          // U+0000 as modified UTF-8 spells it
      {"\xED\xA1\x80\xED\xB0\x80", "\xED\xA1\x80\xED\xB0\x80"},          // surrogate pair
      {"\xF0\xA0\x80\x80", "\xED\xA1\x80\xED\xB0\x80"},                  // U+20000 from 4-byte UTF-8
      {"a\xF0\x9F\x98\x80z", "a\xED\xA0\xBD\xED\xB8\x80z"},              // U+1F600
      {"\x80", "\xEF\xBF\xBD"},                                          // stray continuation
      {"\xFF", "\xEF\xBF\xBD"},
      {"\xE4\xB8" "a", "\xEF\xBF\xBD\xEF\xBF\xBD" "a"},                  // truncated sequence
      {"\xC1\x81", "\xEF\xBF\xBD\xEF\xBF\xBD"},                          // overlong
      {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
      {"\xF0\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},          // 4-byte lead cut short
  };
  for (const Case& c : cases) {
    // Text counts as valid exactly when repair would leave it unchanged.
    EXPECT_EQ(IsModifiedUtf8(c.in), std::strcmp(c.in, c.out) == 0) << c.in;
    char* repaired = ToModifiedUtf8(c.in);
    ASSERT_NE(repaired, nullptr);
    EXPECT_EQ(std::string(repaired), std::string(c.out));
    EXPECT_TRUE(IsModifiedUtf8(repaired));
    // The result is a new array owned by the caller, even when the input needed no repair.
    delete[] repaired;
  }
}

// The decoders differ on C0 80 and on surrogates. For ED A1 80 ED B0 80, DecodeSequence takes 3
// bytes as D840, DecodeUtf8 refuses, and DecodeModifiedUtf8 joins the pair into 6 bytes for
// U+20000.
TEST(Mutf8Test, DecodersReadEachEncodingsSequences) {
  // Length and value per decoder: DecodeSequence, DecodeUtf8, DecodeModifiedUtf8
  // (0 for a malformed sequence).
  struct Read {
    size_t len;
    uint32_t value;
  };
  struct Case {
    const char* bytes;
    // Given explicitly because the row holding a zero byte would measure as empty with strlen.
    size_t size;
    Read sequence, utf8, mutf8;
  } cases[] = {
      {"a", 1, {1, 'a'}, {1, 'a'}, {1, 'a'}},
      {"\0", 1, {1, 0}, {1, 0}, {1, 0}},
      {"\xC0\x80", 2, {2, 0}, {0, 0}, {2, 0}},
      {"\xC3\xA9", 2, {2, 0xE9}, {2, 0xE9}, {2, 0xE9}},
      {"\xE4\xB8\xAD", 3, {3, 0x4E2D}, {3, 0x4E2D}, {3, 0x4E2D}},
      {"\xED\xA1\x80\xED\xB0\x80", 6, {3, 0xD840}, {0, 0}, {6, 0x20000}},
      {"\xED\xA1\x80" "a", 4, {3, 0xD840}, {0, 0}, {3, 0xD840}},     // lone high surrogate
      {"\xED\xB0\x80", 3, {3, 0xDC00}, {0, 0}, {3, 0xDC00}},         // lone low surrogate
      {"\xED\xA1\x80\xED\xA1\x80", 6, {3, 0xD840}, {0, 0}, {3, 0xD840}},  // two highs
      {"\xF0\xA0\x80\x80", 4, {4, 0x20000}, {4, 0x20000}, {4, 0x20000}},
      {"\xF4\x8F\xBF\xBF", 4, {4, 0x10FFFF}, {4, 0x10FFFF}, {4, 0x10FFFF}},
      {"\xF4\x90\x80\x80", 4, {0, 0}, {0, 0}, {0, 0}},               // above U+10FFFF
      {"\xC1\xBF", 2, {0, 0}, {0, 0}, {0, 0}},                       // overlong
      {"\xE0\x9F\xBF", 3, {0, 0}, {0, 0}, {0, 0}},                   // overlong
      {"\xF0\x8F\xBF\xBF", 4, {0, 0}, {0, 0}, {0, 0}},               // overlong
      {"\xE4\xB8", 2, {0, 0}, {0, 0}, {0, 0}},                       // cut short
      {"\xE4\xB8" "a", 3, {0, 0}, {0, 0}, {0, 0}},                   // bad continuation
      {"\x80", 1, {0, 0}, {0, 0}, {0, 0}},
      {"\xF8\x88\x80\x80\x80", 5, {0, 0}, {0, 0}, {0, 0}},
  };
  using Decoder = size_t (*)(const unsigned char*, size_t, uint32_t*);
  for (const Case& c : cases) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.bytes);
    const std::pair<Decoder, Read> reads[] = {
        {DecodeSequence, c.sequence}, {DecodeUtf8, c.utf8}, {DecodeModifiedUtf8, c.mutf8}};
    for (const auto& [decode, want] : reads) {
      uint32_t value = 0;
      EXPECT_EQ(decode(p, c.size, &value), want.len) << testing::PrintToString(std::string(c.bytes, c.size));
      // The value is compared only after a successful decode; nothing is required of it on
      // failure.
      if (want.len != 0) {
        EXPECT_EQ(value, want.value) << testing::PrintToString(std::string(c.bytes, c.size));
      }
    }
  }
}

TEST(Mutf8Test, EveryCodePointEncodesAndDecodesBack) {
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    unsigned char b[kMaxModifiedUtf8];
    uint32_t back = 0;
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    const size_t n = EncodeUtf8(cp, b);
    // EncodeUtf8 still writes bytes for a surrogate, and it is DecodeUtf8 that refuses them.
    ASSERT_EQ(DecodeUtf8(b, n, &back), surrogate ? 0 : n) << cp;
    if (!surrogate) {
      ASSERT_EQ(back, cp);
    }
    const size_t m = EncodeModifiedUtf8(cp, b);
    // Zero takes two bytes, codes below 0x10000 take as many as in UTF-8, and higher ones take two
    // 3-byte surrogates.
    ASSERT_EQ(m, cp == 0 ? 2 : cp < 0x10000 ? n : 6) << cp;
    ASSERT_EQ(DecodeModifiedUtf8(b, m, &back), m) << cp;
    ASSERT_EQ(back, cp);
    // Without zero bytes, the encoded text can be held in a null-terminated string.
    for (size_t i = 0; i < m; ++i) {
      ASSERT_NE(b[i], 0) << cp;
    }
  }
}

TEST(ReadAtTest, ReadsAtTheOffsetWithoutUsingOrMovingTheFilePosition) {
  TempFile f("0123456789");
  const int fd = f.OpenFd();
  // The stream gets a duplicate, so fclose leaves fd open for the final close; both share one file
  // position, which makes movement visible through fd.
  FILE* s = fdopen(dup(fd), "rb");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(lseek(fd, 7, SEEK_SET), 7);  // the app's position, shared with the duplicate
  struct Case {
    int64_t offset;
    int32_t length;
    std::string bytes;
  } cases[] = {
      {2, 3, "234"}, {8, 5, "89"}, {10, 1, ""}, {-1, 3, ""}, {0, 0, ""}, {INT64_MAX, 1, ""},
  };
  for (const Case& c : cases) {
    unsigned char buf[16] = {};
    const int32_t got = ReadAt(s, c.offset, buf, c.length);
    // Zero and negative results both count as nothing read. Five bytes from offset 8 of the
    // ten-byte file give the short result "89".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(got > 0 ? got : 0)), c.bytes)
        << c.offset;
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 7) << c.offset;
  }
  std::fclose(s);
  close(fd);
}

TEST(ReadAtTest, StreamsWithoutADescriptorAreReadThroughTheStream) {
  char bytes[] = "abcdef";
  // The size 6 leaves out the terminator, so a read of 8 from offset 4 can return only "ef".
  FILE* s = fmemopen(bytes, 6, "rb");
  ASSERT_NE(s, nullptr);
  ASSERT_LT(fileno(s), 0);
  unsigned char buf[8] = {};
  EXPECT_EQ(ReadAt(s, 4, buf, 8), 2);
  EXPECT_EQ(std::memcmp(buf, "ef", 2), 0);
  // Rewinding makes the next check meaningful: at the end of the stream a read would return 0
  // anyway, whereas from the start a mistaken read would return 2.
  ASSERT_EQ(fseek(s, 0, SEEK_SET), 0);
  EXPECT_EQ(ReadAt(s, -1, buf, 2), 0);  // a negative offset reads nothing, not from the current position
  std::fclose(s);
}
