// The service-number table's checker (what `contactdata check` reports and
// `dump` prints) on any bytes, the whole of a file: it never reads out of
// bounds, and a table it passes is canonical: its dump builds back into the
// same bytes, so encoder and checker agree on every rule.
#include <cstdint>
#include <string>

#include "Errors.h"
#include "FuzzSupport.h"
#include "Report.h"
#include "Services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const cd::Bytes table(data, data + size);
  cd::Report report(1);  // counts only
  const std::string dump = cd::DumpServices(table, &report);
  // A newer layout is skipped unread.
  if (report.errors != 0 || report.warnings != 0) return 0;
  cd::Bytes rebuilt;
  try {
    rebuilt = cd::BuildServicesSource("dump", dump);
  } catch (const cd::ToolError&) {
    FUZZ_CHECK(false);  // a table that checks clean dumps to a source that builds
  }
  FUZZ_CHECK(rebuilt == table);
  return 0;
}
