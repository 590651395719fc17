/*
 * Builds the region table from its tab-separated source, and checks or prints a built one. Both
 * the builder and the checker run each record through NameFault and OrderFault, passing the record
 * before it and the set of country codes seen so far. The builder throws at the first fault, while
 * the checker reports faults and reads on as long as the record lengths fit. An absent field is an
 * empty string in a Record and "-" in text, and the dump writes it back that way.
 */
#include "RegionTable.h"

#include <algorithm>
#include <set>

#include "Errors.h"
#include "Text.h"
#include "Tsv.h"

namespace cd {

namespace rf = regionformat;

namespace {

// True for an empty string as well, which is how a main record without leading digits passes.
bool Digits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The size test comes first, so both index reads stay inside the string.
bool Letters(const std::string& s) {
  return s.size() == 2 && s[0] >= 'A' && s[0] <= 'Z' && s[1] >= 'A' && s[1] <= 'Z';
}

// Why a name breaks the rules, or "": UTF-8 without C0, DEL or C1 controls.
std::string NameFault(const std::string& name) {
  if (name.size() > rf::kMaxName) return "a name longer than " + std::to_string(rf::kMaxName) + " bytes";
  if (FindUtf8Fault(name) >= 0) return "the name is not UTF-8";
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return "the name holds a control character";
    // U+0080 to U+009F are encoded as C2 80 to C2 9F, so the second byte decides: C2 85 is
    // refused, C2 A0 (a no-break space) passes.
    if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
      return "the name holds a control character";
    }
  }
  return "";
}

// Why `r` may not follow `prev` (null for the first record), or "".
std::string OrderFault(const rf::Record* prev, const rf::Record& r, const std::set<std::string>& codes) {
  const std::string code = std::to_string(r.countryCode);
  if (prev == nullptr || r.countryCode != prev->countryCode) {
    if (prev != nullptr && r.countryCode < prev->countryCode) return "country codes out of order";
    if (!r.leading.empty()) return "+" + code + " has no main record (no leading digits) first";
    // No country code may be a prefix of another, or a number's digits would not tell where the
    // code ends. Looking at earlier codes is enough, because a prefix is the smaller number and so
    // comes first. With 44 in the set, 441 is tried as 4, then 44, and refused.
    for (size_t n = 1; n < code.size(); ++n) {
      if (codes.count(code.substr(0, n)) != 0) return "+" + code + " begins with the country code +" + code.substr(0, n);
    }
    return "";
  }
  // Compared as text, not as numbers: "", "1", "12", "2" is in order. A second main record fails
  // too, since "" is not greater than "".
  if (r.leading <= prev->leading) return "leading digits out of order or repeated under +" + code;
  return "";
}

}  // namespace

Bytes BuildRegionTable(const std::string& path) { return BuildRegionSource(path, ReadWholeFile(path)); }

// The lines are not sorted here, so the source must already be in table order; OrderFault refuses
// it otherwise.
Bytes BuildRegionSource(const std::string& path, const std::string& content) {
  std::vector<rf::Record> records;
  std::set<std::string> codes;
  for (const TsvLine& line : ParseTsv(path, content, 4)) {
    if (line.fields.size() != 4) throw SourceError(path, line.number, "expected code<TAB>leading<TAB>region<TAB>name");
    rf::Record r;
    r.countryCode = static_cast<int>(ParseDecimal(path, line.number, line.fields[0], 1, rf::kMaxCountryCode, "country code"));
    r.leading = line.fields[1] == "-" ? "" : line.fields[1];
    r.region = line.fields[2] == "-" ? "" : line.fields[2];
    r.name = line.fields[3] == "-" ? "" : line.fields[3];
    // The parsed number cannot show a leading zero, so the text itself is looked at.
    if (line.fields[0][0] == '0') throw SourceError(path, line.number, "a country code without leading zeros");
    // Tests the raw field for emptiness, because "-" has already become an empty string in
    // r.leading and is allowed.
    if (line.fields[1].empty() || !Digits(r.leading) || r.leading.size() > rf::kMaxLeading) {
      throw SourceError(path, line.number, "leading digits are 1 to 8 digits, or - for the main region");
    }
    if (!r.region.empty() && !Letters(r.region)) throw SourceError(path, line.number, "the region is two letters A-Z, or -");
    std::string fault = NameFault(r.name);
    // The pointer into `records` is used only during this call, before push_back may move the
    // elements.
    if (fault.empty()) fault = OrderFault(records.empty() ? nullptr : &records.back(), r, codes);
    if (!fault.empty()) throw SourceError(path, line.number, fault);
    codes.insert(std::to_string(r.countryCode));
    records.push_back(r);
  }
  if (records.empty()) throw SourceError(path, 0, "no records");
  if (records.size() > rf::kMaxRecords) throw SourceError(path, 0, "more than 4096 records");
  return rf::Encode(records);
}

// The header tests are chained, so records are read only when size, magic and layout version have
// passed in that order.
void CheckRegionTable(const Bytes& b, Report* report, std::vector<rf::Record>* out) {
  std::vector<rf::Record> records;
  if (b.size() < rf::kHeaderSize) {
    report->Error("region-short-header", 0, "fewer than 8 bytes: no header");
  } else if (!std::equal(rf::kMagic, rf::kMagic + 4, b.begin())) {
    report->Error("region-magic", 0, "no CDRG magic: not a region table");
  } else if (KnownLayout("region", rf::Decode16(&b[4]), rf::kVersion, 4, report)) {
    const int count = rf::Decode16(&b[6]);
    if (count < 1 || count > rf::kMaxRecords) {
      report->Error("region-count", 6, "record count " + std::to_string(count) + " outside 1..4096");
    }
    std::set<std::string> codes;
    size_t at = rf::kHeaderSize;
    for (int i = 0; i < count && count <= rf::kMaxRecords; ++i) {
      const int64_t offset = static_cast<int64_t>(at);
      const std::string which = "record " + std::to_string(i) + ": ";
      // The two length bytes, at +2 and +5, are read only once the fixed part is known to fit.
      // Lengths 3 and 7 then need 10 more bytes, digits first and name after them.
      if (b.size() - at < rf::kRecordSize || b.size() - at - rf::kRecordSize < size_t{b[at + 2]} + b[at + 5]) {
        report->Error("region-truncated", offset, which + "runs past the end of the table");
        // Skips the rest, so that a truncated record is not also reported as leftover bytes.
        at = b.size();
        break;
      }
      rf::Record r;
      r.offset = offset;
      r.countryCode = rf::Decode16(&b[at]);
      const size_t leading = b[at + 2];
      const size_t name = b[at + 5];
      r.leading.assign(b.begin() + static_cast<std::ptrdiff_t>(at + rf::kRecordSize),
                       b.begin() + static_cast<std::ptrdiff_t>(at + rf::kRecordSize + leading));
      r.name.assign(b.begin() + static_cast<std::ptrdiff_t>(at + rf::kRecordSize + leading),
                    b.begin() + static_cast<std::ptrdiff_t>(at + rf::kRecordSize + leading + name));
      // Two zero bytes mean no region. If just one is zero, the string still gets both characters
      // and Letters refuses it below.
      if (b[at + 3] != 0 || b[at + 4] != 0) r.region = std::string{static_cast<char>(b[at + 3]), static_cast<char>(b[at + 4])};
      if (r.countryCode < 1 || r.countryCode > rf::kMaxCountryCode) {
        report->Error("region-country-code", offset, which + "country code " + std::to_string(r.countryCode) + " outside 1..999");
      }
      if (leading > rf::kMaxLeading || !Digits(r.leading)) {
        report->Error("region-leading", offset + 2, which + "leading digits are at most 8 ASCII digits");
      }
      if (!r.region.empty() && !Letters(r.region)) {
        report->Error("region-letters", offset + 3, which + "the region is neither two letters A-Z nor two zero bytes");
      }
      std::string fault = NameFault(r.name);
      if (!fault.empty()) report->Error("region-name", offset + 5, which + fault);
      fault = OrderFault(records.empty() ? nullptr : &records.back(), r, codes);
      if (!fault.empty()) report->Error("region-order", offset, which + fault);
      codes.insert(std::to_string(r.countryCode));
      // Faulty records are kept as well, so the next one is compared with its true neighbour and
      // the dump shows them.
      records.push_back(r);
      at += rf::kRecordSize + leading + name;
    }
    if (at < b.size()) {
      report->Error("region-leftover", static_cast<int64_t>(at), std::to_string(b.size() - at) + " bytes after the last record");
    }
  }
  if (!report->newerLayout) report->summary = "region table, " + std::to_string(records.size()) + " records";
  // Replaces what `out` held, also after a header error, when the list is empty.
  if (out != nullptr) *out = std::move(records);
}

std::string DumpRegionTable(const Bytes& region, Report* report) {
  std::vector<rf::Record> records;
  CheckRegionTable(region, report, &records);
  std::string out;
  // A record with code 44, region GB and no digits or name prints as 44, -, GB, - between tabs,
  // which BuildRegionSource reads back to the same fields.
  auto field = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
  for (const rf::Record& r : records) {
    out += std::to_string(r.countryCode) + "\t" + field(r.leading) + "\t" + field(r.region) + "\t" + field(r.name) + "\n";
  }
  return out;
}

}  // namespace cd
