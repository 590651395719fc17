/*
 * Turns a tab-separated source of numbers, names and references into a binary table, checks such a
 * table, and writes it back as source. Building throws SourceError at the first fault, whereas
 * checking reports faults and goes on for as long as fields can still be decoded. Both use the
 * same fault helpers, which return an empty string for a good field, so a source and a table are
 * held to the same field limits. Dumping runs the check first and writes the records it decoded.
 */
#include "Services.h"

#include <algorithm>

#include "Errors.h"
#include "Records.h"
#include "Text.h"
#include "Tsv.h"

namespace cd {

namespace vf = servicesformat;

namespace {

// What dump writes above the records, so that a dumped tree documents itself.
const char kHeader[] =
    "# Service numbers: every number here is a SERVICE number, and its name is the place a caller ID shows.\n"
    "# number<TAB>name<TAB>reference\n"
    "# number: 3 to 6 digits, not starting with 0; reference: the public assignment the number rests on.\n";

// The digits are compared as plain ASCII, so full-width digits fail. The length is tested first,
// and the leading zero last, when the text is known to hold digits only. With the limits 3 to 6,
// "12" fails on its length and "0110" on its first digit.
std::string NumberFault(const std::string& s) {
  if (s.size() < vf::kMinDigits || s.size() > vf::kMaxDigits ||
      !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) || s[0] == '0') {
    return "the number " + ShownText(s) + " is not " + std::to_string(vf::kMinDigits) + " to " +
           std::to_string(vf::kMaxDigits) + " digits starting with 1 to 9";
  }
  return "";
}

// The limit counts bytes, not characters: a common Chinese character takes three of them in UTF-8.
std::string NameFault(const std::string& s) {
  if (s.empty() || s.size() > vf::kMaxNameBytes) {
    return "a name of " + std::to_string(s.size()) + " bytes (1 to " + std::to_string(vf::kMaxNameBytes) + ")";
  }
  std::vector<uint32_t> cps;
  if (!Utf8CodePoints(s, &cps)) return "the name is not UTF-8";
  for (uint32_t c : cps) {
    if (IsControl(c) || IsInvisible(c)) return "the name " + ShownText(s) + " holds a control or invisible character";
  }
  // IsInvisible covers neither the plain space nor the ideographic space U+3000, so both may stand
  // inside a name and are refused only at its ends. The name is not empty here, so front() and
  // back() are valid.
  if (cps.front() == ' ' || cps.back() == ' ' || cps.front() == 0x3000 || cps.back() == 0x3000) {
    return "the name " + ShownText(s) + " starts or ends with a space";
  }
  return "";
}

// Looser than NameFault: only control characters are refused, which keeps out the tab and newline
// that would break a source line. An empty reference is a fault.
std::string ReferenceFault(const std::string& s) {
  if (s.empty() || s.size() > vf::kMaxReferenceBytes) {
    return "a reference of " + std::to_string(s.size()) + " bytes (1 to " + std::to_string(vf::kMaxReferenceBytes) +
           "): every number names the assignment it rests on";
  }
  std::vector<uint32_t> cps;
  if (!Utf8CodePoints(s, &cps)) return "the reference is not UTF-8";
  for (uint32_t c : cps) {
    if (IsControl(c)) return "the reference holds a control character";
  }
  return "";
}

}  // namespace

Bytes BuildServices(const std::string& path) { return BuildServicesSource(path, ReadWholeFile(path)); }

Bytes BuildServicesSource(const std::string& path, const std::string& content) {
  std::vector<vf::Record> records;
  for (const TsvLine& line : ParseTsv(path, content, 3)) {
    if (line.fields.size() != 3) throw SourceError(path, line.number, "expected number<TAB>name<TAB>reference");
    vf::Record r{line.fields[0], line.fields[1], line.fields[2], line.number};
    std::string fault = NumberFault(r.number);
    // Each test runs only while no fault is known, so the message names the leftmost bad field of
    // the line.
    if (fault.empty()) fault = NameFault(r.name);
    if (fault.empty()) fault = ReferenceFault(r.reference);
    if (!fault.empty()) throw SourceError(path, line.number, fault);
    records.push_back(std::move(r));
  }
  if (records.empty()) throw SourceError(path, 0, "no service numbers");
  if (records.size() > vf::kMaxRecords) {
    throw SourceError(path, 0, std::to_string(records.size()) + " numbers (at most " + std::to_string(vf::kMaxRecords) + ")");
  }
  // Source lines may come in any order because they are sorted here; CheckServices requires
  // numbers that strictly ascend by their bytes.
  SortUniqueByBytes(path, &records, [](const vf::Record& r) -> const std::string& { return r.number; });
  return vf::Encode(records);
}

void CheckServices(const Bytes& b, Report* report, std::vector<vf::Record>* out) {
  report->summary = "service-number table";
  // The header has to be accepted before the count is read from it; otherwise nothing below runs.
  if (!KnownHeader("services", "a service-number table", b, vf::kMagic, vf::kVersion, report)) return;
  // The cast keeps the count within 0..65535, whatever the sign of the decoder's result.
  const int count = static_cast<uint16_t>(DecodeFixed16LE(&b[vf::kCountAt]));
  if (count < 1 || count > vf::kMaxRecords) {
    report->Error("services-count", vf::kCountAt,
                  "record count " + std::to_string(count) + " outside 1.." + std::to_string(vf::kMaxRecords));
    return;
  }
  Text8Reader in(b, vf::kHeaderSize);
  std::string previous;
  // Records vary in length and carry no index, so each is found only by reading all those before
  // it. That is why a truncated field ends the check, while a field with bad content is reported
  // and passed.
  for (int i = 0; i < count; ++i) {
    vf::Record r;
    r.offset = static_cast<int64_t>(in.at());
    const std::string which = "record " + std::to_string(i) + ": ";
    if (!in.Next(&r.number)) {
      report->Error("services-truncated", r.offset, which + "runs past the end of the table");
      return;
    }
    std::string fault = NumberFault(r.number);
    if (!fault.empty()) report->Error("services-number", r.offset, which + fault);
    // The order is that of bytes, not of numeric value: "1000" after "110" is unsorted, because
    // '0' is below '1' in the second place.
    if (i > 0 && !BytesBefore(previous, r.number)) {
      const bool same = previous == r.number;
      report->Error(same ? "services-duplicate" : "services-unsorted", r.offset,
                    which + ShownText(r.number) +
                        (same ? " repeats the number before it" : " comes after " + ShownText(previous)) +
                        ": numbers must ascend by their bytes, each once");
    }
    // The next record is compared with this one even if this one was out of order: 300, 200, 250
    // gives one finding, at 200. The copy is needed because r is moved into `out` below.
    previous = r.number;
    // Faults in the name and the reference point at the field itself; faults in the number and
    // truncation point at the start of the record.
    int64_t where = static_cast<int64_t>(in.at());
    if (!in.Next(&r.name)) {
      report->Error("services-truncated", r.offset, which + "runs past the end of the table");
      return;
    }
    fault = NameFault(r.name);
    if (!fault.empty()) report->Error("services-name", where, which + fault);
    where = static_cast<int64_t>(in.at());
    if (!in.Next(&r.reference)) {
      report->Error("services-truncated", r.offset, which + "runs past the end of the table");
      return;
    }
    fault = ReferenceFault(r.reference);
    if (!fault.empty()) report->Error("services-reference", where, which + fault);
    // Updated after each whole record, so a table cut off inside its third record is summed up as
    // 2 numbers.
    report->summary = "service-number table, " + std::to_string(i + 1) + " number" + (i == 0 ? "" : "s");
    if (out != nullptr) out->push_back(std::move(r));
  }
  if (in.at() < b.size()) {
    report->Error("services-leftover", static_cast<int64_t>(in.at()),
                  std::to_string(b.size() - in.at()) + " bytes after the last record");
  }
}

// Returns text even when the check finds errors, so the caller has to look at the report. If the
// header or the count is refused, the text is the comment block alone.
std::string DumpServices(const Bytes& region, Report* report) {
  std::vector<vf::Record> records;
  CheckServices(region, report, &records);
  std::string out = kHeader;
  for (const vf::Record& r : records) out += r.number + "\t" + r.name + "\t" + r.reference + "\n";
  return out;
}

}  // namespace cd
