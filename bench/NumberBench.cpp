// Number location side by side: the floor (the reads the design mandates and
// nothing else), our lookups, and the peer's offline geocoder, on the same
// files and the same numbers.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include "Registry.h"
#include "Workload.h"

namespace {

// Raw descriptors for the floor, one per data file.
int RawFd(const std::string& file) {
  // One descriptor per path is cached for the life of the process, so callers borrow it and must
  // not close it. Tables kept in the same file share one descriptor and therefore one file
  // position.
  static std::map<std::string, int> fds;
  auto it = fds.find(file);
  if (it != fds.end()) return it->second;
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(file.c_str());
    std::abort();
  }
  fds[file] = fd;
  return fd;
}

// A table region resolved to an open descriptor before timing starts, so the measured loops do no
// path lookup. The descriptor belongs to RawFd's cache.
struct RawRegion {
  int fd;
  off_t offset;
  size_t length;
};

RawRegion Raw(const TableRegion& t) {
  return RawRegion{RawFd(t.file), static_cast<off_t>(t.offset), static_cast<size_t>(t.length)};
}

// One seek and one read of the region, as every lookup must do.
inline ssize_t SeekRead(const RawRegion& r, unsigned char* buf) {
  // The position is shared by every region of the same file and moves with each read, so the seek
  // can't be dropped. The buffer must hold at least r.length bytes.
  if (lseek(r.fd, r.offset, SEEK_SET) < 0) return -1;
  return read(r.fd, buf, r.length);
}

// Registers the workload's tables once, as the bridge would (a duplicated
// descriptor per table).
void RegisterOnce() {
  static bool done = false;
  if (done) return;
  const Workload& w = BenchWorkload();
  for (const TableRegion& t : w.tables) {
    // A dup gives the table its own descriptor number but still shares the open file, and so the
    // file position, with the cached descriptor.
    int fd = dup(RawFd(t.file));
    if (InitFileHandler(t.kind, fd, static_cast<int32_t>(t.offset), static_cast<int32_t>(t.length), t.key) != 0) {
      std::fprintf(stderr, "bench: registration refused (kind %d key %d)\n", t.kind, t.key);
      std::abort();
    }
  }
  done = true;
}

// The number points into a string of the static workload, which stays unchanged after loading, so
// the pointer holds for the whole run.
struct MobileCase {
  const char* number;
  int32_t key;
  RawRegion haoduan;
};

const std::vector<MobileCase>& MobileCases() {
  static std::vector<MobileCase> cases;
  if (!cases.empty()) return cases;
  // Registration has to come before the FindHaoduanFile check below, which decides what enters the
  // list.
  RegisterOnce();
  const Workload& w = BenchWorkload();
  for (const MobileQuery& q : w.mobile) {
    const TableRegion* t = w.FindHaoduan(q.key);
    // A query is kept only when its key has both a region in the workload and a registered file,
    // so the floor and our lookups run over the same cases.
    if (t == nullptr || FindHaoduanFile(q.key) == nullptr) continue;
    cases.push_back(MobileCase{q.number.c_str(), q.key, Raw(*t)});
  }
  return cases;
}

std::vector<unsigned char>& FloorBuffer() {
  static std::vector<unsigned char> buf;
  if (buf.empty()) {
    size_t most = 0;
    for (const TableRegion& t : BenchWorkload().tables) most = std::max(most, static_cast<size_t>(t.length));
    // The buffer fits the largest region, so the floors can reuse it for every table. The extra 16
    // bytes keep it non-empty even if all lengths are zero.
    buf.resize(most + 16);
  }
  return buf;
}

void BM_MobileFloor(benchmark::State& state) {
  const std::vector<MobileCase>& cases = MobileCases();
  const Workload& w = BenchWorkload();
  // These results are dereferenced unchecked because ReadWorkload refuses a workload that lacks
  // kind 0, 1 or 2.
  const RawRegion city = Raw(*w.Find(2));
  const RawRegion cardtype = Raw(*w.Find(1));
  unsigned char* buf = FloorBuffer().data();
  size_t i = 0;
  for (auto _ : state) {
    const MobileCase& c = cases[i];
    // Wrapping by comparison avoids a division in the timed loop; with three cases the index runs
    // 0, 1, 2, 0.
    i = i + 1 == cases.size() ? 0 : i + 1;
    benchmark::DoNotOptimize(SeekRead(c.haoduan, buf));
    benchmark::DoNotOptimize(SeekRead(city, buf));
    benchmark::DoNotOptimize(SeekRead(cardtype, buf));
    // The bytes read are not used, so this makes the compiler treat the buffer as observed.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MobileFloor);

void BM_MobileOurs(benchmark::State& state) {
  const std::vector<MobileCase>& cases = MobileCases();
  size_t i = 0;
  size_t found = 0;
  for (auto _ : state) {
    const MobileCase& c = cases[i];
    i = i + 1 == cases.size() ? 0 : i + 1;
    char* cardType = nullptr;
    char* city = nullptr;
    if (SearchMobileByKey(c.key, c.number, &cardType, &city) == 1) ++found;
    benchmark::DoNotOptimize(cardType);
    benchmark::DoNotOptimize(city);
    // The caller owns both texts. Freeing them inside the loop counts the release in the timing
    // and keeps memory flat; delete[] on null does nothing.
    delete[] cardType;
    delete[] city;
  }
  // One miss turns the whole run into an error, so the time of failed lookups isn't reported as a
  // result.
  if (static_cast<benchmark::IterationCount>(found) != state.iterations()) state.SkipWithError("a mobile number was not found");
}
BENCHMARK(BM_MobileOurs);

void BM_FixedFloor(benchmark::State& state) {
  // The floor for fixed numbers reads one region, against three for a mobile number. The region is
  // the same for every query, so no query list is needed.
  const RawRegion area = Raw(*BenchWorkload().Find(0));
  unsigned char* buf = FloorBuffer().data();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SeekRead(area, buf));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FixedFloor);

void BM_FixedOurs(benchmark::State& state) {
  RegisterOnce();
  const std::vector<FixedQuery>& q = BenchWorkload().fixed;
  size_t i = 0;
  size_t found = 0;
  for (auto _ : state) {
    const char* text = q[i].areaText.c_str();
    i = i + 1 == q.size() ? 0 : i + 1;
    char* location = SearchAreaCode(text);
    benchmark::DoNotOptimize(location);
    found += location != nullptr;
    delete[] location;
  }
  if (static_cast<benchmark::IterationCount>(found) != state.iterations()) state.SkipWithError("an area code was not found");
}
BENCHMARK(BM_FixedOurs);

// The peer: describe an already parsed number, and parse + describe the text.
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
using i18n::phonenumbers::PhoneNumberUtil;

// The geocoder is built on the first call and kept until the process ends, with no destructor run
// at exit.
PhoneNumberOfflineGeocoder& Geocoder() {
  static PhoneNumberOfflineGeocoder* g = new PhoneNumberOfflineGeocoder();
  return *g;
}

const icu::Locale& Chinese() {
  static const icu::Locale zh("zh", "CN");
  return zh;
}

std::vector<std::string> PeerTexts(bool mobile) {
  std::vector<std::string> texts;
  const Workload& w = BenchWorkload();
  if (mobile) {
    for (const MobileQuery& q : w.mobile) texts.push_back(q.number);
  } else {
    // Areas with 7-digit subscriber numbers: the peer takes only the valid form.
    PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    for (const FixedQuery& q : w.fixed) {
      PhoneNumber n;
      std::string text = q.fullNumber;
      if (util->Parse(text, "CN", &n) != PhoneNumberUtil::NO_PARSING_ERROR || !util->IsValidNumber(n)) {
        // Subscriber parts are drawn with eight digits, so dropping the last leaves seven: area
        // 0311 with 60123456 becomes 0311 with 6012345. The shortened text is added without a
        // second check.
        text.pop_back();
      }
      texts.push_back(text);
    }
  }
  return texts;
}

void PeerDescribe(benchmark::State& state, bool mobile) {
  PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
  std::vector<PhoneNumber> numbers;
  for (const std::string& t : PeerTexts(mobile)) {
    PhoneNumber n;
    // Parsing happens before the timed loop, so only the description is measured. Texts that fail
    // to parse are left out, which can make this list shorter than PeerTexts.
    if (util->Parse(t, "CN", &n) == PhoneNumberUtil::NO_PARSING_ERROR) numbers.push_back(n);
  }
  size_t i = 0;
  size_t described = 0;
  for (auto _ : state) {
    std::string d = Geocoder().GetDescriptionForNumber(numbers[i], Chinese());
    i = i + 1 == numbers.size() ? 0 : i + 1;
    described += !d.empty();
    benchmark::DoNotOptimize(d.data());
  }
  // The share of iterations that gave a non-empty text, from 0 to 1: 900 out of 1000 gives 0.9.
  // Unlike our benchmarks, a miss lowers this figure and doesn't fail the run.
  state.counters["described"] = static_cast<double>(described) / static_cast<double>(state.iterations());
}

void PeerParseDescribe(benchmark::State& state, bool mobile) {
  PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
  const std::vector<std::string> texts = PeerTexts(mobile);
  size_t i = 0;
  size_t described = 0;
  for (auto _ : state) {
    // A new message for each pass keeps fields of the previous number out of this one, and its
    // construction is part of the measured cost.
    PhoneNumber n;
    util->Parse(texts[i], "CN", &n);
    std::string d = Geocoder().GetDescriptionForNumber(n, Chinese());
    i = i + 1 == texts.size() ? 0 : i + 1;
    described += !d.empty();
    benchmark::DoNotOptimize(d.data());
  }
  state.counters["described"] = static_cast<double>(described) / static_cast<double>(state.iterations());
}

// BENCHMARK registers a function that takes only the state, so these wrappers fix the mobile flag.
void BM_MobilePeerDescribe(benchmark::State& state) { PeerDescribe(state, true); }
void BM_MobilePeerParseDescribe(benchmark::State& state) { PeerParseDescribe(state, true); }
void BM_FixedPeerDescribe(benchmark::State& state) { PeerDescribe(state, false); }
void BM_FixedPeerParseDescribe(benchmark::State& state) { PeerParseDescribe(state, false); }
BENCHMARK(BM_MobilePeerDescribe);
BENCHMARK(BM_MobilePeerParseDescribe);
BENCHMARK(BM_FixedPeerDescribe);
BENCHMARK(BM_FixedPeerParseDescribe);

}  // namespace
