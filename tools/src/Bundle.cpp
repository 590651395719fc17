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
  const std::string text =
      FormatManifest(manifest, static_cast<int64_t>(bundle.size()), Crc32(bundle.data(), bundle.size()));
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
  // Every output checked before the first is written.
  NoteInput(bundlePath);
  std::vector<std::string> outputs;
  for (const ManifestEntry& e : manifest) outputs.push_back(dir + "/" + SourcePath(e.kind, e.key));
  CheckOutputsAreNotInputs(outputs);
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
  Report top = CheckReport(bundlePath, 0, options);
  Manifest parsed;
  try {
    parsed = ReadManifest(manifestPath);
  } catch (const ManifestError& e) {
    // Every reader refuses it: its regions are not checked.
    top.Error(e.code(), -1, manifestPath + (e.line() > 0 ? ":" + std::to_string(e.line()) : "") + ": " + e.message());
    if (!options.quiet) PrintReport(bundlePath, 0, top, options.limit);
    std::printf("%s: bundle: refused, the manifest breaks its grammar\n", bundlePath.c_str());
    return top.errors;
  }
  const std::vector<ManifestEntry>& manifest = parsed.entries;
  const BundleIdentity& identity = parsed.identity;
  for (const ManifestWarning& w : parsed.warnings) {
    top.Warn(w.code, -1,
             manifestPath + (w.line > 0 ? ":" + std::to_string(w.line) : "") + ": " + w.message +
                 "; bundle again to add it");
  }
  if (identity.present) {
    const std::string why = BundleMismatch(bundlePath, manifestPath, identity);
    if (!why.empty()) {
      // Its regions describe another file: checking them would report breaches of a table that is not there.
      top.Error("manifest-bundle-mismatch", -1, why);
      if (!options.quiet) PrintReport(bundlePath, 0, top, options.limit);
      std::printf("%s: bundle: refused, the manifest belongs to another bundle\n", bundlePath.c_str());
      return top.errors;
    }
  }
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
