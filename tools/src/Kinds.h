// Every table kind the tool knows, each described in one place: its name
// (manifest, bundle ITEM, --kind, file extension), where its source lies in a
// source tree, how it is built, checked and dumped, and how an app registers
// it. Adding a kind: a constant in TableKind and its row in Kinds.cpp.
#ifndef TOOLS_KINDS_H_
#define TOOLS_KINDS_H_

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Files.h"
#include "PinyinFormat.h"
#include "Report.h"

namespace cd {

// In bundle order: a bundle lays its tables out in this order (the tables of
// a keyed kind by key).
enum class TableKind { kArea, kCardtype, kCity, kHaoduan, kPinyin, kRegion, kWords, kSurnames, kVersion, kServices, kFormats, kReadings, kSimplified };

// How an app registers a table of the kind.
enum class Registration {
  kDialmark,   // Dialmark.initFileHandlerNative with the kind's code
  kGlyphtone,  // Glyphtone.InitLib
  kJava,       // read by the kit itself
};

// What a bundle's cross-checks gather from its tables: the keys the text
// tables hold and the keys the haoduan records point at.
struct CrossRefs {
  bool haveCity = false;
  bool haveCardtype = false;
  std::set<int> cityCodes;
  std::set<std::pair<int, int>> cardKeys;  // {code, flag}
  std::map<int, int64_t> cityRefs;         // city code -> records pointing at it
  std::map<std::pair<int, int>, int64_t> cardRefs;
};

// Fields in the order a row reads best; a few bytes of padding in each of
// nine rows do not matter.
struct KindInfo {  // NOLINT(clang-analyzer-optin.performance.Padding)
  TableKind kind;
  const char* name;
  // Its source under a source tree ("area.tsv"); for a keyed kind, the folder
  // that holds one KEY.tsv per table.
  const char* source;
  // Keyed: any number of tables, each under its registration key. Otherwise
  // one table, key 0.
  bool keyed;
  Registration registration;
  int dialmarkKind;  // InitFileHandler's kind; -1 unless registered with Dialmark
  // The source's line format for build --help, continuation lines indented.
  const char* sourceHelp;
  Bytes (*build)(const std::string& sourcePath, const PinyinLayout& layout);
  // Checks a region; with `refs`, also gathers what the cross-checks need.
  void (*check)(const Bytes& region, Report* report, CrossRefs* refs);
  std::string (*dump)(const Bytes& region, Report* report);
};

// Every kind, in TableKind's order: for (const KindInfo& k : AllKinds()).
struct KindRange {
  const KindInfo* first;
  const KindInfo* last;
  [[nodiscard]] const KindInfo* begin() const { return first; }
  [[nodiscard]] const KindInfo* end() const { return last; }
};
KindRange AllKinds();
const KindInfo& Describe(TableKind kind);

const char* TableKindName(TableKind kind);
bool ParseTableKind(const std::string& name, TableKind* kind);
// The registration kind of Dialmark's initFileHandlerNative (0..3), or -1
// for a kind registered otherwise.
int DialmarkKind(TableKind kind);

// The names of the kinds that `pick` selects, joined: "area, cardtype, city,
// haoduan or pinyin" for (", ", " or ").
std::string KindNames(const std::string& separator, const std::string& last, bool (*pick)(const KindInfo&) = nullptr);
// A table's source under a source tree: "area.tsv", "haoduan/138.tsv".
std::string SourcePath(TableKind kind, int32_t key);
// The same with KEY for the key: "haoduan/KEY.tsv".
std::string SourcePattern(const KindInfo& info);

Bytes BuildTable(TableKind kind, const std::string& sourcePath, const PinyinLayout& layout);
void CheckRegion(TableKind kind, const Bytes& region, Report* report, CrossRefs* refs = nullptr);
std::string DumpRegion(TableKind kind, const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_KINDS_H_
