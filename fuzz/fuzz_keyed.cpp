// Keyed text tables (area, card type, city) registered from a file whose
// bytes, regions and keys the fuzzer chooses, looked up through the same
// registry globals the bridge uses, each answer held against a plain
// byte-by-byte scan of the same region.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Coding.h"
#include "FuzzSupport.h"
#include "PhoneNumTool.h"
#include "Reference.h"
#include "Registry.h"

namespace {

// The lookup's text against the plain scan over the same region.
void CheckLookup(char* text, FILE* stream, const unsigned char* key, int keySize, const uint8_t* file, size_t size,
                 int32_t offset, int32_t length) {
  std::string expected;
  const bool found = stream != nullptr && length >= 0 &&
                     ref::ScanKeyed(ref::RegionBytes(file, size, offset, length, ref::kKeyedPad), key, keySize, &expected);
  FUZZ_CHECK(found == (text != nullptr));
  if (text != nullptr) FUZZ_CHECK(expected == text);
  delete[] text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  const int32_t areaCode = in.Int32();
  const unsigned char cardKey[2] = {in.Byte(), in.Byte()};
  const unsigned char cityKey[2] = {in.Byte(), in.Byte()};
  char number[16];
  const uint8_t numberLen = in.Byte() % sizeof(number);
  for (uint8_t i = 0; i < numberLen; ++i) number[i] = static_cast<char>(in.Byte());
  number[numberLen] = '\0';
  const uint8_t flags = in.Byte();
  RawRegion raw[3];
  for (RawRegion& r : raw) r = TakeRegion(in);

  const uint8_t* file = in.Rest();
  const size_t fileSize = in.RestSize();
  Region regions[3];
  for (int i = 0; i < 3; ++i) regions[i] = PickRegion(raw[i], fileSize);
  const int fd = MemFile(file, fileSize);
  if (fd < 0) return 0;

  // Every descriptor handed over must be closed by refusal or by Release.
  int handed[6];
  int handedCount = 0;
  for (int kind = kAreaTable; kind <= kCityTable; ++kind) {
    if (flags & (1 << kind)) continue;  // leave this table unregistered
    const int times = (flags & (8 << kind)) ? 2 : 1;  // a second one is refused
    for (int t = 0; t < times; ++t) {
      const int dupFd = dup(fd);
      handed[handedCount++] = dupFd;
      const int result = InitFileHandler(kind, dupFd, regions[kind].offset, regions[kind].length, 0);
      FUZZ_CHECK(result == (t == 0 && dupFd >= 0 ? kRegistered : kRefused));
    }
  }

  unsigned char areaKey[4];
  EncodeFixed32LE(areaKey, areaCode);
  CheckLookup(PhoneNumTool::GetCityByAreaCode(areaCode, pAreaFile, AreaFileOffset, AreaFileLen), pAreaFile, areaKey,
              4, file, fileSize, AreaFileOffset, AreaFileLen);
  // The number text as atoi reads it, saturated to 32 bits.
  const long parsed = std::strtol(number, nullptr, 10);
  unsigned char phoneKey[4];
  EncodeFixed32LE(phoneKey, parsed > INT32_MAX ? INT32_MAX : parsed < INT32_MIN ? INT32_MIN : static_cast<int32_t>(parsed));
  CheckLookup(PhoneNumTool::SearchPhone(number, pAreaFile, AreaFileOffset, AreaFileLen), pAreaFile, phoneKey, 4, file,
              fileSize, AreaFileOffset, AreaFileLen);
  CheckLookup(PhoneNumTool::GetCardType(cardKey, pCardtypeFile, CardtypeFileOffset, CardtypeFileLen), pCardtypeFile,
              cardKey, 2, file, fileSize, CardtypeFileOffset, CardtypeFileLen);
  CheckLookup(PhoneNumTool::GetCity(cityKey, pCityFile, CityFileOffset, CityFileLen), pCityFile, cityKey, 2, file,
              fileSize, CityFileOffset, CityFileLen);
  // Again after the others, with mBuff holding their bytes.
  CheckLookup(PhoneNumTool::GetCityByAreaCode(areaCode, pAreaFile, AreaFileOffset, AreaFileLen), pAreaFile, areaKey,
              4, file, fileSize, AreaFileOffset, AreaFileLen);

  Release();
  FUZZ_CHECK(pAreaFile == nullptr && pCardtypeFile == nullptr && pCityFile == nullptr);
  for (int i = 0; i < handedCount; ++i) FUZZ_CHECK(handed[i] < 0 || !IsOpen(handed[i]));
  close(fd);
  return 0;
}
