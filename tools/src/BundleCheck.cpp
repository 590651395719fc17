/*
 * Checks a bundle in three separate steps, each returning a Report that the caller prints.
 * CheckManifest goes first: it parses the manifest, compares its identity with the bundle and
 * hands on the regions that lie inside the file, unless it sets a refusal. CheckTable then takes
 * one region at a time and adds to a shared CrossRefs, so CrossCheck can judge only the tables
 * that have been through it. CheckReport makes the report for all three, so the limit and quiet
 * options act alike throughout.
 */
#include "BundleCheck.h"

#include <algorithm>
#include <map>
#include <utility>

#include "Files.h"

namespace cd {

namespace {

// Codes come out ascending, the map's own order, and the list is cut after max of them. With max 2
// and three codes it reads "10 (1 record), 20 (5 records), ..."; exactly max codes get no dots.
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

Report CheckReport(const std::string& label, int64_t regionOffset, const CheckOptions& options) {
  Report report(options.limit);
  if (options.limit == 0) {
    if (options.quiet) {
      report.SetSink([](const Finding&) {});
    } else {
      // Label and offset are captured by value, because the report is returned and its sink runs
      // after this call's parameters are gone.
      report.SetSink([label, regionOffset](const Finding& f) { PrintFinding(label, regionOffset, f); });
    }
  }
  return report;
}

std::string RegionLabel(const std::string& bundlePath, const ManifestEntry& e) {
  std::string label = bundlePath + "[" + TableKindName(e.kind);
  if (Describe(e.kind).keyed) label += " " + std::to_string(e.key);
  return label + "]";
}

ManifestCheck CheckManifest(const std::string& bundlePath, const std::string& manifestPath,
                            const CheckOptions& options) {
  ManifestCheck c{CheckReport(bundlePath, 0, options), "", {}};
  // A reference, not a copy: what is added through top is returned inside c.
  Report& top = c.report;
  const int64_t size = FileSize(bundlePath);
  Manifest parsed;
  try {
    parsed = ReadManifest(manifestPath);
  } catch (const ManifestError& e) {
    // Every reader refuses it: its regions are not checked.
    top.Error(e.code(), -1, manifestPath + (e.line() > 0 ? ":" + std::to_string(e.line()) : "") + ": " + e.message());
    c.refusal = "the manifest breaks its grammar";
    return c;
  }
  for (const ManifestWarning& w : parsed.warnings) {
    // Each code but manifest-unknown-kind is taken to concern the identity, so a newly added
    // warning code would get the advice to bundle again.
    const bool identity = w.code != "manifest-unknown-kind";
    top.Warn(w.code, -1,
             manifestPath + (w.line > 0 ? ":" + std::to_string(w.line) : "") + ": " + w.message +
                 (identity ? "; bundle again to add it" : ": the kit answers as without that table"));
  }
  // A manifest without an identity skips this comparison and goes on to its regions.
  if (parsed.identity.present) {
    const std::string why = BundleMismatch(bundlePath, manifestPath, parsed.identity);
    if (!why.empty()) {
      // Its regions describe another file: checking them would report breaches of a table that is not there.
      top.Error("manifest-bundle-mismatch", -1, why);
      c.refusal = "the manifest belongs to another bundle";
      return c;
    }
  }
  const std::vector<ManifestEntry>& manifest = parsed.entries;
  std::vector<std::pair<int64_t, size_t>> starts;
  for (size_t i = 0; i < manifest.size(); ++i) {
    const ManifestEntry& e = manifest[i];
    // A region may end exactly at the end of the file: in 100 bytes, offset 90 with length 10
    // passes and length 11 does not.
    if (e.offset + e.length > size) {
      top.Error("manifest-region-outside", e.offset,
                manifestPath + " line " + std::to_string(e.line) + ": the " + TableKindName(e.kind) + " region of " +
                    std::to_string(e.length) + " bytes at offset " + std::to_string(e.offset) +
                    " runs past the end of the bundle (" + std::to_string(size) + " bytes)");
    } else {
      c.tables.push_back(e);
    }
    // Regions that run past the end are sorted in as well, so they can also be reported as
    // overlapping.
    starts.push_back({e.offset, i});
  }
  // Pairs sort by offset, then by position in the manifest, so regions that start together keep
  // the manifest's order.
  std::sort(starts.begin(), starts.end());
  for (size_t i = 1; i < starts.size(); ++i) {
    const ManifestEntry& a = manifest[starts[i - 1].second];
    const ManifestEntry& b = manifest[starts[i].second];
    // Touching regions pass and an empty region never clashes: after bytes 0..9, a region at
    // offset 10 is fine and one at offset 9 overlaps.
    if (b.offset < a.offset + a.length && b.length > 0 && a.length > 0) {
      top.Error("manifest-overlap", b.offset,
                manifestPath + " lines " + std::to_string(a.line) + " and " + std::to_string(b.line) +
                    ": the regions overlap");
    }
  }
  top.summary = std::to_string(manifest.size()) + " table" + (manifest.size() == 1 ? "" : "s") + " in " +
                std::to_string(size) + " bytes";
  return c;
}

Report CheckTable(const std::string& bundlePath, const ManifestEntry& e, const CheckOptions& options,
                  CrossRefs* refs) {
  // CheckRegion gets only the region's bytes, so its offsets count from the region's start;
  // e.offset tells the report where that lies in the bundle.
  Report report = CheckReport(RegionLabel(bundlePath, e), e.offset, options);
  CheckRegion(e.kind, ReadRegion(bundlePath, e.offset, e.length), &report, refs);
  return report;
}

Report CrossCheck(const std::string& bundlePath, const CrossRefs& refs, const CheckOptions& options) {
  Report report = CheckReport(bundlePath, 0, options);
  // Compared only when haveCity is set, since an empty cityCodes would make every referenced code
  // look missing.
  if (refs.haveCity) {
    std::map<int, int64_t> missing;
    for (const auto& [city, n] : refs.cityRefs) {
      if (refs.cityCodes.count(city) == 0) missing[city] = n;
    }
    if (!missing.empty()) {
      report.Note("haoduan-city-missing", -1,
                  "haoduan records point at city codes that the city table lacks, so those numbers answer an empty "
                  "city: " + JoinCodes(missing, 8));
    }
  }
  if (refs.haveCardtype) {
    std::map<std::pair<int, int>, int64_t> missing;
    for (const auto& [key, n] : refs.cardRefs) {
      if (refs.cardKeys.count(key) == 0) missing[key] = n;
    }
    if (!missing.empty()) {
      std::string list;
      // This list is not cut, unlike the city codes above; an entry reads "3/1 (20 records)".
      for (const auto& [k, n] : missing) {
        if (!list.empty()) list += ", ";
        list += std::to_string(k.first) + "/" + std::to_string(k.second) + " (" + std::to_string(n) + " records)";
      }
      report.Note("haoduan-cardtype-missing", -1,
                  "haoduan records point at card-type keys (code/flag) that the card-type table lacks, so those "
                  "numbers answer an empty card type: " + list);
    }
  }
  return report;
}

}  // namespace cd
