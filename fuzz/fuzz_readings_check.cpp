// The readings table's checker (what `contactdata check` reports and `dump`
// prints) on any bytes, the whole of a file: it never reads out of bounds,
// and a table it passes dumps to a source that builds into a table of the
// same dump, so encoder and checker agree on every rule. (The same dump, not
// the same bytes: the encoder numbers the syllables as they first occur, and
// a table with its syllables in another order reads alike.)
#include <cstdint>
#include <string>

#include "Errors.h"
#include "FuzzSupport.h"
#include "Readings.h"
#include "Report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const cd::Bytes table(data, data + size);
  cd::Report report(1);  // counts only
  const std::string dump = cd::DumpReadings(table, &report);
  if (report.errors != 0 || report.warnings != 0) return 0;  // a newer layout is skipped unread
  cd::Bytes rebuilt;
  try {
    rebuilt = cd::BuildReadingsSource("dump", dump);
  } catch (const cd::ToolError&) {
    FUZZ_CHECK(false);  // a table that checks clean dumps to a source that builds
  }
  cd::Report again(1);
  FUZZ_CHECK(cd::DumpReadings(rebuilt, &again) == dump);
  FUZZ_CHECK(again.errors == 0 && again.warnings == 0);
  FUZZ_CHECK(rebuilt.size() <= table.size());
  return 0;
}
