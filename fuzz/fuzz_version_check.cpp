// The version table's checker on any bytes, the whole of a file: it never
// reads out of bounds, and a table it passes dumps to a source that builds
// back into the same bytes.
#include <cstdint>
#include <string>

#include "DataVersion.h"
#include "Errors.h"
#include "FuzzSupport.h"
#include "Report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const cd::Bytes table(data, data + size);
  cd::Report report(1);  // counts only
  const std::string dump = cd::DumpDataVersion(table, &report);
  if (report.errors != 0 || report.newerLayout) return 0;
  FUZZ_CHECK(report.warnings == 0);
  cd::Bytes rebuilt;
  try {
    rebuilt = cd::BuildDataVersionSource("dump", dump);
  } catch (const cd::ToolError&) {
    FUZZ_CHECK(false);  // a table that checks clean dumps to a source that builds
  }
  FUZZ_CHECK(rebuilt == table);
  return 0;
}
