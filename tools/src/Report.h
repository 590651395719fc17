// Findings of `check`: each breach of a format rule or producer rule, with
// the byte offset it concerns and a sentence, under a short stable code that
// tests and scripts can match (for example "haoduan-unsorted").
#ifndef TOOLS_REPORT_H_
#define TOOLS_REPORT_H_

#include <cstdint>
#include <string>
#include <vector>

namespace cd {

enum class Severity { kError, kWarning, kNote };

struct Finding {
  Severity severity;
  std::string code;
  int64_t offset;  // from the start of the region checked; -1: the region as a whole
  std::string message;
};

class Report {
 public:
  void Error(const std::string& code, int64_t offset, const std::string& message) {
    Add(Severity::kError, code, offset, message);
  }
  void Warn(const std::string& code, int64_t offset, const std::string& message) {
    Add(Severity::kWarning, code, offset, message);
  }
  void Note(const std::string& code, int64_t offset, const std::string& message) {
    Add(Severity::kNote, code, offset, message);
  }
  void Add(Severity severity, const std::string& code, int64_t offset, const std::string& message) {
    findings.push_back({severity, code, offset, message});
    if (severity == Severity::kError) ++errors;
    if (severity == Severity::kWarning) ++warnings;
  }
  bool Has(const std::string& code) const {
    for (const Finding& f : findings) {
      if (f.code == code) return true;
    }
    return false;
  }

  std::vector<Finding> findings;
  int errors = 0;
  int warnings = 0;
  std::string summary;  // one line describing what was found, set by the checker
};

// Prints the findings as "file: offset N (0xN): error [code]: sentence", the
// offset counted from the start of the file (region offset added). At most
// `limit` lines per severity (0: no limit), then a count of the rest.
void PrintReport(const std::string& label, int64_t regionOffset, const Report& report, size_t limit);

}  // namespace cd

#endif  // TOOLS_REPORT_H_
