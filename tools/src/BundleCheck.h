// check of a bundle, in three parts that each return their report: the
// manifest (its grammar, its identity against the bundle, its regions), each
// table on its own, and the cross-checks of the tables against one another.
// Printing is the caller's (Main).
#ifndef TOOLS_BUNDLECHECK_H_
#define TOOLS_BUNDLECHECK_H_

#include <string>
#include <vector>

#include "Kinds.h"
#include "Manifest.h"
#include "Report.h"

namespace cd {

struct CheckOptions {
  size_t limit = 100;  // findings shown per severity and region; 0: all
  bool quiet = false;  // only the summary lines
};

// The report for one region checked: it keeps the findings that will be
// shown, or (every finding wanted) prints each as it comes.
Report CheckReport(const std::string& label, int64_t regionOffset, const CheckOptions& options);

struct ManifestCheck {
  Report report;            // under the bundle's label; its summary: "N tables in S bytes"
  std::string refusal;      // non-empty: the regions are not to be checked ("the manifest ...")
  std::vector<ManifestEntry> tables;  // the regions to check: those inside the bundle
};

ManifestCheck CheckManifest(const std::string& bundlePath, const std::string& manifestPath,
                            const CheckOptions& options);

// "BUNDLE[haoduan 138]": how a table's findings are labelled.
std::string RegionLabel(const std::string& bundlePath, const ManifestEntry& e);

// One table of the bundle; adds what the cross-checks need to *refs.
Report CheckTable(const std::string& bundlePath, const ManifestEntry& e, const CheckOptions& options,
                  CrossRefs* refs);

// What the haoduan records point at and the text tables lack (notes).
Report CrossCheck(const std::string& bundlePath, const CrossRefs& refs, const CheckOptions& options);

}  // namespace cd

#endif  // TOOLS_BUNDLECHECK_H_
