/*
 * Turns one line of text into the version table's bytes, and checks and dumps such a table.
 * Builder and checker share TextFault, so both hold the text to the same rules. CheckDataVersion
 * goes through header, layout, length and text in that order and returns at the first breach,
 * since each step relies on the ones before it.
 */
#include "DataVersion.h"

#include <algorithm>

#include "Errors.h"
#include "Text.h"
#include "VersionFormat.h"

namespace cd {

namespace vf = versionformat;

namespace {

// Returns the first broken rule, or "" for a good text. The size counts bytes, not characters, and
// is tested first so that front() and back() never meet an empty string.
std::string TextFault(const std::string& text) {
  if (text.empty() || text.size() > vf::kMaxText) {
    return "a text of " + std::to_string(text.size()) + " bytes (1 to " + std::to_string(vf::kMaxText) + ")";
  }
  std::vector<uint32_t> cps;
  if (!Utf8CodePoints(text, &cps)) return "the text is not UTF-8";
  for (uint32_t c : cps) {
    if (IsControl(c)) return "the text holds a control character";
  }
  if (text.front() == ' ' || text.back() == ' ') return "the text starts or ends with a space";
  return "";
}

}  // namespace

Bytes BuildDataVersion(const std::string& path) { return BuildDataVersionSource(path, ReadWholeFile(path)); }

Bytes BuildDataVersionSource(const std::string& path, const std::string& content) {
  const size_t lf = content.find('\n');
  // The first LF must also be the last byte: "a\n" passes, while "a", "a\nb\n" and an empty file
  // are refused.
  if (lf == std::string::npos || lf + 1 != content.size()) {
    throw SourceError(path, 1, "expected one line of text ending in LF");
  }
  const std::string text = content.substr(0, lf);
  const std::string fault = TextFault(text);
  if (!fault.empty()) throw SourceError(path, 1, fault);
  return vf::Encode(text);
}

void CheckDataVersion(const Bytes& b, Report* report, std::string* out) {
  report->summary = "version table";
  // Must come first: the magic, version and length are read at fixed places inside the header.
  if (b.size() < vf::kHeaderSize) {
    report->Error("version-short-header", 0, std::to_string(b.size()) + " bytes: no 8-byte header");
    return;
  }
  if (!std::equal(vf::kMagic, vf::kMagic + 4, b.begin())) {
    report->Error("version-magic", 0, "no CDVN magic: not a version table");
    return;
  }
  const int version = static_cast<uint16_t>(DecodeFixed16LE(&b[vf::kVersionAt]));
  if (!KnownLayout("version", version, vf::kVersion, vf::kVersionAt, report)) return;
  const size_t length = static_cast<uint16_t>(DecodeFixed16LE(&b[vf::kLengthAt]));
  if (length < 1 || length > vf::kMaxText) {
    report->Error("version-length", vf::kLengthAt,
                  "text length " + std::to_string(length) + " outside 1.." + std::to_string(vf::kMaxText));
    return;
  }
  // The size is at least the header's by now, so the subtraction cannot wrap. With a length of 10
  // after the 8-byte header, 17 bytes are truncated and 19 have a leftover.
  if (b.size() - vf::kHeaderSize != length) {
    report->Error(b.size() - vf::kHeaderSize < length ? "version-truncated" : "version-leftover",
                  static_cast<int64_t>(vf::kHeaderSize),
                  "the header gives " + std::to_string(length) + " bytes of text, the table holds " +
                      std::to_string(b.size() - vf::kHeaderSize));
    return;
  }
  const std::string text(b.begin() + vf::kHeaderSize, b.end());
  const std::string fault = TextFault(text);
  if (!fault.empty()) {
    report->Error("version-text", vf::kHeaderSize, fault);
    return;
  }
  report->summary = "version table, " + ShownText(text);
  if (out != nullptr) *out = text;
}

std::string DumpDataVersion(const Bytes& region, Report* report) {
  std::string text;
  CheckDataVersion(region, report, &text);
  // An empty text here means the check failed, because a table that passes holds at least one byte
  // of text.
  return text.empty() ? "" : text + "\n";
}

}  // namespace cd
