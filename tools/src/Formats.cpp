/*
 * Builds, checks and dumps the format table. Building turns rows into plans and areas and stops at
 * the first fault with a SourceError, while CheckFormats decodes bytes and goes on after a bad
 * field as long as it can tell where the next record starts. Both put the fields through
 * PlanFault, FormatRowFault and AreaFault, so one set of rules serves source and table.
 * DumpFormats writes what the check decoded in the form of the source, including records that were
 * reported as faulty.
 */
#include "Formats.h"

#include <algorithm>

#include "Errors.h"
#include "Tsv.h"

namespace cd {

namespace ff = formatsformat;

namespace {

size_t Size16(const unsigned char* p) { return static_cast<size_t>(ff::Decode16(p)); }

// True for an empty string as well, which the trunk prefix relies on, since empty means none
// there. A caller that needs at least one digit must test the size itself.
bool Digits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Why a plan's own fields break the rules, or "".
std::string PlanFault(const ff::Plan& p) {
  if (p.countryCode < 1 || p.countryCode > ff::kMaxCountryCode) {
    return "country code " + std::to_string(p.countryCode) + " outside 1..999";
  }
  if (p.trunk.size() > ff::kMaxTrunk || !Digits(p.trunk)) return "a trunk prefix is at most 4 ASCII digits";
  if (p.national.empty() || p.national.size() > ff::kMaxNationalPattern) {
    return "a national number pattern of 1 to " + std::to_string(ff::kMaxNationalPattern) + " bytes";
  }
  int groups = 0;
  // PatternFault also hands back a group count, which matters only where a format refers to the
  // pattern, so it is dropped here.
  std::string fault = ff::PatternFault(p.national, &groups);
  return fault.empty() ? "" : "national number pattern: " + fault;
}

// Returns the first fault of the leading pattern, the number pattern and the format, in that
// order, or "" when all three hold.
std::string FormatRowFault(const ff::Format& f) {
  int groups = 0;
  if (f.leading.size() > ff::kMaxLeadingPattern) {
    return "a leading digits pattern longer than " + std::to_string(ff::kMaxLeadingPattern) + " bytes";
  }
  // An empty leading pattern means any number, so it is not parsed as a pattern.
  std::string fault = f.leading.empty() ? "" : ff::PatternFault(f.leading, &groups);
  if (!fault.empty()) return "leading digits pattern: " + fault;
  if (f.pattern.empty() || f.pattern.size() > ff::kMaxNumberPattern) {
    return "a number pattern of 1 to " + std::to_string(ff::kMaxNumberPattern) + " bytes";
  }
  // Must run after the leading pattern's call, which shares groups: FormatFault below has to judge
  // the format by the groups of the number pattern.
  fault = ff::PatternFault(f.pattern, &groups);
  if (!fault.empty()) return "number pattern: " + fault;
  return ff::FormatFault(f.format, groups);
}

// prev is the area before this one, or null for the first. Codes must rise strictly, which rules
// out repeats too: after 755, both 755 and 754 fail.
std::string AreaFault(const ff::Area* prev, const ff::Area& a) {
  if (!ff::IsAreaCode(a.code)) return "area code " + std::to_string(a.code) + " is none of 010, 020..029, 0300..0999";
  // The value combines kSevenDigits and kEightDigits; 0 would be an area without any local length.
  if (a.lengths < 1 || a.lengths > 3) return "local lengths " + std::to_string(a.lengths) + " outside 1..3";
  if (prev != nullptr && a.code <= prev->code) return "area codes out of order or repeated";
  return "";
}

// Takes three exact spellings. Anything else, "8 7" included, gives 0, which the caller turns into
// a fault.
int ParseLengths(const std::string& text) {
  if (text == "7") return ff::kSevenDigits;
  if (text == "8") return ff::kEightDigits;
  if (text == "7 8") return ff::kSevenDigits | ff::kEightDigits;
  return 0;
}

const char* LengthsText(int lengths) {
  switch (lengths) {
    case ff::kSevenDigits: return "7";
    case ff::kEightDigits: return "8";
    default: return "7 8";
  }
}

}  // namespace

Bytes BuildFormats(const std::string& path) { return BuildFormatsSource(path, ReadWholeFile(path)); }

Bytes BuildFormatsSource(const std::string& path, const std::string& content) {
  std::vector<ff::Plan> plans;
  std::vector<ff::Area> areas;
  for (const TsvLine& line : ParseTsv(path, content, 5)) {
    const std::vector<std::string>& f = line.fields;
    const std::string& row = f[0];
    if (row == "plan" && f.size() == 4) {
      // The table stores all plans before the areas, so once an area has been read no further plan
      // or format is taken.
      if (!areas.empty()) throw SourceError(path, line.number, "plans come before the areas");
      ff::Plan p;
      p.countryCode = static_cast<int>(ParseDecimal(path, line.number, f[1], 1, ff::kMaxCountryCode, "country code"));
      p.trunk = f[2] == "-" ? "" : f[2];
      p.national = f[3];
      // The source must say - for no trunk prefix. A truly empty field is refused, so a forgotten
      // value is not taken for none.
      std::string fault = f[2].empty() ? "a trunk prefix is digits, or - for none" : PlanFault(p);
      if (fault.empty() && !plans.empty() && p.countryCode <= plans.back().countryCode) {
        fault = "country codes out of order or repeated";
      }
      // Tested before the plan is added, so a source may reach the limit itself; this fault
      // replaces any found earlier for the row.
      if (plans.size() == ff::kMaxPlans) fault = "more than " + std::to_string(ff::kMaxPlans) + " plans";
      if (!fault.empty()) throw SourceError(path, line.number, fault);
      plans.push_back(p);
    } else if (row == "format" && f.size() == 5) {
      // A format belongs to the latest plan, and its code is compared as text: under plan 86, "86"
      // matches and "086" does not.
      if (plans.empty() || !areas.empty() || f[1] != std::to_string(plans.back().countryCode)) {
        throw SourceError(path, line.number, "a format follows its country code's plan");
      }
      ff::Format fm{f[2] == "-" ? "" : f[2], f[3], f[4]};
      std::string fault = f[2].empty() ? "a leading digits pattern, or - for any" : FormatRowFault(fm);
      // The 64th format passes, as 63 are stored when it is tested; the 65th is refused.
      if (plans.back().formats.size() == ff::kMaxFormats) fault = "more than 64 formats for one country code";
      if (!fault.empty()) throw SourceError(path, line.number, fault);
      plans.back().formats.push_back(fm);
    } else if (row == "area" && f.size() == 3) {
      ff::Area a;
      // The size test comes first so that the first two characters exist. 010 and 0755 pass, while
      // 0010 fails on its second digit.
      if (f[1].size() < 3 || f[1].size() > 4 || f[1][0] != '0' || f[1][1] == '0' || !Digits(f[1])) {
        throw SourceError(path, line.number, "an area code is 0 and 2 or 3 digits (010, 0755)");
      }
      // The leading 0 is dropped, so 010 is kept as 10 and 0755 as 755. At most three digits are
      // left, which cannot overflow stoi.
      a.code = std::stoi(f[1].substr(1));
      a.lengths = ParseLengths(f[2]);
      std::string fault = a.lengths == 0 ? "local lengths are 7, 8 or \"7 8\"" : "";
      // The number must give the same text back, because the dump writes area codes through
      // AreaText.
      if (fault.empty() && ff::AreaText(a.code) != f[1]) fault = "area code " + f[1] + " is written 0" + std::to_string(a.code);
      if (fault.empty()) fault = AreaFault(areas.empty() ? nullptr : &areas.back(), a);
      if (areas.size() == ff::kMaxAreas) fault = "more than " + std::to_string(ff::kMaxAreas) + " areas";
      if (!fault.empty()) throw SourceError(path, line.number, fault);
      areas.push_back(a);
    } else {
      // Kind and field count are matched together, so a known kind with a wrong number of fields
      // ends up here too.
      throw SourceError(path, line.number,
                        "expected plan<TAB>code<TAB>trunk<TAB>pattern, format<TAB>code<TAB>leading<TAB>pattern<TAB>format "
                        "or area<TAB>area-code<TAB>lengths");
    }
  }
  if (plans.empty()) throw SourceError(path, 0, "no plans");
  Bytes table = ff::Encode(plans, areas);
  if (static_cast<int64_t>(table.size()) > ff::kMaxRegionBytes) {
    throw SourceError(path, 0, "a table of more than " + std::to_string(ff::kMaxRegionBytes) + " bytes, which the kit refuses");
  }
  return table;
}

// Walks the table with one cursor, at. A bad field is reported and the walk goes on, since the
// stored lengths still lead to the next record. A record that runs past the end clears whole, and
// then neither areas nor leftover bytes are judged, because their start is unknown. Either output
// pointer may be null.
void CheckFormats(const Bytes& b, Report* report, std::vector<ff::Plan>* plansOut, std::vector<ff::Area>* areasOut) {
  std::vector<ff::Plan> plans;
  std::vector<ff::Area> areas;
  // This does not end the check: the table is still decoded, so its other breaches show up in the
  // same run.
  if (static_cast<int64_t>(b.size()) > ff::kMaxRegionBytes) {
    report->Error("formats-too-large", -1,
                  std::to_string(b.size()) + " bytes, more than the " + std::to_string(ff::kMaxRegionBytes) +
                      " the kit reads: it refuses the table");
  }
  if (KnownHeader("formats", "a format table", b, ff::kMagic, ff::kVersion, report)) {
    const int count = ff::Decode16(&b[6]);
    size_t at = ff::kHeaderSize;
    bool whole = true;  // false once a record runs past the end
    if (count < 1 || count > ff::kMaxPlans) {
      report->Error("formats-count", 6, "plan count " + std::to_string(count) + " outside 1..999");
      whole = false;
    }
    auto text = [&b](size_t from, size_t n) {
      return std::string(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
    };
    for (int i = 0; i < count && whole; ++i) {
      const int64_t offset = static_cast<int64_t>(at);
      const std::string which = "plan " + std::to_string(i) + ": ";
      // The fixed part is tested first because it holds the two lengths that the second test
      // reads. A trunk of 1 byte and a pattern of 20 need 21 bytes after it. Comparing with what
      // is left, rather than adding to at, keeps the sums small.
      if (b.size() - at < ff::kPlanSize || b.size() - at - ff::kPlanSize < size_t{b[at + 2]} + Size16(&b[at + 4])) {
        report->Error("formats-truncated", offset, which + "runs past the end of the table");
        whole = false;
        break;
      }
      ff::Plan p;
      p.offset = offset;
      p.countryCode = ff::Decode16(&b[at]);
      const size_t trunk = b[at + 2];
      const size_t formats = b[at + 3];
      const size_t national = Size16(&b[at + 4]);
      p.trunk = text(at + ff::kPlanSize, trunk);
      p.national = text(at + ff::kPlanSize + trunk, national);
      std::string fault = formats > ff::kMaxFormats ? "more than 64 formats" : PlanFault(p);
      if (!fault.empty()) report->Error("formats-plan", offset, which + fault);
      if (!plans.empty() && p.countryCode <= plans.back().countryCode) {
        report->Error("formats-order", offset, which + "country codes out of order or repeated");
      }
      at += ff::kPlanSize + trunk + national;
      // Runs over the stored count even when it is above the limit, as stopping early would leave
      // at in the middle of this plan. The count is one byte, so 255 rounds at most.
      for (size_t j = 0; j < formats; ++j) {
        const int64_t fOffset = static_cast<int64_t>(at);
        const std::string fWhich = which + "format " + std::to_string(j) + ": ";
        // The leading pattern's length takes two bytes, the other two lengths one byte each; all
        // are read only once the fixed part is known to be there.
        if (b.size() - at < ff::kFormatSize ||
            b.size() - at - ff::kFormatSize < Size16(&b[at]) + b[at + 2] + b[at + 3]) {
          report->Error("formats-truncated", fOffset, fWhich + "runs past the end of the table");
          // The break leaves the inner loop and whole ends the outer one. The plan is still kept,
          // with the formats read so far.
          whole = false;
          break;
        }
        const size_t leading = Size16(&b[at]);
        const size_t pattern = b[at + 2];
        const size_t format = b[at + 3];
        size_t from = at + ff::kFormatSize;
        ff::Format fm{text(from, leading), text(from + leading, pattern), text(from + leading + pattern, format)};
        fault = FormatRowFault(fm);
        if (!fault.empty()) report->Error("formats-format", fOffset, fWhich + fault);
        p.formats.push_back(fm);
        at = from + leading + pattern + format;
      }
      plans.push_back(p);
    }
    if (whole) {
      if (b.size() - at < 2) {
        report->Error("formats-truncated", static_cast<int64_t>(at), "no area count after the plans");
        // Moving to the end keeps the leftover test below from reporting the same bytes a second
        // time.
        at = b.size();
      } else {
        const int areaCount = ff::Decode16(&b[at]);
        at += 2;
        if (areaCount > ff::kMaxAreas) {
          report->Error("formats-count", static_cast<int64_t>(at - 2), "area count " + std::to_string(areaCount) + " above 711");
        } else if ((b.size() - at) / ff::kAreaSize < static_cast<size_t>(areaCount)) {
          // The division rounds down, so an area that is only partly there counts as missing.
          report->Error("formats-truncated", static_cast<int64_t>(at), "the areas run past the end of the table");
          at = b.size();
        } else {
          // The count was tested against the bytes left, so these reads stay inside the table.
          // Each area is compared with the one stored before it, faulty or not.
          for (int i = 0; i < areaCount; ++i, at += ff::kAreaSize) {
            ff::Area a;
            a.offset = static_cast<int64_t>(at);
            a.code = ff::Decode16(&b[at]);
            a.lengths = b[at + 2];
            std::string fault = AreaFault(areas.empty() ? nullptr : &areas.back(), a);
            if (!fault.empty()) report->Error("formats-area", a.offset, "area " + std::to_string(i) + ": " + fault);
            areas.push_back(a);
          }
        }
      }
      if (at < b.size()) {
        report->Error("formats-leftover", static_cast<int64_t>(at), std::to_string(b.size() - at) + " bytes after the last area");
      }
    }
  }
  // With newerLayout set the summary is left alone, as counts made under this layout would say
  // nothing about the table.
  if (!report->newerLayout) {
    report->summary = "format table, " + std::to_string(plans.size()) + " country codes, " + std::to_string(areas.size()) + " areas";
  }
  // The move comes after the summary, which still needs both sizes.
  if (plansOut != nullptr) *plansOut = std::move(plans);
  if (areasOut != nullptr) *areasOut = std::move(areas);
}

std::string DumpFormats(const Bytes& region, Report* report) {
  std::vector<ff::Plan> plans;
  std::vector<ff::Area> areas;
  CheckFormats(region, report, &plans, &areas);
  std::string out;
  // Reverses the builder's reading: an empty trunk or leading pattern must be written as -, since
  // the builder refuses an empty field.
  auto field = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
  for (const ff::Plan& p : plans) {
    const std::string code = std::to_string(p.countryCode);
    out += "plan\t" + code + "\t" + field(p.trunk) + "\t" + p.national + "\n";
    for (const ff::Format& f : p.formats) out += "format\t" + code + "\t" + field(f.leading) + "\t" + f.pattern + "\t" + f.format + "\n";
  }
  for (const ff::Area& a : areas) out += "area\t" + ff::AreaText(a.code) + "\t" + LengthsText(a.lengths) + "\n";
  return out;
}

}  // namespace cd
