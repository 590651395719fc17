#ifndef NUMLOCATION_REGISTRY_H_
#define NUMLOCATION_REGISTRY_H_

#include <cstdint>
#include <cstdio>

// The registered tables of the number-location library, and the two
// lookups every caller makes on them. The tables themselves are private to
// Registry.cpp; RegistryView.h lets tests and checks read them.
// Threads: no locks; calls here and into PhoneNumTool must not overlap, from whichever thread.

// One registered haoduan (number-segment) table.
struct HaoduanFile {
  int32_t mKey;
  FILE* pFile;  // never null
  int32_t mOffset;
  int32_t mLen;
};

// Table kinds of InitFileHandler.
enum TableKind : int {
  kAreaTable = 0,
  kCardtypeTable = 1,
  kCityTable = 2,
  kHaoduanTable = 3,
};

// Result codes of InitFileHandler.
constexpr int kRegistered = 0;
constexpr int kRefused = 100;

// Registers one table and takes `fd` over whatever the answer: on 0 the
// registry owns it, on 100 it has been closed.
int InitFileHandler(int kind, int fd, int32_t offset, int32_t length, int32_t key);

// The haoduan table under `key`: the head if it carries the key, else the
// newest such table; null when none does. Valid until Release().
const HaoduanFile* FindHaoduanFile(int32_t key);

// The area table's text for a number text such as "010"
// (PhoneNumTool::SearchPhone on the registered area table): a new[] text,
// or null when the number is null or not found, or no area table is
// registered.
char* SearchAreaCode(const char* number);

// SearchMobileByKey's answer when no haoduan table carries the key.
constexpr int kNoHaoduanTable = -1;

// Finds the haoduan table under `key` and searches `number` in it with the
// registered card-type and city tables (PhoneNumTool::SearchMobileEx):
// 1 found (either text may still be null), 0 not found or `number` null,
// kNoHaoduanTable; on anything but 1 nothing is stored.
int SearchMobileByKey(int32_t key, const char* number, char** cardType, char** city);

// Closes every registered stream, drops every haoduan table and releases
// the scratch buffer. Tables may be registered again afterwards.
void Release();

#endif  // NUMLOCATION_REGISTRY_H_
