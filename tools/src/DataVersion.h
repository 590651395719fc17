// The version table: source, check and dump. Layout: format/VersionFormat.h.
// Source: one line of text ending in LF, e.g.
//   2026-12-29; libphonenumber 8.13.51, CLDR 48, Unihan 17.0
// the date the data was made, then its sources with their versions.
#ifndef TOOLS_DATAVERSION_H_
#define TOOLS_DATAVERSION_H_

#include <string>

#include "Files.h"
#include "Report.h"

namespace cd {

Bytes BuildDataVersion(const std::string& path);
Bytes BuildDataVersionSource(const std::string& path, const std::string& content);
// Every breach, as the kit's reader would refuse it; `text` gets the text
// when the table holds one.
void CheckDataVersion(const Bytes& region, Report* report, std::string* text);
std::string DumpDataVersion(const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_DATAVERSION_H_
