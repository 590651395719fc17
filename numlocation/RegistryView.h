#ifndef NUMLOCATION_REGISTRYVIEW_H_
#define NUMLOCATION_REGISTRYVIEW_H_

#include <cstdint>
#include <cstdio>

#include "Registry.h"

// What the registry holds, read-only, for tests and fuzz checks; the
// library itself goes through Registry.h only.
// Threads: as Registry.h. What it hands out holds until the registry next changes.
namespace registryview {

// A single-table slot: pFile null while nothing is registered, and then
// mOffset and mLen are left over from an earlier registration.
struct Slot {
  FILE* pFile;
  int32_t mOffset;
  int32_t mLen;
};

// The slot of kAreaTable, kCardtypeTable or kCityTable; an empty slot for
// any other kind.
Slot SingleTable(int kind);

// The haoduan table at `index` in list order (the head at 0); null past
// the end.
const HaoduanFile* HaoduanAt(int32_t index);

}  // namespace registryview

#endif  // NUMLOCATION_REGISTRYVIEW_H_
