/*
 * Collects findings and prints them. Report::Add counts a finding and remembers its code before
 * choosing where it goes: to the sink, into the kept list, or into a per-severity dropped count.
 * PrintReport later adds those dropped counts to the findings its own limit hides, so the closing
 * tally covers both. KnownLayout writes to the same Report and decides whether a checker may read
 * on.
 */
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

void Report::Add(Severity severity, const std::string& code, int64_t offset, const std::string& message) {
  const int s = static_cast<int>(severity);
  if (severity == Severity::kError) ++errors;
  if (severity == Severity::kWarning) ++warnings;
  codes_.insert(code);
  // With keep_ at 2, a third warning raises dropped_[1] to 1 while `warnings` reads 3; a later
  // error still has its own two places.
  if (sink_) {
    sink_(Finding{severity, code, offset, message});
  } else if (keep_ == 0 || kept_[s] < keep_) {
    findings.push_back({severity, code, offset, message});
    ++kept_[s];
  } else {
    ++dropped_[s];
  }
}

void PrintFinding(const std::string& label, int64_t regionOffset, const Finding& f) {
  if (f.offset >= 0) {
    const long long abs = static_cast<long long>(regionOffset) + f.offset;
    std::printf("%s: offset %lld (0x%llx): %s [%s]: %s\n", label.c_str(), abs, abs, SeverityName(f.severity),
                f.code.c_str(), f.message.c_str());
  } else {
    std::printf("%s: %s [%s]: %s\n", label.c_str(), SeverityName(f.severity), f.code.c_str(), f.message.c_str());
  }
}

void PrintReport(const std::string& label, int64_t regionOffset, const Report& report, size_t limit) {
  // Indexed by the value of Severity, like kept_ and dropped_: a fourth severity needs all of
  // these arrays and the loop below widened.
  size_t shown[3] = {0, 0, 0};
  size_t hidden[3] = {0, 0, 0};
  for (const Finding& f : report.findings) {
    int s = static_cast<int>(f.severity);
    if (limit != 0 && shown[s] >= limit) {
      ++hidden[s];
      continue;
    }
    ++shown[s];
    PrintFinding(label, regionOffset, f);
  }
  for (int s = 0; s < 3; ++s) {
    // With limit 10, 100 kept errors and 5 dropped ones, the limit hides 90 and the line reports
    // 95 more.
    hidden[s] += report.Dropped(static_cast<Severity>(s));
    if (hidden[s] > 0) {
      std::printf("%s: ... and %zu more %s%s (--all shows every one)\n", label.c_str(), hidden[s],
                  SeverityName(static_cast<Severity>(s)), hidden[s] == 1 ? "" : "s");
    }
  }
}

// With `known` 2, version 0 is an error, 1 and 2 pass, and 3 is a warning that leaves `errors` as
// it was.
bool KnownLayout(const std::string& kind, int64_t version, int64_t known, int64_t offset, Report* report) {
  if (version == 0) {
    report->Error(kind + "-version", offset, "layout version 0: no tool writes it, the kit refuses the table");
    return false;
  }
  if (version > known) {
    report->Warn(kind + "-newer", offset,
                 "layout version " + std::to_string(version) + ", newer than the " + std::to_string(known) +
                     " this tool reads: the kit skips the table and answers as without it; nothing else of it was "
                     "checked");
    report->newerLayout = true;
    report->summary = kind + " table of layout version " + std::to_string(version) + ", skipped";
    return false;
  }
  return true;
}

}  // namespace cd
