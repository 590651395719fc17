// The simplified table: source, check and dump. Layout:
// format/SimplifiedFormat.h. Source, one line per traditional form, in any
// order (canonical: by the traditional form's code point, as dump writes it):
//   traditional<TAB>simplified
// each one character (單	单).
#ifndef TOOLS_SIMPLIFIED_H_
#define TOOLS_SIMPLIFIED_H_

#include <string>
#include <vector>

#include "Files.h"
#include "Report.h"
#include "SimplifiedFormat.h"

namespace cd {

Bytes BuildSimplified(const std::string& path);
// The same from the source's text; `path` names it in messages.
Bytes BuildSimplifiedSource(const std::string& path, const std::string& content);
// Every breach, as the kit's reader would refuse it; `out` gets what decodes.
void CheckSimplified(const Bytes& b, Report* report, std::vector<simplifiedformat::Record>* out);
std::string DumpSimplified(const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_SIMPLIFIED_H_
