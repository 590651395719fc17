// The data tool's model of the dictionary reader (what `contactdata check`
// counts and `contactdata dump` prints) held against the reader itself: the
// input is a dictionary, the whole of a file. The model's answer for every
// code must be the manager's, for lookups in ascending code order.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Chinese2PinyinManager.h"
#include "FuzzSupport.h"
#include "PinyinFormat.h"
#include "PinyinManagerView.h"
#include "Report.h"

namespace {

using Answers = std::map<int32_t, std::vector<std::string>>;

// The manager's answer for `code` against the model's: the same readings in
// the same order, a lone null for a character stored without readings, and
// nothing where the model has nothing.
void Compare(Chinese2PinyinManager* manager, const Answers& model, int64_t code) {
  if (code < INT32_MIN || code > INT32_MAX) return;
  const PinyinNode* head = manager->GetPinyin(static_cast<int32_t>(code));
  auto it = model.find(static_cast<int32_t>(code));
  FUZZ_CHECK((head != nullptr) == (it != model.end()));
  if (head == nullptr) return;
  const std::vector<std::string>& want = it->second;
  if (want.empty()) {
    FUZZ_CHECK(head->pStr == nullptr && head->pNext == nullptr);
    return;
  }
  size_t i = 0;
  for (const PinyinNode* n = head; n != nullptr; n = n->pNext, ++i) {
    FUZZ_CHECK(i < want.size() && n->pStr != nullptr && want[i] == n->pStr);
  }
  FUZZ_CHECK(i == want.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  const cd::Bytes region(data, data + size);
  cd::Report report(1);  // counts only: the findings are not the point here
  std::vector<cd::PinyinEntry> presented;
  cd::CheckPinyin(region, &report, &presented);
  Answers model;
  for (cd::PinyinEntry& e : presented) {
    FUZZ_CHECK(model.emplace(e.code, std::move(e.readings)).second);
  }
  const bool rejected =
      report.Has("pinyin-short-header") || report.Has("pinyin-version") || report.Has("pinyin-section-count");

  const int fd = MemFile(data, size);
  if (fd < 0) return 0;
  FILE* stream = fdopen(dup(fd), "rb");
  FUZZ_CHECK(stream != nullptr);
  Chinese2PinyinManager* manager = Chinese2PinyinManager::Instance(stream, 0, static_cast<int32_t>(size));
  FUZZ_CHECK(manager != nullptr);
  FUZZ_CHECK(manager->Accepted() == !rejected);
  if (rejected) FUZZ_CHECK(model.empty());

  if (manager->Accepted()) {
    // Every code the model answers, and the lowest code each section can
    // answer: its first code, or the code behind an earlier section's range.
    // Asked in ascending order, every section is loaded by the lowest code it
    // answers, the order the model assumes.
    const int32_t count = PinyinManagerView::SectionCount(*manager);
    const Section* sections = PinyinManagerView::Sections(*manager);
    std::set<int64_t> codes;
    for (const auto& [code, readings] : model) codes.insert(code);
    for (int32_t i = 0; i < count; ++i) {
      const Section& s = sections[i];
      for (int64_t c : {int64_t{s.mStartCode} - 1, int64_t{s.mStartCode}, int64_t{s.mStartCode} + 1,
                        int64_t{s.mEndCode}, int64_t{s.mEndCode} + 1}) {
        codes.insert(c);
      }
    }
    for (int64_t code : codes) Compare(manager, model, code);
    // Whatever the manager parsed and answers, the model has too.
    for (int32_t i = 0; i < count; ++i) {
      const Section& s = sections[i];
      if (s.pHanzis == nullptr) continue;
      for (int32_t p = 0; p < s.mLoadedCount; ++p) {
        if (s.pHanzis[p].pPinyin != nullptr) Compare(manager, model, int64_t{s.mStartCode} + p);
      }
    }
  }
  manager->Release();
  close(fd);
  return 0;
}
