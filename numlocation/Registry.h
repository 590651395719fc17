#ifndef NUMLOCATION_REGISTRY_H_
#define NUMLOCATION_REGISTRY_H_

#include <cstdint>
#include <cstdio>

// One registered haoduan (number-segment) table.
struct HaoduanFile {
  int32_t mKey;
  FILE* pFile;  // never null
  int32_t mOffset;
  int32_t mLen;
};

struct HaoduanFileNode {
  HaoduanFile* pHaoduanFile;
  HaoduanFileNode* pNext;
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

// The registered tables: library-wide, shared by the bridge and the tests.
extern FILE* pAreaFile;
extern int32_t AreaFileOffset;
extern int32_t AreaFileLen;
extern FILE* pCardtypeFile;
extern int32_t CardtypeFileOffset;
extern int32_t CardtypeFileLen;
extern FILE* pCityFile;
extern int32_t CityFileOffset;
extern int32_t CityFileLen;
extern HaoduanFileNode* pInitHaoduanFileList;

// Registers one table and takes `fd` over whatever the answer: on 0 the
// registry owns it, on 100 it has been closed.
int InitFileHandler(int kind, int fd, int32_t offset, int32_t length, int32_t key);

// The haoduan table under `key`: the head if it carries the key, else the
// newest such table; null when none does.
HaoduanFile* FindHaoduanFile(int32_t key);

// Closes every registered stream, drops every haoduan table and releases
// the scratch buffer. Tables may be registered again afterwards.
void Release();

#endif  // NUMLOCATION_REGISTRY_H_
