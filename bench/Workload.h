#ifndef BENCH_WORKLOAD_H_
#define BENCH_WORKLOAD_H_

// The benchmark workload: table regions and a dictionary region inside data
// files, plus the numbers and codes to look up. Described by a manifest
// (one item per line) that the native benchmarks and the Java harness read
// alike, so both measure the same files and the same queries.
//
//   table <kind> <key> <file> <offset> <length>   kind 0 area, 1 card type, 2 city, 3 haoduan
//   dict <file> <offset> <length>                  pinyin dictionary
//   mobile <number> <key>                          a mobile lookup (key picks the haoduan table)
//   fixed <area code text> <full number>           a fixed-line lookup; the full number is the peer's input
//   pinyin <code>                                  a character with readings
//   source <text>                                  where the data came from

#include <cstdint>
#include <string>
#include <vector>

struct TableRegion {
  int kind = 0;
  int32_t key = 0;
  std::string file;
  int64_t offset = 0;
  int64_t length = 0;
};

struct MobileQuery {
  std::string number;
  int32_t key = 0;
};

struct FixedQuery {
  std::string areaText;    // what the app passes: the area code as text
  std::string fullNumber;  // the whole number as a user would type it
};

struct Workload {
  std::string dir;
  std::string source;
  std::vector<TableRegion> tables;
  TableRegion dict;  // kind unused
  std::vector<MobileQuery> mobile;
  std::vector<FixedQuery> fixed;
  std::vector<int32_t> pinyin;

  const TableRegion* Find(int kind) const;
  const TableRegion* FindHaoduan(int32_t key) const;
};

// Writes a synthetic workload into dir (which must exist): all tables as
// regions of one asset file at non-zero offsets, a pinyin dictionary of
// about 28000 characters in several sections, and the manifest. False on
// any I/O failure.
bool WriteSyntheticWorkload(const std::string& dir);

// Writes a workload over a bundle of the data tools (an asset holding every
// table, described by its manifest: kind<TAB>key<TAB>offset<TAB>length per
// line): the manifest in dir refers to the bundle in place, and the queries
// are drawn from the tables themselves (segments of each haoduan table, the
// area table's codes, the dictionary's characters with readings).
bool WriteBundleWorkload(const std::string& bundle, const std::string& bundleManifest, const std::string& dir);

// Reads dir/manifest.txt. False when it is missing or malformed.
bool ReadWorkload(const std::string& dir, Workload* out);

// The workload the benchmarks use: the directory named by CONTACT_BENCH_WORKLOAD
// when set, else a synthetic one written once into a temporary directory.
// Aborts with a message when neither can be had.
const Workload& BenchWorkload();

#endif  // BENCH_WORKLOAD_H_
