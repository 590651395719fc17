// The pinyin dictionary manager: lookups once every section is loaded, the
// header and index read of Instance/Init, and the loading of every section.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Chinese2PinyinManager.h"
#include "PinyinManagerView.h"
#include "Workload.h"

namespace {

int DictFd() {
  static int fd = -1;
  if (fd < 0) {
    fd = open(BenchWorkload().dict.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::perror("dictionary");
      std::abort();
    }
  }
  return fd;
}

// A manager on a fresh stream, as InitLib makes it.
Chinese2PinyinManager* NewManager() {
  const TableRegion& d = BenchWorkload().dict;
  FILE* stream = fdopen(dup(DictFd()), "rb");
  if (stream == nullptr) std::abort();
  return Chinese2PinyinManager::Instance(stream, static_cast<int32_t>(d.offset), static_cast<int32_t>(d.length));
}

void LoadEverySection(Chinese2PinyinManager* m) {
  const Section* sections = PinyinManagerView::Sections(*m);
  for (int32_t i = 0; sections != nullptr && i < PinyinManagerView::SectionCount(*m); ++i) {
    benchmark::DoNotOptimize(m->GetPinyin(sections[i].mStartCode));
  }
}

void BM_GetPinyin(benchmark::State& state) {
  Chinese2PinyinManager* m = NewManager();
  if (!m->Accepted()) {
    state.SkipWithError("dictionary rejected");
    m->Release();
    return;
  }
  LoadEverySection(m);
  // Characters with readings only (a workload over the default data draws
  // codes from the section ranges).
  std::vector<int32_t> codes;
  for (int32_t c : BenchWorkload().pinyin) {
    const PinyinNode* n = m->GetPinyin(c);
    if (n != nullptr && n->pStr != nullptr) codes.push_back(c);
  }
  if (codes.empty()) {
    state.SkipWithError("no character with readings");
    m->Release();
    return;
  }
  size_t i = 0;
  size_t found = 0;
  for (auto _ : state) {
    const PinyinNode* head = m->GetPinyin(codes[i]);
    i = i + 1 == codes.size() ? 0 : i + 1;
    benchmark::DoNotOptimize(head);
    found += head != nullptr;
  }
  m->Release();
  if (static_cast<benchmark::IterationCount>(found) != state.iterations()) state.SkipWithError("a code was not found");
}
BENCHMARK(BM_GetPinyin);

using Clock = std::chrono::steady_clock;

// Instance (and so Init: header and section index) on a new stream.
void BM_InstanceInit(benchmark::State& state) {
  const TableRegion& d = BenchWorkload().dict;
  for (auto _ : state) {
    FILE* stream = fdopen(dup(DictFd()), "rb");
    auto start = Clock::now();
    Chinese2PinyinManager* m =
        Chinese2PinyinManager::Instance(stream, static_cast<int32_t>(d.offset), static_cast<int32_t>(d.length));
    auto end = Clock::now();
    benchmark::DoNotOptimize(m);
    m->Release();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_InstanceInit)->UseManualTime();

// Every section read and parsed once, by the first lookup into each.
void BM_LoadEverySection(benchmark::State& state) {
  int64_t sections = 0;
  for (auto _ : state) {
    Chinese2PinyinManager* m = NewManager();
    auto start = Clock::now();
    LoadEverySection(m);
    auto end = Clock::now();
    sections = PinyinManagerView::SectionCount(*m);
    m->Release();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["sections"] = static_cast<double>(sections);
}
BENCHMARK(BM_LoadEverySection)->UseManualTime();

}  // namespace
