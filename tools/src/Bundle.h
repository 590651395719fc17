// Tables of every kind together: bundles (several tables in one asset file
// with their manifest, Manifest.h), source trees, and check of a bundle.
//
// Source tree: each kind's source (Kinds.h: area.tsv, haoduan/KEY.tsv with
// KEY the registration key, ...); each optional.
#ifndef TOOLS_BUNDLE_H_
#define TOOLS_BUNDLE_H_

#include <string>
#include <vector>

#include "Files.h"
#include "Kinds.h"
#include "Manifest.h"
#include "PinyinFormat.h"
#include "Report.h"

namespace cd {

struct BundleItem {
  TableKind kind = TableKind::kArea;
  int32_t key = 0;
  Bytes data;
};

// Lays the items out back to back (in TableKind's order, the tables of a
// keyed kind by key) and replaces the bundle and its manifest together
// (ReplaceFiles). Refuses a second table of a kind the library takes once,
// and a second table of a keyed kind under one key.
std::vector<ManifestEntry> WriteBundle(std::vector<BundleItem> items, const std::string& bundlePath,
                                       const std::string& manifestPath);
// Builds every table of a source tree.
std::vector<BundleItem> BuildSourceTree(const std::string& dir, const PinyinLayout& layout);
struct DumpedTree {
  int errors = 0;       // what check finds in the tables (the dump is written all the same)
  size_t sources = 0;   // the files written
  std::vector<std::string> skipped;  // tables of a newer layout, not dumped: "region", ...
  bool haveVersion = false;
  std::string version;  // the version table's text
};

// Writes the source tree of a bundle into `dir`.
DumpedTree DumpBundle(const std::string& bundlePath, const std::vector<ManifestEntry>& manifest, const std::string& dir);

}  // namespace cd

#endif  // TOOLS_BUNDLE_H_
