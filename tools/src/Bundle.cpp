#include "Bundle.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <map>
#include <set>

#include "Files.h"
#include "Output.h"
#include "Progress.h"
#include "Tsv.h"

namespace cd {

namespace {

std::string RegionLabel(const std::string& bundlePath, const ManifestEntry& e) {
  std::string label = bundlePath + "[" + TableKindName(e.kind);
  if (Describe(e.kind).keyed) label += " " + std::to_string(e.key);
  return label + "]";
}

std::string JoinCodes(const std::map<int, int64_t>& counts, size_t max) {
  std::string s;
  size_t n = 0;
  for (const auto& [code, c] : counts) {
    if (n == max) {
      s += ", ...";
      break;
    }
    if (!s.empty()) s += ", ";
    s += std::to_string(code) + " (" + std::to_string(c) + " record" + (c == 1 ? "" : "s") + ")";
    ++n;
  }
  return s;
}

}  // namespace

std::string DefaultManifestPath(const std::string& bundlePath) {
  return std::filesystem::path(bundlePath).replace_extension(".manifest").string();
}

namespace {

const char kManifestHeader[] = "# contactdata manifest 1\n";
const char kIdentityPrefix[] = "# bundle ";

std::string CrcHex(uint32_t crc) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%08x", crc);
  return buf;
}

}  // namespace

std::string FormatManifest(const std::vector<ManifestEntry>& entries, const BundleIdentity& identity) {
  std::string out = kManifestHeader;
  if (identity.present) {
    out += std::string(kIdentityPrefix) + "size=" + std::to_string(identity.size) + " crc32=" + CrcHex(identity.crc) +
           "\n";
  }
  out += "# kind<TAB>key<TAB>offset<TAB>length: each table's region, from the start of the bundle\n";
  for (const ManifestEntry& e : entries) {
    out += std::string(TableKindName(e.kind)) + "\t" + std::to_string(e.key) + "\t" + std::to_string(e.offset) +
           "\t" + std::to_string(e.length) + "\n";
  }
  return out;
}

BundleIdentity ParseBundleIdentity(const std::string& path, const std::string& content) {
  BundleIdentity id;
  ForEachLine(content, [&id, &path](int number, const std::string& line) {
    if (line.rfind(kIdentityPrefix, 0) != 0) return;
    // Written right after the header line; read wherever it stands, once.
    const std::string rest = line.substr(sizeof(kIdentityPrefix) - 1);
    const size_t space = rest.find(' ');
    const std::string size = space == std::string::npos ? "" : rest.substr(0, space);
    const std::string crc = space == std::string::npos ? "" : rest.substr(space + 1);
    bool ok = !id.present && size.rfind("size=", 0) == 0 && size.size() > 5 && crc.rfind("crc32=", 0) == 0 &&
              crc.size() == 6 + 8;
    for (size_t i = 5; ok && i < size.size(); ++i) ok = size[i] >= '0' && size[i] <= '9';
    for (size_t i = 6; ok && i < crc.size(); ++i) {
      ok = (crc[i] >= '0' && crc[i] <= '9') || (crc[i] >= 'a' && crc[i] <= 'f');
    }
    if (!ok) {
      throw SourceError(path, number,
                        "expected one \"# bundle size=N crc32=XXXXXXXX\" (8 lowercase hex digits), found \"" + line +
                            "\"");
    }
    id.size = ParseDecimal(path, number, size.substr(5), 0, INT64_MAX, "bundle size");
    id.crc = static_cast<uint32_t>(std::strtoul(crc.c_str() + 6, nullptr, 16));
    id.present = true;
  });
  return id;
}

std::string BundleMismatch(const std::string& bundlePath, const std::string& manifestPath,
                           const BundleIdentity& identity) {
  int64_t size = 0;
  uint32_t crc = 0;
  FileCrc32(bundlePath, &size, &crc);
  if (size == identity.size && crc == identity.crc) return "";
  return bundlePath + " is not the bundle that " + manifestPath + " describes: the manifest names " +
         std::to_string(identity.size) + " bytes with CRC-32 " + CrcHex(identity.crc) + ", the file has " +
         std::to_string(size) + " bytes with CRC-32 " + CrcHex(crc) +
         ": the two were not written together (bundle again, and ship both files of one run)";
}

std::vector<ManifestEntry> ReadBundleManifest(const std::string& bundlePath, const std::string& manifestPath) {
  const std::string content = ReadWholeFile(manifestPath);
  const BundleIdentity identity = ParseBundleIdentity(manifestPath, content);
  if (identity.present) {
    const std::string why = BundleMismatch(bundlePath, manifestPath, identity);
    if (!why.empty()) throw ToolError(why);
  } else {
    std::fprintf(stderr, "contactdata: warning: %s names no bundle size and checksum (an older manifest): "
                 "whether it belongs to %s cannot be told\n", manifestPath.c_str(), bundlePath.c_str());
  }
  return ParseManifest(manifestPath, content);
}

std::vector<ManifestEntry> ParseManifest(const std::string& path, const std::string& content) {
  std::vector<ManifestEntry> entries;
  for (const TsvLine& line : ParseTsv(path, content, 4)) {
    if (line.fields.size() != 4) throw SourceError(path, line.number, "expected kind<TAB>key<TAB>offset<TAB>length");
    ManifestEntry e;
    e.line = line.number;
    if (!ParseTableKind(line.fields[0], &e.kind)) {
      throw SourceError(path, line.number,
                        "unknown kind \"" + line.fields[0] + "\" (" + KindNames(", ", " or ") + ")");
    }
    e.key = static_cast<int32_t>(ParseDecimal(path, line.number, line.fields[1], INT32_MIN, INT32_MAX, "key"));
    e.offset = ParseDecimal(path, line.number, line.fields[2], 0, INT32_MAX, "offset");
    e.length = ParseDecimal(path, line.number, line.fields[3], 0, INT32_MAX, "length");
    entries.push_back(e);
  }
  return entries;
}

std::vector<ManifestEntry> ReadManifest(const std::string& path) { return ParseManifest(path, ReadWholeFile(path)); }

std::vector<ManifestEntry> WriteBundle(std::vector<BundleItem> items, const std::string& bundlePath,
                                       const std::string& manifestPath) {
  std::stable_sort(items.begin(), items.end(), [](const BundleItem& a, const BundleItem& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.key < b.key;
  });
  for (size_t i = 1; i < items.size(); ++i) {
    const BundleItem& a = items[i - 1];
    const BundleItem& b = items[i];
    if (a.kind != b.kind) continue;
    if (!Describe(b.kind).keyed) {
      throw ToolError(std::string("a second ") + TableKindName(b.kind) +
                      " table: the library takes one, and refuses a second registration");
    }
    if (a.key == b.key) {
      throw ToolError(std::string("a second ") + TableKindName(b.kind) + " table under key " + std::to_string(b.key) +
                      ": only one of them would be searched");
    }
  }
  Bytes bundle;
  std::vector<ManifestEntry> manifest;
  for (const BundleItem& item : items) {
    ManifestEntry e;
    e.kind = item.kind;
    e.key = Describe(item.kind).keyed ? item.key : 0;
    e.offset = static_cast<int64_t>(bundle.size());
    e.length = static_cast<int64_t>(item.data.size());
    if (e.offset + e.length > INT32_MAX) throw ToolError(bundlePath + ": the bundle grows beyond 2 GiB");
    bundle.insert(bundle.end(), item.data.begin(), item.data.end());
    manifest.push_back(e);
  }
  MakeParentDirs(bundlePath);
  MakeParentDirs(manifestPath);
  BundleIdentity identity;
  identity.present = true;
  identity.size = static_cast<int64_t>(bundle.size());
  identity.crc = Crc32(bundle.data(), bundle.size());
  const std::string text = FormatManifest(manifest, identity);
  // The manifest is renamed first: should the two renames be torn apart
  // (signals are held off, so only by a crash), the new manifest names the
  // new bundle and readers refuse the old one beside it. The other order
  // could leave an older manifest without an identity line beside a new bundle.
  ReplaceFiles({OutputFile{manifestPath, text.data(), text.size()}, OutputFile{bundlePath, bundle.data(), bundle.size()}});
  return manifest;
}

std::vector<BundleItem> BuildSourceTree(const std::string& dir, const PinyinLayout& layout) {
  struct Job {
    TableKind kind;
    int32_t key;
    std::string path;
  };
  std::vector<Job> jobs;
  std::string names;
  for (const KindInfo& k : AllKinds()) {
    names += (names.empty() ? "" : ", ") + SourcePattern(k);
    const std::string p = dir + "/" + k.source;
    if (!k.keyed) {
      if (PathExists(p)) jobs.push_back({k.kind, 0, p});
      continue;
    }
    if (!IsDirectory(p)) continue;
    for (const std::string& name : ListDir(p)) {
      if (name.size() < 5 || name.compare(name.size() - 4, 4, ".tsv") != 0) continue;
      std::string stem = name.substr(0, name.size() - 4);
      std::string file = p + "/" + name;
      int32_t key =
          static_cast<int32_t>(ParseDecimal(file, 0, stem, INT32_MIN, INT32_MAX, "registration key (file name)"));
      jobs.push_back({k.kind, key, file});
    }
  }
  if (jobs.empty()) throw ToolError(dir + ": no sources (" + names + ")");
  std::vector<BundleItem> items;
  Progress progress("building " + std::to_string(jobs.size()) + " tables", static_cast<int64_t>(jobs.size()));
  for (size_t i = 0; i < jobs.size(); ++i) {
    BundleItem item;
    item.kind = jobs[i].kind;
    item.key = jobs[i].key;
    item.data = BuildTable(jobs[i].kind, jobs[i].path, layout);
    items.push_back(std::move(item));
    progress.Update(static_cast<int64_t>(i + 1));
  }
  progress.Finish();
  return items;
}

int DumpBundle(const std::string& bundlePath, const std::vector<ManifestEntry>& manifest, const std::string& dir) {
  int errors = 0;
  MakeDirs(dir);
  for (const ManifestEntry& e : manifest) {
    Bytes region = ReadRegion(bundlePath, e.offset, e.length);
    Report report;
    std::string text = DumpRegion(e.kind, region, &report);
    errors += report.errors;
    std::string out = dir + "/" + SourcePath(e.kind, e.key);
    MakeParentDirs(out);
    WriteFileAtomic(out, text);
  }
  return errors;
}

Report CheckReport(const std::string& label, int64_t regionOffset, const CheckOptions& options) {
  Report report(options.limit);
  if (options.limit == 0) {
    if (options.quiet) {
      report.SetSink([](const Finding&) {});
    } else {
      report.SetSink([label, regionOffset](const Finding& f) { PrintFinding(label, regionOffset, f); });
    }
  }
  return report;
}

int CheckBundle(const std::string& bundlePath, const std::string& manifestPath, const CheckOptions& options,
                int* warnings) {
  int errors = 0;
  const int64_t size = FileSize(bundlePath);
  const std::string content = ReadWholeFile(manifestPath);
  const std::vector<ManifestEntry> manifest = ParseManifest(manifestPath, content);
  const BundleIdentity identity = ParseBundleIdentity(manifestPath, content);
  Report top = CheckReport(bundlePath, 0, options);
  if (!identity.present) {
    top.Warn("manifest-no-identity", -1,
             manifestPath + " names no bundle size and checksum (an older manifest): whether it belongs to this "
             "bundle cannot be told; bundle again to add them");
  } else {
    const std::string why = BundleMismatch(bundlePath, manifestPath, identity);
    if (!why.empty()) {
      // Its regions describe another file: checking them would report breaches of a table that is not there.
      top.Error("manifest-bundle-mismatch", -1, why);
      if (!options.quiet) PrintReport(bundlePath, 0, top, options.limit);
      std::printf("%s: bundle: refused, the manifest belongs to another bundle\n", bundlePath.c_str());
      return top.errors;
    }
  }
  std::map<TableKind, int> singles;
  std::map<std::pair<TableKind, int32_t>, int> keys;
  std::vector<std::pair<int64_t, size_t>> starts;
  for (size_t i = 0; i < manifest.size(); ++i) {
    const ManifestEntry& e = manifest[i];
    const std::string where = manifestPath + " line " + std::to_string(e.line);
    if (e.offset + e.length > size) {
      top.Error("manifest-region-outside", e.offset,
                where + ": the " + TableKindName(e.kind) + " region of " + std::to_string(e.length) +
                    " bytes at offset " + std::to_string(e.offset) + " runs past the end of the bundle (" +
                    std::to_string(size) + " bytes)");
    }
    if (Describe(e.kind).keyed) {
      auto it = keys.find({e.kind, e.key});
      if (it != keys.end()) {
        top.Warn("manifest-duplicate-key", e.offset,
                 where + ": a second " + TableKindName(e.kind) + " table under key " + std::to_string(e.key) +
                     " (first on line " + std::to_string(it->second) + "): only one of them is ever searched");
      } else {
        keys[{e.kind, e.key}] = e.line;
      }
    } else {
      auto it = singles.find(e.kind);
      if (it != singles.end()) {
        top.Error("manifest-duplicate-kind", e.offset,
                  where + ": a second " + TableKindName(e.kind) + " table (first on line " + std::to_string(it->second) +
                      "): the library takes one, and refuses the second registration");
      } else {
        singles[e.kind] = e.line;
      }
    }
    starts.push_back({e.offset, i});
  }
  std::sort(starts.begin(), starts.end());
  for (size_t i = 1; i < starts.size(); ++i) {
    const ManifestEntry& a = manifest[starts[i - 1].second];
    const ManifestEntry& b = manifest[starts[i].second];
    if (b.offset < a.offset + a.length && b.length > 0 && a.length > 0) {
      top.Error("manifest-overlap", b.offset,
                manifestPath + " lines " + std::to_string(a.line) + " and " + std::to_string(b.line) +
                    ": the regions overlap");
    }
  }
  if (manifest.empty()) top.Error("manifest-empty", -1, manifestPath + " lists no table");
  top.summary = std::to_string(manifest.size()) + " table" + (manifest.size() == 1 ? "" : "s") + " in " +
                std::to_string(size) + " bytes";

  // Each table on its own, collecting what the cross-checks need.
  CrossRefs refs;
  std::map<int, int64_t> missingCity, missingCard;
  for (const ManifestEntry& e : manifest) {
    if (e.offset + e.length > size) continue;
    Bytes region = ReadRegion(bundlePath, e.offset, e.length);
    const std::string label = RegionLabel(bundlePath, e);
    Report report = CheckReport(label, e.offset, options);
    CheckRegion(e.kind, region, &report, &refs);
    errors += report.errors;
    *warnings += report.warnings;
    if (!options.quiet) PrintReport(label, e.offset, report, options.limit);
    std::printf("%s: %s: %s\n", label.c_str(), report.summary.c_str(),
                report.errors > 0 ? (std::to_string(report.errors) + " error(s)").c_str() : "ok");
  }
  // Cross-checks: what the haoduan records point at.
  if (refs.haveCity) {
    for (const auto& [city, n] : refs.cityRefs) {
      if (refs.cityCodes.count(city) == 0) missingCity[city] = n;
    }
    if (!missingCity.empty()) {
      top.Note("haoduan-city-missing", -1,
               "haoduan records point at city codes that the city table lacks, so those numbers answer an empty "
               "city: " + JoinCodes(missingCity, 8));
    }
  }
  if (refs.haveCardtype) {
    for (const auto& [key, n] : refs.cardRefs) {
      if (refs.cardKeys.count(key) == 0) missingCard[key.first * 2 + key.second] = n;
    }
    if (!missingCard.empty()) {
      std::string list;
      for (const auto& [k, n] : missingCard) {
        if (!list.empty()) list += ", ";
        list += std::to_string(k / 2) + "/" + std::to_string(k % 2) + " (" + std::to_string(n) + " records)";
      }
      top.Note("haoduan-cardtype-missing", -1,
               "haoduan records point at card-type keys (code/flag) that the card-type table lacks, so those "
               "numbers answer an empty card type: " + list);
    }
  }
  errors += top.errors;
  *warnings += top.warnings;
  if (!options.quiet) PrintReport(bundlePath, 0, top, options.limit);
  std::printf("%s: bundle, %s: %s\n", bundlePath.c_str(), top.summary.c_str(),
              errors > 0 ? (std::to_string(errors) + " error(s)").c_str() : "ok");
  return errors;
}

}  // namespace cd
