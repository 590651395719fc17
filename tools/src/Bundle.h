// Tables of every kind together: kinds, the manifest, bundles (several
// tables in one asset file), source trees, and check/dump of any region.
//
// Manifest: a UTF-8 text file beside the bundle, one line per table,
//   kind<TAB>key<TAB>offset<TAB>length
// kind one of area, cardtype, city, haoduan, pinyin; key the haoduan
// registration key (0 for the other kinds); offset and length in bytes from
// the start of the bundle. Lines starting with '#' are comments.
//
// Source tree: area.tsv, cardtype.tsv, city.tsv, haoduan/KEY.tsv (KEY the
// registration key: the number's first three digits), pinyin.tsv; each
// optional.
#ifndef TOOLS_BUNDLE_H_
#define TOOLS_BUNDLE_H_

#include <string>
#include <vector>

#include "PinyinFormat.h"
#include "Report.h"
#include "Files.h"

namespace cd {

enum class TableKind { kArea, kCardtype, kCity, kHaoduan, kPinyin };

const char* TableKindName(TableKind kind);
bool ParseTableKind(const std::string& name, TableKind* kind);
// The registration kind of Dialmark's initFileHandlerNative (0..3), or -1
// for the pinyin dictionary (Glyphtone.InitLib).
int DialmarkKind(TableKind kind);

struct ManifestEntry {
  TableKind kind = TableKind::kArea;
  int32_t key = 0;
  int64_t offset = 0;
  int64_t length = 0;
  int line = 0;
};

std::string DefaultManifestPath(const std::string& bundlePath);
std::string FormatManifest(const std::vector<ManifestEntry>& entries);
std::vector<ManifestEntry> ParseManifest(const std::string& path, const std::string& content);
std::vector<ManifestEntry> ReadManifest(const std::string& path);

Bytes BuildTable(TableKind kind, const std::string& sourcePath, const PinyinLayout& layout);
void CheckRegion(TableKind kind, const Bytes& region, Report* report);
std::string DumpRegion(TableKind kind, const Bytes& region, Report* report);

struct BundleItem {
  TableKind kind = TableKind::kArea;
  int32_t key = 0;
  Bytes data;
};

// Lays the items out back to back (area, card type, city, haoduan by key,
// pinyin) and writes the bundle and its manifest, each atomically.
std::vector<ManifestEntry> WriteBundle(std::vector<BundleItem> items, const std::string& bundlePath,
                                       const std::string& manifestPath);
// Builds every table of a source tree.
std::vector<BundleItem> BuildSourceTree(const std::string& dir, const PinyinLayout& layout);
// Writes the source tree of a bundle into `dir`; returns the number of
// errors that check finds in its tables (the dump is written all the same).
int DumpBundle(const std::string& bundlePath, const std::vector<ManifestEntry>& manifest, const std::string& dir);

struct CheckOptions {
  size_t limit = 100;  // findings shown per severity and region; 0: all
  bool quiet = false;  // only the summary lines
};

// Checks every table of a bundle, the manifest itself, and the tables
// against one another. Prints findings; returns the number of errors and
// adds the warnings to *warnings.
int CheckBundle(const std::string& bundlePath, const std::string& manifestPath, const CheckOptions& options,
                int* warnings);

}  // namespace cd

#endif  // TOOLS_BUNDLE_H_
