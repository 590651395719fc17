/*
 * Maps each TableKind to the functions that build, check and dump it, through one constant table
 * of rows indexed by the enum's value. A caller's BuildTable, CheckRegion or DumpRegion goes to
 * Describe, which picks the row, and then through the row's function pointer to the format's own
 * code. Small wrappers in between give those functions the signatures that KindInfo asks for. The
 * checks of card types, cities and haoduan records can also fill a CrossRefs that the caller owns
 * and may pass to several checks in turn. Names and source paths are read from the same rows.
 */
#include "Kinds.h"

#include <algorithm>
#include <iterator>

#include "DataVersion.h"
#include "Formats.h"
#include "Haoduan.h"
#include "Keyed.h"
#include "Readings.h"
#include "RegionTable.h"
#include "Registry.h"
#include "Services.h"
#include "Simplified.h"
#include "Surnames.h"
#include "TableFormat.h"
#include "Words.h"

namespace cd {

namespace {

// KindInfo's build pointer passes a PinyinLayout to every kind; the wrappers drop it because their
// formats do not use one. BuildPinyin stands in its row without a wrapper, since it takes the
// layout itself.
Bytes BuildArea(const std::string& path, const PinyinLayout&) { return BuildKeyed(kAreaFormat, path); }
Bytes BuildCardtype(const std::string& path, const PinyinLayout&) { return BuildKeyed(kCardtypeFormat, path); }
Bytes BuildCity(const std::string& path, const PinyinLayout&) { return BuildKeyed(kCityFormat, path); }
Bytes BuildHaoduanTable(const std::string& path, const PinyinLayout&) { return BuildHaoduan(path); }

// Area codes take no part in the cross-checks, so the refs are ignored and no records are asked
// for.
void CheckArea(const Bytes& region, Report* report, CrossRefs*) { CheckKeyed(kAreaFormat, region, report, nullptr); }

// Without refs the records would serve nobody, so the check runs without collecting them. With
// refs, the keys are added to what the set already holds.
void CheckCardtype(const Bytes& region, Report* report, CrossRefs* refs) {
  if (refs == nullptr) return CheckKeyed(kCardtypeFormat, region, report, nullptr);
  std::vector<KeyedEntry> records;
  CheckKeyed(kCardtypeFormat, region, report, &records);
  // The two key bytes are the code and the flag, the same pair that CheckHaoduanTable counts
  // under. A repeated key collapses in the set.
  for (const KeyedEntry& r : records) refs->cardKeys.insert({r.key[0], r.key[1]});
  // Set even when the table yielded no records, so that an empty card type table can be told from
  // a bundle that has none.
  refs->haveCardtype = true;
}

void CheckCity(const Bytes& region, Report* report, CrossRefs* refs) {
  if (refs == nullptr) return CheckKeyed(kCityFormat, region, report, nullptr);
  std::vector<KeyedEntry> records;
  CheckKeyed(kCityFormat, region, report, &records);
  // The key holds the code as {code>>8, code&0xFF}: city 755 is stored as {2, 243} and goes into
  // the set as 2 * 256 + 243 = 755.
  for (const KeyedEntry& r : records) refs->cityCodes.insert(tableformat::CityCodeOfKey(r.key.data()));
  refs->haveCity = true;
}

// Gathers the other side of the cross-check: not keys that exist, but how many records point at
// each. Counts add up when the same refs are passed for several haoduan tables.
void CheckHaoduanTable(const Bytes& region, Report* report, CrossRefs* refs) {
  if (refs == nullptr) return CheckHaoduan(region, report, nullptr);
  std::vector<HaoduanRecord> records;
  CheckHaoduan(region, report, &records);
  for (const HaoduanRecord& r : records) {
    ++refs->cityRefs[r.city];
    // The stored flag is a whole byte of which only zero or non-zero matters, so it is reduced to
    // 0 or 1 to match the card type keys. Records with card 3 and flags 1 and 5 both count under
    // {3, 1}.
    ++refs->cardRefs[{r.card, r.flag != 0 ? 1 : 0}];
  }
}

void CheckPinyinTable(const Bytes& region, Report* report, CrossRefs*) { CheckPinyin(region, report, nullptr); }

Bytes BuildRegion(const std::string& path, const PinyinLayout&) { return BuildRegionTable(path); }
// Inside the unnamed namespace this name hides the four-parameter CheckRegion declared in Kinds.h,
// so the region row below takes this one.
void CheckRegion(const Bytes& region, Report* report, CrossRefs*) { CheckRegionTable(region, report, nullptr); }
Bytes BuildWordTable(const std::string& path, const PinyinLayout&) { return BuildWords(path); }
void CheckWordTable(const Bytes& region, Report* report, CrossRefs*) { CheckWords(region, report, nullptr); }
Bytes BuildSurnameTable(const std::string& path, const PinyinLayout&) { return BuildSurnames(path); }
void CheckSurnameTable(const Bytes& region, Report* report, CrossRefs*) { CheckSurnames(region, report, nullptr); }
Bytes BuildVersionTable(const std::string& path, const PinyinLayout&) { return BuildDataVersion(path); }
void CheckVersionTable(const Bytes& region, Report* report, CrossRefs*) { CheckDataVersion(region, report, nullptr); }
Bytes BuildServiceTable(const std::string& path, const PinyinLayout&) { return BuildServices(path); }
void CheckServiceTable(const Bytes& region, Report* report, CrossRefs*) { CheckServices(region, report, nullptr); }
Bytes BuildFormatTable(const std::string& path, const PinyinLayout&) { return BuildFormats(path); }
void CheckFormatTable(const Bytes& region, Report* report, CrossRefs*) { CheckFormats(region, report, nullptr, nullptr); }
Bytes BuildReadingsTable(const std::string& path, const PinyinLayout&) { return BuildReadings(path); }
void CheckReadingsTable(const Bytes& region, Report* report, CrossRefs*) { CheckReadings(region, report, nullptr); }
Bytes BuildSimplifiedTable(const std::string& path, const PinyinLayout&) { return BuildSimplified(path); }
void CheckSimplifiedTable(const Bytes& region, Report* report, CrossRefs*) { CheckSimplified(region, report, nullptr); }

std::string DumpArea(const Bytes& region, Report* report) { return DumpKeyed(kAreaFormat, region, report); }
std::string DumpCardtype(const Bytes& region, Report* report) { return DumpKeyed(kCardtypeFormat, region, report); }
std::string DumpCity(const Bytes& region, Report* report) { return DumpKeyed(kCityFormat, region, report); }

// Rows are initialized by position, so their values must follow the order of KindInfo's fields,
// and the rows themselves the order of TableKind. The number before the help text is the Dialmark
// kind; the -1 in the other rows is what makes NumberTables skip them. Haoduan is the one keyed
// row, so its source names a folder instead of a file.
constexpr KindInfo kKinds[] = {
    {TableKind::kArea, "area", "area.tsv", false, Registration::kDialmark, kAreaTable,
     "code<TAB>text            area code as an integer (10 for 010)", BuildArea, CheckArea, DumpArea},
    {TableKind::kCardtype, "cardtype", "cardtype.tsv", false, Registration::kDialmark, kCardtypeTable,
     "code<TAB>flag<TAB>text   code 0..255, flag 0 or 1", BuildCardtype, CheckCardtype, DumpCardtype},
    {TableKind::kCity, "city", "city.tsv", false, Registration::kDialmark, kCityTable,
     "citycode<TAB>text        city code 0..1023", BuildCity, CheckCity, DumpCity},
    {TableKind::kHaoduan, "haoduan", "haoduan", true, Registration::kDialmark, kHaoduanTable,
     "segment<TAB>citycode<TAB>cardcode<TAB>flag\n"
     "            segment 0000..9999 (4th to 7th digits) or a range 0000-0999",
     BuildHaoduanTable, CheckHaoduanTable, DumpHaoduan},
    {TableKind::kPinyin, "pinyin", "pinyin.tsv", false, Registration::kGlyphtone, -1,
     "U+XXXX<TAB>reading<TAB>reading...   readings most common first", BuildPinyin, CheckPinyinTable,
     DumpPinyin},
    {TableKind::kRegion, "region", "region.tsv", false, Registration::kJava, -1,
     "code<TAB>leading<TAB>region<TAB>name   country code, leading digits (- for the\n"
     "            code's main region), ISO 3166-1 alpha-2 (- for none), name (- for none)",
     BuildRegion, CheckRegion, DumpRegionTable},
    {TableKind::kWords, "words", "words.tsv", false, Registration::kJava, -1,
     "word<TAB>syllable syllable...   one tone-marked syllable per character", BuildWordTable, CheckWordTable,
     DumpWords},
    {TableKind::kSurnames, "surnames", "surnames.tsv", false, Registration::kJava, -1,
     "surname<TAB>reading[ / reading...]<TAB>reference\n"
     "            a syllable per character; names read by the first, search takes all",
     BuildSurnameTable, CheckSurnameTable, DumpSurnames},
    {TableKind::kVersion, "version", "version.txt", false, Registration::kJava, -1,
     "one line: when the data was made, and its sources with their versions", BuildVersionTable,
     CheckVersionTable, DumpDataVersion},
    {TableKind::kServices, "services", "services.tsv", false, Registration::kJava, -1,
     "number<TAB>name<TAB>reference   3 to 6 digits, the name a caller ID shows,\n"
     "            the public assignment the number rests on",
     BuildServiceTable, CheckServiceTable, DumpServices},
    {TableKind::kFormats, "formats", "formats.tsv", false, Registration::kJava, -1,
     "plan<TAB>code<TAB>trunk<TAB>pattern, then its format<TAB>code<TAB>leading<TAB>pattern<TAB>format\n"
     "            rows; area<TAB>area-code<TAB>7, 8 or 7 8 (the local lengths it uses)",
     BuildFormatTable, CheckFormatTable, DumpFormats},
    {TableKind::kReadings, "readings", "readings.tsv", false, Registration::kJava, -1,
     "U+XXXXX<TAB>reading<TAB>reading...   characters above U+FFFF (U+20000..U+3FFFF),\n"
     "            readings most common first",
     BuildReadingsTable, CheckReadingsTable, DumpReadings},
    {TableKind::kSimplified, "simplified", "simplified.tsv", false, Registration::kJava, -1,
     "traditional<TAB>simplified   one character each, the fold of names' surname and\n"
     "            word lookups (單 to 单)",
     BuildSimplifiedTable, CheckSimplifiedTable, DumpSimplified},
};

// Taken from the array itself, so the order check, the bound in Describe and AllKinds follow when
// a row is added.
constexpr size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

// Row i describes the kind whose value is i.
constexpr bool RowsInOrder() {
  for (size_t i = 0; i < kKindCount; ++i) {
    if (static_cast<size_t>(kKinds[i].kind) != i) return false;
  }
  return true;
}
// Describe indexes by the enum's value without looking at the row's kind. A row out of place would
// silently build or check a table with another kind's functions, so it stops the compilation here.
static_assert(RowsInOrder(), "kKinds lists the kinds in TableKind's order");

}  // namespace

// A half-open range over the constant array; its pointers stay valid for the whole run.
KindRange AllKinds() { return {kKinds, kKinds + kKindCount}; }

const KindInfo& Describe(TableKind kind) {
  const size_t i = static_cast<size_t>(kind);
  // The order check covers the rows that exist, so a constant added at the end of TableKind
  // without a row is caught here at run time. A negative value turns into a huge size_t and fails
  // the same test.
  if (i >= kKindCount) throw ToolError("internal: a table kind without its row");
  return kKinds[i];
}

const char* TableKindName(TableKind kind) { return Describe(kind).name; }

// The match is exact, including case. When no row has the name, *kind is left untouched.
bool ParseTableKind(const std::string& name, TableKind* kind) {
  const KindInfo* found = std::find_if(std::begin(kKinds), std::end(kKinds), [&name](const KindInfo& k) { return name == k.name; });
  if (found == std::end(kKinds)) return false;
  *kind = found->kind;
  return true;
}

int DialmarkKind(TableKind kind) { return Describe(kind).dialmarkKind; }

// An empty selection gives "" and a single name stands alone, without either separator.
std::string KindNames(const std::string& separator, const std::string& last, bool (*pick)(const KindInfo&)) {
  std::vector<const char*> names;
  for (const KindInfo& k : kKinds) {
    // A null `pick` selects every kind.
    if (pick == nullptr || pick(k)) names.push_back(k.name);
  }
  std::string s;
  for (size_t i = 0; i < names.size(); ++i) {
    // `last` goes before the final name only. Of three names, i = 1 gets `separator` and i = 2
    // gets `last`: "area, cardtype or city"; of two, i = 1 is already the final one: "area or
    // cardtype".
    if (i > 0) s += i + 1 == names.size() ? last : separator;
    s += names[i];
  }
  return s;
}

// The key matters for a keyed kind only: haoduan with 138 gives "haoduan/138.tsv", while area
// gives "area.tsv" whatever the key.
std::string SourcePath(TableKind kind, int32_t key) {
  const KindInfo& k = Describe(kind);
  return k.keyed ? std::string(k.source) + "/" + std::to_string(key) + ".tsv" : k.source;
}

std::string SourcePattern(const KindInfo& info) {
  return info.keyed ? std::string(info.source) + "/KEY.tsv" : info.source;
}

// The layout is handed on for every kind, so callers need not know which of them reads it.
Bytes BuildTable(TableKind kind, const std::string& sourcePath, const PinyinLayout& layout) {
  return Describe(kind).build(sourcePath, layout);
}

// `refs` may be null, and then the region is checked by itself. Passing one CrossRefs for all
// tables of a bundle collects both the keys and the references to them.
void CheckRegion(TableKind kind, const Bytes& region, Report* report, CrossRefs* refs) {
  Describe(kind).check(region, report, refs);
}

std::string DumpRegion(TableKind kind, const Bytes& region, Report* report) {
  return Describe(kind).dump(region, report);
}

}  // namespace cd
