// Findings of `check`: each breach of a format rule or producer rule, with
// the byte offset it concerns and a sentence, under a short stable code that
// tests and scripts can match (for example "haoduan-unsorted").
#ifndef TOOLS_REPORT_H_
#define TOOLS_REPORT_H_

#include <cstdint>
#include <functional>
#include <set>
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

// Keeps the counts of every finding but only the first few of each severity,
// so that memory stays bounded however many breaches a file holds; or hands
// each finding to a sink as it comes (check --all prints them at once).
class Report {
 public:
  static constexpr size_t kDefaultKeep = 100;

  explicit Report(size_t keep = kDefaultKeep) : keep_(keep) {}

  void Error(const std::string& code, int64_t offset, const std::string& message) {
    Add(Severity::kError, code, offset, message);
  }
  void Warn(const std::string& code, int64_t offset, const std::string& message) {
    Add(Severity::kWarning, code, offset, message);
  }
  void Note(const std::string& code, int64_t offset, const std::string& message) {
    Add(Severity::kNote, code, offset, message);
  }
  void Add(Severity severity, const std::string& code, int64_t offset, const std::string& message);
  bool Has(const std::string& code) const { return codes_.count(code) > 0; }
  // Every finding goes to `sink` from now on, none is kept.
  void SetSink(std::function<void(const Finding&)> sink) { sink_ = std::move(sink); }
  // Findings of a severity that were neither kept nor handed to a sink.
  size_t Dropped(Severity s) const { return dropped_[static_cast<int>(s)]; }

  std::vector<Finding> findings;  // the first ones of each severity, in order
  int errors = 0;
  int warnings = 0;
  std::string summary;  // one line describing what was found, set by the checker
  // The table is of a layout newer than the checker reads: nothing else of
  // it was checked, and a dump has nothing of it to write.
  bool newerLayout = false;

 private:
  size_t keep_;
  size_t kept_[3] = {0, 0, 0};
  size_t dropped_[3] = {0, 0, 0};
  std::set<std::string> codes_;
  std::function<void(const Finding&)> sink_;
};

// The layout version of a table the kit reads itself: true when the check
// goes on. 0 is an error; a version above `known` is a newer tool's, which
// the kit skips: a warning ("KIND-newer"), and report->newerLayout.
bool KnownLayout(const std::string& kind, int64_t version, int64_t known, int64_t offset, Report* report);

// One finding as "file: offset N (0xN): error [code]: sentence".
void PrintFinding(const std::string& label, int64_t regionOffset, const Finding& f);

// Prints the findings as "file: offset N (0xN): error [code]: sentence", the
// offset counted from the start of the file (region offset added). At most
// `limit` lines per severity (0: no limit), then a count of the rest, the
// findings that the report did not keep included.
void PrintReport(const std::string& label, int64_t regionOffset, const Report& report, size_t limit);

}  // namespace cd

#endif  // TOOLS_REPORT_H_
