/*
 * Converts between a folder of text sources and one binary bundle whose manifest records the kind,
 * key, offset and length of each table. Building collects the sources as jobs, turns each into an
 * in-memory item, and leaves it to the writer to order the items, refuse clashes and assign
 * offsets. Dumping goes the other way: it cuts each region out by its manifest entry, turns it
 * back into text and replaces the target folder once every text is ready. Both directions take
 * file names and the keyed or unkeyed distinction from the same kind descriptions, so a dumped
 * tree has the layout the builder looks for.
 */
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
  // Comparing neighbours is enough because the sort has put equal kinds, and equal keys within a
  // kind, side by side.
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
    // Tested before the bytes are appended: a table may end exactly at 2147483647, and one byte
    // more throws with no output file touched.
    if (e.offset + e.length > INT32_MAX) throw ToolError(bundlePath + ": the bundle grows beyond 2 GiB");
    bundle.insert(bundle.end(), item.data.begin(), item.data.end());
    manifest.push_back(e);
  }
  MakeParentDirs(bundlePath);
  MakeParentDirs(manifestPath);
  // The checksum covers the whole bundle, so the text can only be made after the last table is
  // appended.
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
  // All jobs are gathered before any table is built, so a bad file name fails early and the
  // progress total is known.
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
      // The shortest name accepted has one character before the suffix, as in "7.tsv", which gives
      // key 7; a bare ".tsv" is passed over.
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
  NoteInput(bundlePath);
  DumpedTree tree;
  // Every source made first, then the folder replaced by them at once.
  std::vector<std::pair<std::string, std::string>> sources;
  for (const ManifestEntry& e : manifest) {
    Bytes region = ReadRegion(bundlePath, e.offset, e.length);
    Report report;
    std::string text = DumpRegion(e.kind, region, &report);
    // A skipped region adds neither errors nor a source file, only its kind's name.
    if (report.newerLayout) {
      tree.skipped.push_back(TableKindName(e.kind));
      continue;
    }
    tree.errors += report.errors;
    // The text loses its final character here, and must be read before it is moved away below.
    if (e.kind == TableKind::kVersion && report.errors == 0) {
      tree.haveVersion = true;
      tree.version = text.substr(0, text.size() - 1);
    }
    sources.emplace_back(SourcePath(e.kind, e.key), std::move(text));
  }
  std::vector<OutputFile> files;
  // These entries point into the strings of sources, which must not grow or change until
  // ReplaceTree returns.
  for (const auto& [path, text] : sources) files.push_back({path, text.data(), text.size()});
  // What a source tree may hold: a kind's source, or a keyed kind's folder of KEY.tsv.
  auto foreign = [](const std::string& rel, bool folder) -> std::string {
    for (const KindInfo& k : AllKinds()) {
      const std::string source = k.source;
      if (!k.keyed && !folder && rel == source) return "";
      if (k.keyed && folder && rel == source) return "";
      // The 5 counts the slash and ".tsv", so the key needs at least one character:
      // "haoduan/7.tsv" has 13 against 7 + 5 and passes, "haoduan/.tsv" has 12 and does not.
      if (k.keyed && !folder && rel.size() > source.size() + 5 && rel.compare(0, source.size() + 1, source + "/") == 0 &&
          rel.find('/', source.size() + 1) == std::string::npos && rel.compare(rel.size() - 4, 4, ".tsv") == 0) {
        return "";
      }
    }
    return "is no part of a source tree";
  };
  // "out//" becomes "out", while "/" alone is kept.
  std::string folder = dir;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  MakeParentDirs(folder);
  ReplaceTree(folder, files, foreign);
  tree.sources = files.size();
  return tree;
}

}  // namespace cd
