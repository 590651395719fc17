#include "Report.h"

#include <cstdio>

namespace cd {

namespace {

const char* SeverityName(Severity s) {
  switch (s) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    case Severity::kNote: return "note";
  }
  return "?";
}

}  // namespace

void PrintReport(const std::string& label, int64_t regionOffset, const Report& report, size_t limit) {
  size_t shown[3] = {0, 0, 0};
  size_t hidden[3] = {0, 0, 0};
  for (const Finding& f : report.findings) {
    int s = static_cast<int>(f.severity);
    if (limit != 0 && shown[s] >= limit) {
      ++hidden[s];
      continue;
    }
    ++shown[s];
    if (f.offset >= 0) {
      long long abs = static_cast<long long>(regionOffset + f.offset);
      std::printf("%s: offset %lld (0x%llx): %s [%s]: %s\n", label.c_str(), abs, abs, SeverityName(f.severity),
                  f.code.c_str(), f.message.c_str());
    } else {
      std::printf("%s: %s [%s]: %s\n", label.c_str(), SeverityName(f.severity), f.code.c_str(), f.message.c_str());
    }
  }
  for (int s = 0; s < 3; ++s) {
    if (hidden[s] > 0) {
      std::printf("%s: ... and %zu more %s%s (--all shows every one)\n", label.c_str(), hidden[s],
                  SeverityName(static_cast<Severity>(s)), hidden[s] == 1 ? "" : "s");
    }
  }
}

}  // namespace cd
