// Tables of every kind together: kinds, the manifest, bundles (several
// tables in one asset file), source trees, and check/dump of any region.
//
// Manifest: a UTF-8 text file beside the bundle, one line per table,
//   kind<TAB>key<TAB>offset<TAB>length
// kind a name of Kinds.h; key the registration key of a keyed kind (0 for the
// other kinds); offset and length in bytes from the start of the bundle.
// Lines starting with '#' are comments.
//
// Source tree: each kind's source (Kinds.h: area.tsv, haoduan/KEY.tsv with
// KEY the registration key, ...); each optional.
#ifndef TOOLS_BUNDLE_H_
#define TOOLS_BUNDLE_H_

#include <string>
#include <vector>

#include "Files.h"
#include "Kinds.h"
#include "PinyinFormat.h"
#include "Report.h"

namespace cd {

struct ManifestEntry {
  TableKind kind = TableKind::kArea;
  int32_t key = 0;
  int64_t offset = 0;
  int64_t length = 0;
  int line = 0;
};

// The bundle that a manifest belongs to: its size and CRC-32, on the comment
// line right after the header line,
//   # bundle size=<decimal byte count> crc32=<8 lowercase hex digits>
// so that a reader can tell a torn or mixed-up pair. Manifests of older
// tools have none; their readers skip the line. Readers take it wherever it
// stands, and refuse a second one.
struct BundleIdentity {
  bool present = false;
  int64_t size = 0;
  uint32_t crc = 0;
};

std::string DefaultManifestPath(const std::string& bundlePath);
std::string FormatManifest(const std::vector<ManifestEntry>& entries, const BundleIdentity& identity = {});
std::vector<ManifestEntry> ParseManifest(const std::string& path, const std::string& content);
std::vector<ManifestEntry> ReadManifest(const std::string& path);
BundleIdentity ParseBundleIdentity(const std::string& path, const std::string& content);
// Empty when the bundle file is the one `identity` names; otherwise a
// sentence saying how they differ.
std::string BundleMismatch(const std::string& bundlePath, const std::string& manifestPath,
                           const BundleIdentity& identity);
// The manifest of a bundle about to be read: throws when the pair does not
// belong together, warns on standard error when the manifest cannot tell.
std::vector<ManifestEntry> ReadBundleManifest(const std::string& bundlePath, const std::string& manifestPath);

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
// Writes the source tree of a bundle into `dir`; returns the number of
// errors that check finds in its tables (the dump is written all the same).
int DumpBundle(const std::string& bundlePath, const std::vector<ManifestEntry>& manifest, const std::string& dir);

struct CheckOptions {
  size_t limit = 100;  // findings shown per severity and region; 0: all
  bool quiet = false;  // only the summary lines
};

// The report for one region checked: it keeps the findings that will be
// shown, or (every finding wanted) prints each as it comes.
Report CheckReport(const std::string& label, int64_t regionOffset, const CheckOptions& options);

// Checks every table of a bundle, the manifest itself, and the tables
// against one another. Prints findings; returns the number of errors and
// adds the warnings to *warnings.
int CheckBundle(const std::string& bundlePath, const std::string& manifestPath, const CheckOptions& options,
                int* warnings);

}  // namespace cd

#endif  // TOOLS_BUNDLE_H_
