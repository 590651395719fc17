// The format table: source, check and dump. Layout: format/FormatsFormat.h.
// Source, one line per row, plans ascending by country code with each
// plan's formats right after it (in the order they are tried), then the
// areas ascending:
//   plan<TAB>code<TAB>trunk<TAB>national-pattern     trunk: digits, or - for none
//   format<TAB>code<TAB>leading<TAB>pattern<TAB>format   leading: a pattern, or - for any
//   area<TAB>area-code<TAB>lengths                   0755<TAB>7, 7 8 or 8
#ifndef TOOLS_FORMATS_H_
#define TOOLS_FORMATS_H_

#include <string>
#include <vector>

#include "Files.h"
#include "FormatsFormat.h"
#include "Report.h"

namespace cd {

Bytes BuildFormats(const std::string& path);
// The same from the source's text; `path` names it in messages.
Bytes BuildFormatsSource(const std::string& path, const std::string& content);
// Every breach, as the kit's reader would refuse it; `plans` and `areas` get what decodes.
void CheckFormats(const Bytes& b, Report* report, std::vector<formatsformat::Plan>* plans,
                  std::vector<formatsformat::Area>* areas);
std::string DumpFormats(const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_FORMATS_H_
