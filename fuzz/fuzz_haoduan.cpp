// Segment search with its two follow-up lookups: haoduan, card-type and
// city tables as regions of one file the fuzzer writes, the number text and
// the registration keys chosen by it too.
#include <unistd.h>

#include <cstring>
#include <vector>

#include "Digits.h"
#include "FuzzSupport.h"
#include "PhoneNumTool.h"
#include "Registry.h"

namespace {

void CheckText(const char* text) {
  if (text == nullptr) return;
  FUZZ_CHECK(std::strchr(text, '\r') == nullptr && std::strchr(text, '\n') == nullptr);
}

// Segment numbers of the region's whole records; bytes past the file are zero.
std::vector<int> Segments(const uint8_t* file, size_t size, Region r) {
  std::vector<int> segs;
  if (r.length <= 0) return segs;
  for (int64_t i = 0; i + 5 <= r.length; i += 5) {
    unsigned char rec[2];
    for (int j = 0; j < 2; ++j) {
      const int64_t at = static_cast<int64_t>(r.offset) + i + j;
      rec[j] = at >= 0 && static_cast<uint64_t>(at) < size ? file[at] : 0;
    }
    segs.push_back(PhoneNumTool::GetNum4(rec));
  }
  return segs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  char number[16];
  const uint8_t numberLen = in.Byte() % sizeof(number);
  for (uint8_t i = 0; i < numberLen; ++i) number[i] = static_cast<char>(in.Byte());
  number[numberLen] = '\0';
  const uint8_t flags = in.Byte();
  const int32_t keys[2] = {in.Int32(), (flags & 0x10) ? 0 : in.Int32()};
  RawRegion raw[4];  // two haoduan tables, card type, city
  for (RawRegion& r : raw) r = TakeRegion(in);
  const uint8_t* file = in.Rest();
  const size_t fileSize = in.RestSize();
  Region regions[4];
  for (int i = 0; i < 4; ++i) regions[i] = PickRegion(raw[i], fileSize);

  const int fd = MemFile(file, fileSize);
  if (fd < 0) return 0;
  int handed[4];
  int handedCount = 0;
  auto hand = [&](int kind, Region r, int32_t key) {
    const int dupFd = dup(fd);
    handed[handedCount++] = dupFd;
    InitFileHandler(kind, dupFd, r.offset, r.length, key);
  };
  const int tables = (flags & 1) ? 2 : 1;
  for (int t = 0; t < tables; ++t) hand(kHaoduanTable, regions[t], keys[t]);
  if (!(flags & 2)) hand(kCardtypeTable, regions[2], 0);
  if (!(flags & 4)) hand(kCityTable, regions[3], 0);

  // The key asked for: one of the registered ones, or another.
  const int32_t key = (flags & 8) ? keys[(flags >> 5) & 1] : keys[0] ^ 0x5A5A;
  const HaoduanFile* table = FindHaoduanFile(key);
  if (table != nullptr) {
    // The head when it carries the key, else the newest with it.
    const int expected = keys[0] == key ? 0 : 1;
    FUZZ_CHECK(table->mKey == key && table->mOffset == regions[expected].offset &&
               table->mLen == regions[expected].length);
    char* cardType = nullptr;
    char* city = nullptr;
    const int found = PhoneNumTool::SearchMobileEx(number, &cardType, &city, table->pFile, table->mOffset,
                                                   table->mLen, pCardtypeFile, CardtypeFileOffset,
                                                   CardtypeFileLen, pCityFile, CityFileOffset, CityFileLen);
    FUZZ_CHECK(found == 1 || (cardType == nullptr && city == nullptr));
    CheckText(cardType);
    CheckText(city);
    delete[] cardType;
    delete[] city;

    // Only a whole record can be found; in a strictly ascending table the
    // bisection finds every segment it holds.
    char prefix[4];
    char digits[5];
    PhoneNumTool::GetHaoduan(number, prefix, digits);
    const int32_t value = ParseLeadingInt(digits);
    const std::vector<int> segs = Segments(file, fileSize, regions[expected]);
    bool present = false;
    bool ascending = true;
    for (size_t i = 0; i < segs.size(); ++i) {
      present = present || segs[i] == value;
      ascending = ascending && (i == 0 || segs[i - 1] < segs[i]);
    }
    if (found == 1) FUZZ_CHECK(present);
    const bool readable = regions[expected].offset >= 0 && static_cast<size_t>(regions[expected].offset) < fileSize;
    if (ascending && present && readable) FUZZ_CHECK(found == 1);
  }

  Release();
  FUZZ_CHECK(pInitHaoduanFileList == nullptr);
  for (int i = 0; i < handedCount; ++i) FUZZ_CHECK(handed[i] < 0 || !IsOpen(handed[i]));
  close(fd);
  return 0;
}
