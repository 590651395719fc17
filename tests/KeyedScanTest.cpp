// The keyed scan skips records many bytes at a time, with SIMD on x86-64
// and 64-bit words elsewhere, so each machine runs its own variant. Both are
// held here against the fuzz oracle's plain byte-by-byte scan, over random
// regions dense in CR, LF, zero and key bytes.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhoneNumTool.h"
#include "Reference.h"
#include "TestFiles.h"

namespace {

// The plain byte-by-byte scan of the fuzz oracle over the same bytes of
// the file; "<null>" when it finds nothing.
std::string ReferenceScan(const ByteString& file, int32_t offset, int32_t length, const unsigned char* key,
                          int32_t keySize) {
  const ref::RegionBytes region(reinterpret_cast<const uint8_t*>(file.data()), file.size(), offset, length,
                                ref::kKeyedPad);
  std::string text;
  return ref::ScanKeyed(region, key, keySize, &text) ? text : "<null>";
}

std::string Take(char* text) {
  std::string s = text != nullptr ? std::string(text) : "<null>";
  delete[] text;
  return s;
}

struct Case {
  ByteString region;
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
  ByteString file;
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
                ReferenceScan(file, offset, c.length, key, 2))
          << "case " << i << ", 2-byte key " << int{key[0]} << "," << int{key[1]};
      int32_t code = static_cast<int32_t>(static_cast<uint32_t>(key[0]) | (static_cast<uint32_t>(key[1]) << 8) |
                                          (static_cast<uint32_t>(key[2]) << 16) |
                                          (static_cast<uint32_t>(key[3]) << 24));
      EXPECT_EQ(Take(PhoneNumTool::GetCityByAreaCode(code, stream.get(), offset, c.length)),
                ReferenceScan(file, offset, c.length, key, 4))
          << "case " << i << ", area code " << code;
    }
  }
}
