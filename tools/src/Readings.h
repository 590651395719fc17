// The readings table of the characters above U+FFFF: source, check and dump.
// Layout: format/ReadingsFormat.h. Source, one line per character, in any
// order (canonical: by code point, as dump writes it):
//   U+XXXXX<TAB>reading<TAB>reading...
// each reading one tone-marked syllable, the most common first.
#ifndef TOOLS_READINGS_H_
#define TOOLS_READINGS_H_

#include <string>
#include <vector>

#include "Files.h"
#include "ReadingsFormat.h"
#include "Report.h"

namespace cd {

Bytes BuildReadings(const std::string& path);
// The same from the source's text; `path` names it in messages.
Bytes BuildReadingsSource(const std::string& path, const std::string& content);
// Every breach, as the kit's reader would refuse it; `out` gets what decodes.
void CheckReadings(const Bytes& b, Report* report, std::vector<readingsformat::Record>* out);
std::string DumpReadings(const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_READINGS_H_
