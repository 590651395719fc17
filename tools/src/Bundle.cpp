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

DumpedTree DumpBundle(const std::string& bundlePath, const std::vector<ManifestEntry>& manifest, const std::string& dir) {
  // Every output checked before the first is written.
  NoteInput(bundlePath);
  std::vector<std::string> outputs;
  for (const ManifestEntry& e : manifest) outputs.push_back(dir + "/" + SourcePath(e.kind, e.key));
  CheckOutputsAreNotInputs(outputs);
  DumpedTree tree;
  MakeDirs(dir);
  for (const ManifestEntry& e : manifest) {
    Bytes region = ReadRegion(bundlePath, e.offset, e.length);
    Report report;
    std::string text = DumpRegion(e.kind, region, &report);
    if (report.newerLayout) {
      tree.skipped.push_back(TableKindName(e.kind));
      continue;
    }
    tree.errors += report.errors;
    if (e.kind == TableKind::kVersion && report.errors == 0) {
      tree.haveVersion = true;
      tree.version = text.substr(0, text.size() - 1);
    }
    std::string out = dir + "/" + SourcePath(e.kind, e.key);
    MakeParentDirs(out);
    WriteFileAtomic(out, text);
    ++tree.sources;
  }
  return tree;
}

}  // namespace cd
