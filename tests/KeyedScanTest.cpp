// The keyed scan skips records many bytes at a time, with SIMD on x86-64
// and 64-bit words elsewhere, so each machine runs its own variant. Both are
// held here against the plain byte-by-byte scan, over random regions dense
// in CR, LF, zero and key bytes.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhoneNumTool.h"
#include "TestFiles.h"

namespace {

// The record walk one byte at a time: key, text, then a stop where b[s] is
// CR or b[s + 1] is LF; bytes past `got` read as zero.
std::string ReferenceScan(const Bytes& region, int32_t length, const unsigned char* key, int32_t keySize) {
  const int32_t got = std::min<int32_t>(length, static_cast<int32_t>(region.size()));
  if (got <= 0) return "<null>";
  std::vector<unsigned char> b(static_cast<size_t>(length) + 8, 0);
  for (int32_t i = 0; i < got; ++i) b[i] = static_cast<unsigned char>(region[i]);
  int32_t r = 0;
  for (;;) {
    bool match = true;
    for (int32_t i = 0; i < keySize; ++i) match = match && b[r + i] == key[i];
    if (match) {
      int32_t e = r + keySize;
      while (e < length && b[e] != '\r' && b[e] != '\n' && b[e] != 0) ++e;
      return std::string(b.begin() + r + keySize, b.begin() + std::max(e, r + keySize));
    }
    int32_t s = r + keySize;
    while (s < length && s < got && b[s] != '\r' && b[s + 1] != '\n') ++s;
    if (s >= got) s = length;
    if (s >= length - 2) return "<null>";
    r = s + 2;
  }
}

std::string Take(char* text) {
  std::string s = text != nullptr ? std::string(text) : "<null>";
  delete[] text;
  return s;
}

struct Case {
  Bytes region;
  int32_t length;  // may reach past the end of the file
  size_t at;       // offset of the region in the file
};

}  // namespace

TEST(KeyedScanTest, WideSkipAgreesWithTheByteScan) {
  // mt19937's output is fixed by the standard, so every machine sees the
  // same regions; distributions are not, hence the plain modulo.
  std::mt19937 rng(20261218);
  const unsigned char alphabet[] = {'\r', '\n', 0, 'a', 0xE5, 0x01, 0x02, 0x7F};
  std::vector<Case> cases;
  Bytes file;
  for (int i = 0; i < 2000; ++i) {
    Case c;
    const size_t n = rng() % 90;
    for (size_t k = 0; k < n; ++k) c.region.push_back(static_cast<char>(alphabet[rng() % sizeof(alphabet)]));
    c.length = static_cast<int32_t>(n);
    c.at = file.size();
    file += c.region;
    cases.push_back(c);
  }
  // The last region runs past the end of the file: only a part is read.
  cases.back().length += 11;

  TempFile temp(file);
  std::unique_ptr<FILE, int (*)(FILE*)> stream(temp.OpenStream(), &std::fclose);
  ASSERT_NE(stream, nullptr);
  const unsigned char keys[][4] = {{0x01, 0x02, 0x7F, 0x00}, {'a', 0xE5, 0x01, 0x02}, {0, 0, 0, 0}, {'\r', '\n', 'a', 'a'}};
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const int32_t offset = static_cast<int32_t>(c.at);
    for (const auto& key : keys) {
      EXPECT_EQ(Take(PhoneNumTool::GetCity(key, stream.get(), offset, c.length)),
                ReferenceScan(c.region, c.length, key, 2))
          << "case " << i << ", 2-byte key " << int{key[0]} << "," << int{key[1]};
      int32_t code = static_cast<int32_t>(static_cast<uint32_t>(key[0]) | (static_cast<uint32_t>(key[1]) << 8) |
                                          (static_cast<uint32_t>(key[2]) << 16) |
                                          (static_cast<uint32_t>(key[3]) << 24));
      EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(code, stream.get(), offset, c.length)),
                ReferenceScan(c.region, c.length, key, 4))
          << "case " << i << ", area code " << code;
    }
  }
}
