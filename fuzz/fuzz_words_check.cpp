// The data tool's word-table check and dump on any bytes: no read outside
// the region, and a region that checks clean dumps to a source that builds a
// table with the same words and readings (and checks clean again).
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Report.h"
#include "Words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const cd::Bytes region(data, data + size);
  cd::Report report(1);  // counts only
  const std::string source = cd::DumpWords(region, &report);
  if (report.errors > 0 || report.newerLayout) return 0;  // a newer layout is skipped unread
  const cd::Bytes again = cd::EncodeWords(cd::ParseWordsSource("dump", source));
  cd::Report second(1);
  FUZZ_CHECK(cd::DumpWords(again, &second) == source);
  FUZZ_CHECK(second.errors == 0);
  return 0;
}
