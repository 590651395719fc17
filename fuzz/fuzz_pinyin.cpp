// The dictionary manager on a dictionary the fuzzer writes, at an offset and
// with a region length it chooses: header, index, lazy loading of every
// section, and lookups of the codes in and around every section's range,
// each held against a plain reading of the same bytes.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "Chinese2PinyinManager.h"
#include "PinyinManagerView.h"
#include "FuzzSupport.h"
#include "Mutf8.h"
#include "Reference.h"

namespace {

// Walks a reading list the way the bridge does.
void CheckReadings(const PinyinNode* head) {
  int count = 0;
  for (const PinyinNode* n = head; n != nullptr; n = n->pNext) {
    FUZZ_CHECK(++count <= 255);
    if (n->pStr == nullptr) {
      FUZZ_CHECK(n == head && n->pNext == nullptr);  // only a character without readings
      continue;
    }
    FUZZ_CHECK(std::strlen(n->pStr) <= 255);
    if (!IsModifiedUtf8(n->pStr)) {
      char* repaired = ToModifiedUtf8(n->pStr);
      FUZZ_CHECK(repaired != nullptr && IsModifiedUtf8(repaired));
      delete[] repaired;
    }
  }
}

void Lookup(Chinese2PinyinManager* manager, ref::Dictionary& dict, int64_t code) {
  if (code < INT32_MIN || code > INT32_MAX) return;
  const PinyinNode* head = manager->GetPinyin(static_cast<int32_t>(code));
  CheckReadings(head);
  // A loaded section is never loaded again: the same list comes back.
  FUZZ_CHECK(manager->GetPinyin(static_cast<int32_t>(code)) == head);
  std::vector<ref::Reading> expected;
  const bool found = dict.Lookup(static_cast<int32_t>(code), &expected);
  FUZZ_CHECK(found == (head != nullptr));
  std::vector<ref::Reading> actual;
  for (const PinyinNode* n = head; n != nullptr; n = n->pNext) {
    actual.push_back(ref::Reading{n->pStr == nullptr, n->pStr != nullptr ? n->pStr : ""});
  }
  if (found) FUZZ_CHECK(actual == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  const RawRegion raw = TakeRegion(in);
  const int32_t extraCode = in.Int32();
  const uint8_t* file = in.Rest();
  const size_t fileSize = in.RestSize();
  Region r = PickRegion(raw, fileSize);
  // The manager cuts section reads to the stream's size, so the region
  // length may be anything the Java side could pass.
  if (raw.sel & 0x20) r.length = raw.length;

  const int fd = MemFile(file, fileSize);
  if (fd < 0) return 0;
  const int dupFd = dup(fd);
  FILE* stream = fdopen(dupFd, "rb");
  FUZZ_CHECK(stream != nullptr);

  Chinese2PinyinManager* manager = Chinese2PinyinManager::Instance(stream, r.offset, r.length);
  FUZZ_CHECK(manager != nullptr && manager == Chinese2PinyinManager::sInstance);
  ref::Dictionary dict(file, fileSize, r.offset, r.length);
  FUZZ_CHECK(manager->Accepted() == dict.Accepted());

  // A second Instance keeps the first dictionary and leaves its stream alone.
  const int otherFd = dup(fd);
  FILE* other = fdopen(otherFd, "rb");
  FUZZ_CHECK(other != nullptr);
  FUZZ_CHECK(Chinese2PinyinManager::Instance(other, 0, static_cast<int32_t>(fileSize)) == manager);
  fclose(other);

  if (manager->Accepted()) {
    const int32_t count = PinyinManagerView::SectionCount(*manager);
    const Section* sections = PinyinManagerView::Sections(*manager);
    FUZZ_CHECK(count >= 1 && count <= 9999);
    // Each distinct range once: index entries that were not read all look
    // alike, and every lookup scans the whole index.
    std::set<std::pair<int32_t, int32_t>> ranges;
    for (int32_t i = 0; i < count; ++i) {
      const Section& s = sections[i];
      const int64_t start = s.mStartCode;
      const int64_t end = s.mEndCode;
      if (ranges.insert({s.mStartCode, s.mEndCode}).second) {
        for (int64_t code : {start - 1, start, start + 1, start + (end - start) / 2, end - 1, end, end + 1}) {
          Lookup(manager, dict, code);
        }
      }
      // Every loaded section keeps no more records than its count allows.
      FUZZ_CHECK(s.pHanzis == nullptr || (s.mLoadedCount >= 0 && s.mLoadedCount <= (s.mHanziCount > 0 ? s.mHanziCount : 0)));
    }
  } else {
    FUZZ_CHECK(manager->GetPinyin(extraCode) == nullptr);
  }
  Lookup(manager, dict, extraCode);
  // The loaded sections' bytes together stay within the region.
  FUZZ_CHECK(PinyinManagerView::LoadedBytes(*manager) <= (r.length > 0 ? r.length : 0));

  manager->Release();
  FUZZ_CHECK(Chinese2PinyinManager::sInstance == nullptr);
  FUZZ_CHECK(!IsOpen(dupFd));
  close(fd);
  return 0;
}
