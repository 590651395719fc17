// The service-number table: source, check and dump. Layout:
// format/ServicesFormat.h. Source, one line per number, in any order
// (canonical: by the number's bytes, under the comment block that dump
// writes):
//   number<TAB>name<TAB>reference
#ifndef TOOLS_SERVICES_H_
#define TOOLS_SERVICES_H_

#include <string>
#include <vector>

#include "Files.h"
#include "Report.h"
#include "ServicesFormat.h"

namespace cd {

Bytes BuildServices(const std::string& path);
// The same from the source's text; `path` names it in messages.
Bytes BuildServicesSource(const std::string& path, const std::string& content);
// Every breach, as the kit's reader would refuse it; `records` gets what decodes.
void CheckServices(const Bytes& b, Report* report, std::vector<servicesformat::Record>* out);
std::string DumpServices(const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_SERVICES_H_
