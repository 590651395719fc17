#include "Registry.h"

#include <unistd.h>

#include <new>

#include "PhoneNumTool.h"
#include "RegistryView.h"
#include "Scoped.h"

namespace {

struct HaoduanFileNode {
  HaoduanFile* pHaoduanFile;
  HaoduanFileNode* pNext;
};

// The registered tables, private to this module: callers get lookups and,
// for tests, RegistryView.h.
FILE* pAreaFile = nullptr;
int32_t AreaFileOffset = 0;
int32_t AreaFileLen = 0;
FILE* pCardtypeFile = nullptr;
int32_t CardtypeFileOffset = 0;
int32_t CardtypeFileLen = 0;
FILE* pCityFile = nullptr;
int32_t CityFileOffset = 0;
int32_t CityFileLen = 0;
HaoduanFileNode* pInitHaoduanFileList = nullptr;

int Refuse(int fd) {
  // Nothing else refers to a refused descriptor; close it so it cannot leak.
  if (fd >= 0) close(fd);
  return kRefused;
}

// Lookups read the descriptor itself (ReadAt), so a stream buffer would
// never be used: unbuffered, none is allocated.
FILE* OpenStream(int fd) {
  if (fd < 0) return nullptr;
  FILE* stream = fdopen(fd, "rb");
  // Should it fail, the stream merely stays buffered.
  if (stream != nullptr) (void)setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

int RegisterSingle(FILE** slot, int32_t* slotOffset, int32_t* slotLen, int fd, int32_t offset,
                   int32_t length) {
  if (*slot != nullptr) return Refuse(fd);
  *slotOffset = offset;
  *slotLen = length;
  *slot = OpenStream(fd);
  return *slot != nullptr ? kRegistered : Refuse(fd);
}

int RegisterHaoduan(int fd, int32_t offset, int32_t length, int32_t key) {
  ScopedFile stream(OpenStream(fd));
  if (stream.get() == nullptr) return Refuse(fd);
  // cppcheck 2.10 misreads new (std::nothrow) T{...} as an unused allocation.
  // cppcheck-suppress [unreadVariable, unusedAllocatedMemory]
  HaoduanFile* file = new (std::nothrow) HaoduanFile{key, stream.get(), offset, length};
  HaoduanFileNode* node = file != nullptr ? new (std::nothrow) HaoduanFileNode{file, nullptr} : nullptr;
  if (node == nullptr) {
    delete file;
    return kRefused;  // the stream closes fd
  }
  (void)stream.release();  // the table owns it now
  // The first table stays the head; later ones go directly behind it.
  if (pInitHaoduanFileList == nullptr) {
    pInitHaoduanFileList = node;
  } else {
    node->pNext = pInitHaoduanFileList->pNext;
    pInitHaoduanFileList->pNext = node;
  }
  return kRegistered;
}

void CloseSlot(FILE** slot) {
  if (*slot != nullptr) (void)fclose(*slot);
  *slot = nullptr;
}

}  // namespace

int InitFileHandler(int kind, int fd, int32_t offset, int32_t length, int32_t key) {
  switch (kind) {
    case kAreaTable:
      return RegisterSingle(&pAreaFile, &AreaFileOffset, &AreaFileLen, fd, offset, length);
    case kCardtypeTable:
      return RegisterSingle(&pCardtypeFile, &CardtypeFileOffset, &CardtypeFileLen, fd, offset, length);
    case kCityTable:
      return RegisterSingle(&pCityFile, &CityFileOffset, &CityFileLen, fd, offset, length);
    case kHaoduanTable:
      return RegisterHaoduan(fd, offset, length, key);
    default:
      return Refuse(fd);
  }
}

const HaoduanFile* FindHaoduanFile(int32_t key) {
  for (const HaoduanFileNode* node = pInitHaoduanFileList; node != nullptr; node = node->pNext) {
    if (node->pHaoduanFile->mKey == key) return node->pHaoduanFile;
  }
  return nullptr;
}

char* SearchAreaCode(const char* number) {
  return PhoneNumTool::SearchPhone(number, pAreaFile, AreaFileOffset, AreaFileLen);
}

int SearchMobileByKey(int32_t key, const char* number, char** cardType, char** city) {
  const HaoduanFile* table = FindHaoduanFile(key);
  if (table == nullptr) return kNoHaoduanTable;
  if (number == nullptr) return 0;
  return PhoneNumTool::SearchMobileEx(number, cardType, city, table->pFile, table->mOffset, table->mLen,
                                      pCardtypeFile, CardtypeFileOffset, CardtypeFileLen, pCityFile,
                                      CityFileOffset, CityFileLen);
}

void Release() {
  CloseSlot(&pAreaFile);
  CloseSlot(&pCardtypeFile);
  CloseSlot(&pCityFile);
  HaoduanFileNode* node = pInitHaoduanFileList;
  while (node != nullptr) {
    HaoduanFileNode* next = node->pNext;
    (void)fclose(node->pHaoduanFile->pFile);
    delete node->pHaoduanFile;
    delete node;
    node = next;
  }
  pInitHaoduanFileList = nullptr;
  PhoneNumTool::Release();
}

namespace registryview {

Slot SingleTable(int kind) {
  switch (kind) {
    case kAreaTable: return {pAreaFile, AreaFileOffset, AreaFileLen};
    case kCardtypeTable: return {pCardtypeFile, CardtypeFileOffset, CardtypeFileLen};
    case kCityTable: return {pCityFile, CityFileOffset, CityFileLen};
    default: return {nullptr, 0, 0};
  }
}

const HaoduanFile* HaoduanAt(int32_t index) {
  const HaoduanFileNode* node = pInitHaoduanFileList;
  for (int32_t i = 0; node != nullptr && i < index; ++i) node = node->pNext;
  return node != nullptr && index >= 0 ? node->pHaoduanFile : nullptr;
}

}  // namespace registryview
