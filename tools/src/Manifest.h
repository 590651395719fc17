// The manifest: a UTF-8 text file beside the bundle that names each table's
// region, and the bundle it belongs to. Its grammar (docs/data-tool.md, "The
// manifest's grammar") is the Java kit's too: both read the case table
// java/test/resources/manifest-grammar.tsv and give each case the same
// verdict in the same words.
//
//   # contactdata manifest 1
//   # identity size=<bundle bytes> crc32=<bundle CRC-32> tables=<CRC-32 of the table lines>
//   # kind<TAB>key<TAB>offset<TAB>length: ...
//   area	0	0	8790
//   haoduan	130	17001	50000
//
// Kinds are those of Kinds.h; a line of another kind (a newer tool's) is
// skipped with a warning, its other fields unread; key the registration key of a keyed kind (0
// for the others); offset and length in bytes from the start of the bundle.
#ifndef TOOLS_MANIFEST_H_
#define TOOLS_MANIFEST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "Errors.h"
#include "Kinds.h"

namespace cd {

struct ManifestEntry {
  TableKind kind = TableKind::kArea;
  int32_t key = 0;
  int64_t offset = 0;
  int64_t length = 0;
  int line = 0;
};

// The bundle a manifest belongs to: its size and CRC-32, and the CRC-32 of
// the manifest's own table lines (each without its line end, followed by one
// LF, in file order), on the line right after the header:
//   # identity size=N crc32=XXXXXXXX tables=XXXXXXXX
// Older tools wrote "# bundle size=N crc32=XXXXXXXX", which covers the bundle
// alone; it is still read, with a warning. Readers that skip '#' lines skip
// both.
struct BundleIdentity {
  bool present = false;
  bool coversTables = false;  // false: the older form
  int64_t size = 0;
  uint32_t crc = 0;
  uint32_t tablesCrc = 0;
  int line = 0;
};

// A warning about a manifest that is read all the same.
struct ManifestWarning {
  std::string code;  // "manifest-no-identity", "manifest-old-identity", "manifest-unknown-kind"
  int line;          // 0: the manifest as a whole
  std::string message;
};

struct Manifest {
  std::vector<ManifestEntry> entries;
  BundleIdentity identity;
  std::vector<ManifestWarning> warnings;
};

// A manifest that breaks the grammar: "PATH:LINE: message" (or "PATH:
// message" for the manifest as a whole), with check's code for it.
class ManifestError : public ToolError {
 public:
  ManifestError(const std::string& path, int line, std::string code, std::string message)
      : ToolError(path + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message),
        code_(std::move(code)),
        line_(line),
        message_(std::move(message)) {}
  const std::string& code() const { return code_; }
  int line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  std::string code_;
  int line_;
  std::string message_;
};

std::string DefaultManifestPath(const std::string& bundlePath);

// The manifest of `entries`, with the identity line of the bundle of `size`
// bytes and CRC-32 `crc`.
std::string FormatManifest(const std::vector<ManifestEntry>& entries, int64_t size, uint32_t crc);

// Reads a manifest by the grammar; throws ManifestError at the first breach.
Manifest ParseManifest(const std::string& path, const std::string& content);
Manifest ReadManifest(const std::string& path);

// Empty when the bundle file is the one `identity` names; otherwise a
// sentence saying how they differ.
std::string BundleMismatch(const std::string& bundlePath, const std::string& manifestPath,
                           const BundleIdentity& identity);

// The manifest of a bundle about to be read: throws when it breaks the
// grammar or the pair does not belong together, and prints its warnings on
// standard error.
std::vector<ManifestEntry> ReadBundleManifest(const std::string& bundlePath, const std::string& manifestPath);

}  // namespace cd

#endif  // TOOLS_MANIFEST_H_
