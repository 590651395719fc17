// Keyed text tables (area, card type, city) registered from a file whose
// bytes, regions and keys the fuzzer chooses, looked up in the tables the
// registry holds, each answer held against a plain byte-by-byte scan of
// the same region.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Coding.h"
#include "FuzzSupport.h"
#include "PhoneNumTool.h"
#include "Reference.h"
#include "Registry.h"
#include "RegistryView.h"

namespace {

// The lookup's text against the plain scan over the same region.
void CheckLookup(char* text, const registryview::Slot& table, const unsigned char* key, int keySize,
                 const TableFile& file) {
  std::string expected;
  const bool found =
      table.pFile != nullptr && table.mLen >= 0 &&
      ref::ScanKeyed(ref::RegionBytes(file.bytes(), file.size(), table.mOffset, table.mLen, ref::kKeyedPad), key,
                     keySize, &expected);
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
  const NumberText numberText = TakeNumber(in);
  const char* number = numberText.text;
  const uint8_t flags = in.Byte();
  Region regions[3];
  TableFile file(in, regions);
  if (!file.ok()) return 0;

  for (int kind = kAreaTable; kind <= kCityTable; ++kind) {
    if (flags & (1 << kind)) continue;  // leave this table unregistered
    const int times = (flags & (8 << kind)) ? 2 : 1;  // a second one is refused
    for (int t = 0; t < times; ++t) {
      const int dupFd = file.Hand();
      const int result = InitFileHandler(kind, dupFd, regions[kind].offset, regions[kind].length, 0);
      FUZZ_CHECK(result == (t == 0 && dupFd >= 0 ? kRegistered : kRefused));
    }
  }

  const registryview::Slot area = registryview::SingleTable(kAreaTable);
  const registryview::Slot cardtype = registryview::SingleTable(kCardtypeTable);
  const registryview::Slot city = registryview::SingleTable(kCityTable);
  unsigned char areaKey[ref::kAreaKeySize];
  EncodeFixed32LE(areaKey, areaCode);
  CheckLookup(PhoneNumTool::GetCityByAreaCode(areaCode, area.pFile, area.mOffset, area.mLen), area, areaKey,
              ref::kAreaKeySize, file);
  // The number text as atoi reads it, saturated to 32 bits.
  const long parsed = std::strtol(number, nullptr, 10);
  unsigned char phoneKey[ref::kAreaKeySize];
  EncodeFixed32LE(phoneKey, parsed > INT32_MAX ? INT32_MAX : parsed < INT32_MIN ? INT32_MIN : static_cast<int32_t>(parsed));
  CheckLookup(SearchAreaCode(number), area, phoneKey, ref::kAreaKeySize, file);
  CheckLookup(PhoneNumTool::GetCardType(cardKey, cardtype.pFile, cardtype.mOffset, cardtype.mLen), cardtype, cardKey,
              ref::kShortKeySize, file);
  CheckLookup(PhoneNumTool::GetCity(cityKey, city.pFile, city.mOffset, city.mLen), city, cityKey,
              ref::kShortKeySize, file);
  // Again after the others, with mBuff holding their bytes.
  CheckLookup(PhoneNumTool::GetCityByAreaCode(areaCode, area.pFile, area.mOffset, area.mLen), area, areaKey,
              ref::kAreaKeySize, file);

  Release();
  for (int kind = kAreaTable; kind <= kCityTable; ++kind) FUZZ_CHECK(registryview::SingleTable(kind).pFile == nullptr);
  FUZZ_CHECK(file.AllHandedClosed());  // by refusal or by Release
  return 0;
}
