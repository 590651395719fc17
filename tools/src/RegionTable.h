// Region tables (RegionFormat.h). Source, one line per record:
//   code<TAB>leading<TAB>region<TAB>name
// country code 1..999; leading digits, "-" for the code's main region; an ISO
// 3166-1 alpha-2 code, "-" for none (+800); the name, "-" for none.
// Canonical form (what dump writes): the records in table order.
#ifndef TOOLS_REGIONTABLE_H_
#define TOOLS_REGIONTABLE_H_

#include <string>
#include <vector>

#include "Files.h"
#include "RegionFormat.h"
#include "Report.h"

namespace cd {

Bytes BuildRegionTable(const std::string& path);
// The same from the source's text; `path` names it in messages.
Bytes BuildRegionSource(const std::string& path, const std::string& content);
// Every breach, as the kit's reader would refuse it; `records` gets what decodes.
void CheckRegionTable(const Bytes& b, Report* report, std::vector<regionformat::Record>* out);
std::string DumpRegionTable(const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_REGIONTABLE_H_
