// Segment search with its two follow-up lookups: haoduan, card-type and
// city tables as regions of one file the fuzzer writes, the number text and
// the registration keys chosen by it too; every answer held against a
// plain bisection and scan of the same bytes.
#include <string>

#include "FuzzSupport.h"
#include "Reference.h"
#include "Registry.h"
#include "RegistryView.h"

namespace {

// A looked-up text against the plain scan, for a table that may be missing.
void CheckText(const char* text, const registryview::Slot& table, const TableFile& file, const uint8_t* key) {
  std::string expected;
  const bool found =
      table.pFile != nullptr && table.mLen >= 0 &&
      ref::ScanKeyed(ref::RegionBytes(file.bytes(), file.size(), table.mOffset, table.mLen, ref::kKeyedPad), key,
                     ref::kShortKeySize, &expected);
  FUZZ_CHECK(found == (text != nullptr));
  if (text != nullptr) FUZZ_CHECK(expected == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  const NumberText numberText = TakeNumber(in);
  const char* number = numberText.text;
  const uint8_t flags = in.Byte();
  const int32_t keys[2] = {in.Int32(), (flags & 0x10) ? 0 : in.Int32()};
  Region regions[4];  // two haoduan tables, card type, city
  TableFile file(in, regions);
  if (!file.ok()) return 0;
  auto hand = [&](int kind, Region r, int32_t key) { InitFileHandler(kind, file.Hand(), r.offset, r.length, key); };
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
    const int found = SearchMobileByKey(key, number, &cardType, &city);
    FUZZ_CHECK(found == 1 || (cardType == nullptr && city == nullptr));

    // The same search done plainly: bisection over the whole records, then
    // both keyed scans with the keys of the record found.
    const ref::RegionBytes hao(file.bytes(), file.size(), table->mOffset, table->mLen, ref::kHaoduanPad);
    const int64_t p = table->mLen >= 0 ? ref::FindSegment(hao, ref::SegmentValue(number)) : -1;
    FUZZ_CHECK(found == (p >= 0 ? 1 : 0));
    if (p >= 0) {
      uint8_t cityKey[2];
      uint8_t cardKey[2];
      ref::RecordKeys(hao, p, cityKey, cardKey);
      CheckText(cardType, registryview::SingleTable(kCardtypeTable), file, cardKey);
      CheckText(city, registryview::SingleTable(kCityTable), file, cityKey);
    }
    delete[] cardType;
    delete[] city;
  }

  Release();
  FUZZ_CHECK(registryview::HaoduanAt(0) == nullptr);
  FUZZ_CHECK(file.AllHandedClosed());  // by refusal or by Release
  return 0;
}
