// The surname table: source, check and dump. Layout: format/SurnamesFormat.h.
// Source, one line per surname, in any order (canonical: by the surname's
// UTF-8 bytes, under the comment block that dump writes):
//   surname<TAB>reading[ / reading...]<TAB>reference
// a reading one tone-marked syllable per character, separated by one space;
// the first reading is the one names are shown, sorted and indexed by.
#ifndef TOOLS_SURNAMES_H_
#define TOOLS_SURNAMES_H_

#include <string>
#include <vector>

#include "Files.h"
#include "Report.h"
#include "SurnamesFormat.h"

namespace cd {

Bytes BuildSurnames(const std::string& path);
// The same from the source's text; `path` names it in messages.
Bytes BuildSurnamesSource(const std::string& path, const std::string& content);
// Every breach, as the kit's reader would refuse it; `records` gets what decodes.
void CheckSurnames(const Bytes& region, Report* report, std::vector<surnamesformat::Record>* records);
std::string DumpSurnames(const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_SURNAMES_H_
