// Keyed text tables (area, card type, city) registered from a file whose
// bytes, regions and keys the fuzzer chooses, looked up through the same
// registry globals the bridge uses.
#include <unistd.h>

#include <cstring>

#include "FuzzSupport.h"
#include "PhoneNumTool.h"
#include "Registry.h"

namespace {

// A returned text never holds a line end and never outgrows its region.
void CheckText(const char* text, int32_t length) {
  if (text == nullptr) return;
  const size_t len = std::strlen(text);
  FUZZ_CHECK(length >= 0 && len <= static_cast<size_t>(length));
  FUZZ_CHECK(std::strchr(text, '\r') == nullptr && std::strchr(text, '\n') == nullptr);
}

// When the region starts with the key inside the file, the first record
// matches: its text is the bytes behind the key up to a line end, a zero
// byte, the region's end or the file's end.
void CheckFirstRecord(const char* text, const unsigned char* key, int32_t keySize, const uint8_t* file,
                      size_t size, Region r) {
  if (r.offset < 0 || r.length < keySize || static_cast<size_t>(r.offset) + keySize > size) return;
  if (std::memcmp(file + r.offset, key, static_cast<size_t>(keySize)) != 0) return;
  FUZZ_CHECK(text != nullptr);
  size_t end = static_cast<size_t>(r.offset) + static_cast<size_t>(r.length);
  if (end > size) end = size;
  size_t e = static_cast<size_t>(r.offset) + keySize;
  const size_t t = e;
  while (e < end && file[e] != '\r' && file[e] != '\n' && file[e] != 0) ++e;
  FUZZ_CHECK(std::strlen(text) == e - t && std::memcmp(text, file + t, e - t) == 0);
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

  char* area = PhoneNumTool::GetCityByAreaCode(areaCode, pAreaFile, AreaFileOffset, AreaFileLen);
  CheckText(area, AreaFileLen);
  unsigned char areaKey[4];
  for (int i = 0; i < 4; ++i) areaKey[i] = static_cast<unsigned char>(static_cast<uint32_t>(areaCode) >> (8 * i));
  if (pAreaFile != nullptr) CheckFirstRecord(area, areaKey, 4, file, fileSize, regions[kAreaTable]);
  delete[] area;

  char* phone = PhoneNumTool::SearchPhone(number, pAreaFile, AreaFileOffset, AreaFileLen);
  CheckText(phone, AreaFileLen);
  delete[] phone;

  char* card = PhoneNumTool::GetCardType(cardKey, pCardtypeFile, CardtypeFileOffset, CardtypeFileLen);
  CheckText(card, CardtypeFileLen);
  if (pCardtypeFile != nullptr) CheckFirstRecord(card, cardKey, 2, file, fileSize, regions[kCardtypeTable]);
  delete[] card;

  char* city = PhoneNumTool::GetCity(cityKey, pCityFile, CityFileOffset, CityFileLen);
  CheckText(city, CityFileLen);
  if (pCityFile != nullptr) CheckFirstRecord(city, cityKey, 2, file, fileSize, regions[kCityTable]);
  delete[] city;

  Release();
  FUZZ_CHECK(pAreaFile == nullptr && pCardtypeFile == nullptr && pCityFile == nullptr);
  for (int i = 0; i < handedCount; ++i) FUZZ_CHECK(handed[i] < 0 || !IsOpen(handed[i]));
  close(fd);
  return 0;
}
