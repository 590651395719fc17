/*
 * Writes and reads the text manifest that goes with a bundle, and checks that the two belong
 * together. FormatManifest builds the table lines first, because the identity line above them
 * carries their CRC. ParseManifest feeds a Reader one line at a time; the Reader gathers entries,
 * warnings and the raw table lines, and its Finish, which must come last, compares those lines
 * with the identity. ReadBundleManifest also checks the bundle file itself before it hands out the
 * entries. A breach of the grammar is thrown as ManifestError, a bundle of another size or
 * checksum as ToolError.
 */
#include "Manifest.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "Files.h"
#include "Output.h"
#include "Text.h"
#include "Tsv.h"

namespace cd {

namespace {

// Line skips this like an ordinary '#' comment, so a manifest without it still parses.
const char kHeader[] = "# contactdata manifest 1\n";
const char kColumns[] = "# kind<TAB>key<TAB>offset<TAB>length: each table's region, from the start of the bundle\n";
// The trailing space belongs to the prefix: Identity cuts sizeof - 1 characters, so the fields
// start right behind it.
const char kIdentity[] = "# identity ";
const char kOldIdentity[] = "# bundle ";

// Zero-padded, so 0x1a2b gives "00001a2b", the only spelling IsHex8 accepts.
std::string Hex8(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%08x", v);
  return buf;
}

// Exactly eight digits also means that std::stoul in Identity can neither throw nor give a value
// beyond 32 bits.
bool IsHex8(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The CRC-32 that the identity line gives for the table lines.
uint32_t TablesCrc(const std::vector<std::string>& lines) {
  uint32_t crc = 0;
  for (const std::string& line : lines) {
    // Passing crc back in continues the sum, as if the lines were one buffer. The LF is added
    // whatever line end the file had, so a CR LF copy of a manifest gives the same CRC.
    crc = Crc32(line.data(), line.size(), crc);
    crc = Crc32("\n", 1, crc);
  }
  return crc;
}

struct Reader {
  // A reference: the string must outlive the Reader, as ParseManifest's argument does.
  const std::string& path;
  Manifest m;
  std::vector<std::string> tableLines;
  std::map<std::pair<TableKind, int32_t>, int> seen;  // kind and key (0 unless keyed) -> line

  [[noreturn]] void Fail(int line, const char* code, const std::string& message) const {
    throw ManifestError(path, line, code, message);
  }

  // An empty answer from DecimalFault means that v holds the number; any other text becomes the
  // error message.
  int64_t Number(int line, const char* what, const std::string& text, int64_t min, int64_t max) const {
    int64_t v = 0;
    const std::string fault = DecimalFault(what, text, min, max, &v);
    if (!fault.empty()) Fail(line, "manifest-syntax", fault);
    return v;
  }

  void Identity(int number, const std::string& line, bool old) {
    const std::string form = old ? "# bundle size=N crc32=XXXXXXXX" : "# identity size=N crc32=XXXXXXXX tables=XXXXXXXX";
    std::vector<std::string> f;
    const std::string rest = line.substr(old ? sizeof(kOldIdentity) - 1 : sizeof(kIdentity) - 1);
    // Splits at each single space. Two spaces in a row make an empty field, which the checks below
    // refuse; an empty rest still gives one field.
    for (size_t pos = 0;;) {
      const size_t space = rest.find(' ', pos);
      f.push_back(rest.substr(pos, space == std::string::npos ? std::string::npos : space - pos));
      if (space == std::string::npos) break;
      pos = space + 1;
    }
    // The count comes first, so that f[1] and f[2] are read only when they exist.
    const bool ok = f.size() == (old ? 2u : 3u) && f[0].rfind("size=", 0) == 0 && f[1].rfind("crc32=", 0) == 0 &&
                    IsHex8(f[1].substr(6)) && (old || (f[2].rfind("tables=", 0) == 0 && IsHex8(f[2].substr(7))));
    if (!ok) {
      Fail(number, "manifest-identity",
           "expected \"" + form + "\" (8 lowercase hex digits), found " + ShownText(line));
    }
    // Both forms share this one record, so an old line after a new one is a second identity too.
    if (m.identity.present) {
      Fail(number, "manifest-identity",
           "a second identity line (first on line " + std::to_string(m.identity.line) + ")");
    }
    m.identity.size = Number(number, "bundle size", f[0].substr(5), 0, INT64_MAX);
    m.identity.crc = static_cast<uint32_t>(std::stoul(f[1].substr(6), nullptr, 16));
    if (!old) m.identity.tablesCrc = static_cast<uint32_t>(std::stoul(f[2].substr(7), nullptr, 16));
    m.identity.present = true;
    m.identity.coversTables = !old;
    m.identity.line = number;
  }

  void Table(int number, const std::string& line) {
    // Line returns early on an empty line, so there is a last character to read.
    const char last = line.back();
    // Tested before the split: "area<TAB>0<TAB>0<TAB>" would give four fields, the last one empty.
    if (last == ' ' || last == '\t') Fail(number, "manifest-syntax", "white space at the end of the line");
    std::vector<std::string> f;
    for (size_t pos = 0;;) {
      const size_t tab = line.find('\t', pos);
      f.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
      if (tab == std::string::npos) break;
      pos = tab + 1;
    }
    if (f.size() != 4) {
      Fail(number, "manifest-syntax", "expected kind<TAB>key<TAB>offset<TAB>length, found " + ShownText(line));
    }
    // Every table line counts in the identity's CRC, a skipped one too.
    tableLines.push_back(line);
    ManifestEntry e;
    e.line = number;
    // A skipped line adds no entry, so a manifest with nothing but unknown kinds still ends as
    // manifest-empty.
    if (!ParseTableKind(f[0], &e.kind)) {
      // A newer tool's kind: an app must still take the data, as without that table.
      m.warnings.push_back({"manifest-unknown-kind", number,
                            "unknown kind " + ShownText(f[0]) + " (" + KindNames(", ", " or ") + "), skipped"});
      return;
    }
    e.key = static_cast<int32_t>(Number(number, "key", f[1], INT32_MIN, INT32_MAX));
    // Offset and length each stop at INT32_MAX though the fields have 64 bits, so their sum cannot
    // overflow.
    e.offset = Number(number, "offset", f[2], 0, INT32_MAX);
    e.length = Number(number, "length", f[3], 0, INT32_MAX);
    const bool keyed = Describe(e.kind).keyed;
    // A keyed kind may appear once per key: 130 and 131 stand side by side. For other kinds the
    // key counts as 0 here, so two lines with keys 0 and 5 collide, while the entry keeps the key
    // as written.
    auto it = seen.find({e.kind, keyed ? e.key : 0});
    if (it != seen.end()) {
      const std::string first = " (first on line " + std::to_string(it->second) + ")";
      if (keyed) {
        Fail(number, "manifest-duplicate-key",
             std::string("a second ") + TableKindName(e.kind) + " table under key " + std::to_string(e.key) + first);
      }
      Fail(number, "manifest-duplicate-kind", std::string("a second ") + TableKindName(e.kind) + " table" + first);
    }
    seen[{e.kind, keyed ? e.key : 0}] = number;
    m.entries.push_back(e);
  }

  // `ended`: the line ended in LF (the last may not).
  void Line(int number, std::string line, bool ended) {
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
      Fail(number, "manifest-syntax", "the manifest starts with a byte-order mark (U+FEFF): write it without one");
    }
    // A last line without LF keeps its CR and is refused by the next test.
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();  // CR LF
    if (line.find('\r') != std::string::npos) {
      Fail(number, "manifest-syntax", "the line holds a CR that is not part of a CR LF line end");
    }
    if (line.find('\0') != std::string::npos) Fail(number, "manifest-syntax", "the line holds a NUL byte");
    // U+FFFD too: what a reader of characters (the kit) sees of a malformed byte.
    if (FindUtf8Fault(line) >= 0 || line.find("\xEF\xBF\xBD") != std::string::npos) {
      Fail(number, "manifest-syntax", "the line is not valid UTF-8");
    }
    // The byte checks above come before these returns, so they hold for comment lines too.
    if (line.empty()) return;
    // Identity lines begin with '#' as well, so they must be recognised before the comment test.
    if (line.rfind(kIdentity, 0) == 0) return Identity(number, line, false);
    if (line.rfind(kOldIdentity, 0) == 0) return Identity(number, line, true);
    if (line[0] == '#') return;
    Table(number, line);
  }

  // Runs after the last line, because the CRC needs all table lines; the identity line itself may
  // stand anywhere among them.
  void Finish() {
    if (m.entries.empty()) Fail(0, "manifest-empty", "the manifest lists no table");
    const BundleIdentity& id = m.identity;
    // Order counts too: the same table lines rearranged give another CRC.
    if (id.present && id.coversTables && TablesCrc(tableLines) != id.tablesCrc) {
      Fail(id.line, "manifest-tables-mismatch",
           "the table lines are not the ones the identity line names: their CRC-32 is " +
               Hex8(TablesCrc(tableLines)) + ", the identity line says " + Hex8(id.tablesCrc) +
               " (the manifest was changed after it was written: bundle again)");
    }
    if (!id.present) {
      m.warnings.push_back({"manifest-no-identity", 0,
                            "the manifest names no bundle size and checksum (an older tool's): whether it "
                            "belongs to the bundle cannot be told"});
    } else if (!id.coversTables) {
      m.warnings.push_back({"manifest-old-identity", id.line,
                            "the identity line names the bundle but not the table lines (an older tool's): a "
                            "change to them cannot be told"});
    }
  }
};

}  // namespace

// Only the last extension is exchanged: "out/a.b.bin" gives "out/a.b.manifest", and "out/data"
// gives "out/data.manifest".
std::string DefaultManifestPath(const std::string& bundlePath) {
  return std::filesystem::path(bundlePath).replace_extension(".manifest").string();
}

// The entries are written in the caller's order, on which the tables CRC depends; their line
// fields are not used.
std::string FormatManifest(const std::vector<ManifestEntry>& entries, int64_t size, uint32_t crc) {
  std::vector<std::string> lines;
  for (const ManifestEntry& e : entries) {
    lines.push_back(std::string(TableKindName(e.kind)) + "\t" + std::to_string(e.key) + "\t" +
                    std::to_string(e.offset) + "\t" + std::to_string(e.length));
  }
  std::string out = std::string(kHeader) + kIdentity + "size=" + std::to_string(size) + " crc32=" + Hex8(crc) +
                    " tables=" + Hex8(TablesCrc(lines)) + "\n" + kColumns;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

Manifest ParseManifest(const std::string& path, const std::string& content) {
  Reader r{path, {}, {}, {}};
  int number = 0;
  for (size_t pos = 0; pos < content.size();) {
    const size_t lf = content.find('\n', pos);
    const size_t end = lf == std::string::npos ? content.size() : lf;
    r.Line(++number, content.substr(pos, end - pos), lf != std::string::npos);
    pos = end + 1;
  }
  r.Finish();
  return r.m;
}

Manifest ReadManifest(const std::string& path) { return ParseManifest(path, ReadWholeFile(path)); }

std::string BundleMismatch(const std::string& bundlePath, const std::string& manifestPath,
                           const BundleIdentity& identity) {
  int64_t size = 0;
  uint32_t crc = 0;
  // Reads the whole bundle, throws ToolError when it cannot, and notes the path as an input of the
  // run, so that no output may replace it.
  FileCrc32(bundlePath, &size, &crc);
  if (size == identity.size && crc == identity.crc) return "";
  return bundlePath + " is not the bundle that " + manifestPath + " describes: the manifest names " +
         std::to_string(identity.size) + " bytes with CRC-32 " + Hex8(identity.crc) + ", the file has " +
         std::to_string(size) + " bytes with CRC-32 " + Hex8(crc) +
         ": the two were not written together (a run killed between its two renames leaves such a pair; bundle "
         "again, and ship both files of one run)";
}

std::vector<ManifestEntry> ReadBundleManifest(const std::string& bundlePath, const std::string& manifestPath) {
  const Manifest m = ReadManifest(manifestPath);
  // Without an identity there is nothing to compare: the entries are returned all the same, and
  // the warning below says so.
  if (m.identity.present) {
    const std::string why = BundleMismatch(bundlePath, manifestPath, m.identity);
    if (!why.empty()) throw ToolError(why);
  }
  for (const ManifestWarning& w : m.warnings) {
    // The temporary string with the line number lives until the call ends, so its c_str() stays
    // valid for fprintf.
    std::fprintf(stderr, "contactdata: warning: %s%s: %s\n", manifestPath.c_str(),
                 w.line > 0 ? (":" + std::to_string(w.line)).c_str() : "", w.message.c_str());
  }
  return m.entries;
}

}  // namespace cd
