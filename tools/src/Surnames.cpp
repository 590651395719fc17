/*
 * Builds, checks and dumps a table of surnames, each with one or more readings and a reference.
 * The table stores no syllable count: a reading has as many syllables as the surname has
 * characters, so the surname must be decoded before its readings can be found. Building enforces
 * that match and throws at the first fault; checking relies on it to walk the bytes and reports
 * faults as it goes. The fault helpers serve both and return an empty string for a good field.
 * Dumping joins the checked records back into source lines.
 */
#include "Surnames.h"

#include <algorithm>

#include "Errors.h"
#include "Records.h"
#include "Text.h"
#include "Tsv.h"

namespace cd {

namespace sf = surnamesformat;

namespace {

// The spaces are part of the separator: "a/b" stays one syllable, while "a / b" is two readings.
// Building splits on this text and dumping joins with it.
const char kReadingSeparator[] = " / ";

// What dump writes above the records, so that a dumped tree documents itself.
const char kHeader[] =
    "# Surname readings: a name that starts with one of these surnames is shown, sorted and indexed by the\n"
    "# first reading instead of the first reading the dictionary gives each character; search takes every\n"
    "# reading. A compound surname is tried before the single surname of its first character.\n"
    "# surname<TAB>reading[ / reading...]<TAB>reference\n"
    "# reading: one tone-marked syllable per character, separated by spaces; reference: where it is given.\n";

// Also hands the decoded characters to the caller, which needs their number to count syllables.
// They are filled in even when the fault is too many characters or white space, but stay empty
// when the byte length is refused.
std::string SurnameFault(const std::string& s, std::vector<uint32_t>* cps) {
  if (s.empty() || s.size() > sf::kMaxSurnameBytes) {
    return "a surname of " + std::to_string(s.size()) + " bytes (1 to " + std::to_string(sf::kMaxSurnameBytes) + ")";
  }
  if (!Utf8CodePoints(s, cps)) return "the surname is not UTF-8";
  if (cps->size() > sf::kMaxSurnameChars) {
    return "a surname of " + std::to_string(cps->size()) + " characters (at most " +
           std::to_string(sf::kMaxSurnameChars) + ")";
  }
  for (uint32_t c : *cps) {
    // The bound 0x21 takes in the plain space, which IsInvisible does not cover.
    if (c < 0x21 || IsInvisible(c)) return "the surname " + ShownText(s) + " holds white space or an invisible character";
  }
  return "";
}

std::string SyllableFault(const std::string& s) {
  if (s.empty() || s.size() > sf::kMaxSyllableBytes) {
    return "a syllable of " + std::to_string(s.size()) + " bytes (1 to " + std::to_string(sf::kMaxSyllableBytes) + ")";
  }
  std::vector<uint32_t> cps;
  if (!Utf8CodePoints(s, &cps)) return "a syllable is not UTF-8";
  // Bytes are enough here, since the bytes of a multi-byte UTF-8 character are all 0x80 or above.
  // The cast matters: where char is signed, the bytes of a tone-marked vowel would be negative and
  // count as below 0x21. A space let through would split the syllable in two when a dump is built
  // again.
  for (char c : s) {
    if (static_cast<unsigned char>(c) < 0x21) return "the syllable " + ShownText(s) + " holds white space or a control character";
  }
  return "";
}

// An empty reference is accepted here, unlike in the service-number table.
std::string ReferenceFault(const std::string& s) {
  if (s.size() > sf::kMaxReferenceBytes) {
    return "a reference of " + std::to_string(s.size()) + " bytes (at most " + std::to_string(sf::kMaxReferenceBytes) + ")";
  }
  std::vector<uint32_t> cps;
  if (!Utf8CodePoints(s, &cps)) return "the reference is not UTF-8";
  for (uint32_t c : cps) {
    if (IsControl(c)) return "the reference holds a control character";
  }
  return "";
}

// Keeps empty pieces and returns at least one: "a  b" split at one space gives "a", "" and "b", so
// a doubled space shows up as a wrong syllable count. The separator must not be empty, or `i`
// would never advance.
std::vector<std::string> Split(const std::string& s, const std::string& separator) {
  std::vector<std::string> out;
  for (size_t i = 0;;) {
    const size_t j = s.find(separator, i);
    out.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) return out;
    i = j + separator.size();
  }
}

}  // namespace

Bytes BuildSurnames(const std::string& path) { return BuildSurnamesSource(path, ReadWholeFile(path)); }

Bytes BuildSurnamesSource(const std::string& path, const std::string& content) {
  std::vector<sf::Record> records;
  for (const TsvLine& line : ParseTsv(path, content, 3)) {
    if (line.fields.size() != 3) throw SourceError(path, line.number, "expected surname<TAB>reading<TAB>reference");
    sf::Record r;
    r.surname = line.fields[0];
    r.reference = line.fields[2];
    // The source line while building; CheckSurnames stores a byte offset in the same member.
    r.offset = line.number;
    std::vector<uint32_t> cps;
    std::string fault = SurnameFault(r.surname, &cps);
    if (fault.empty()) fault = ReferenceFault(r.reference);
    if (!fault.empty()) throw SourceError(path, line.number, fault);
    // Readings are split before syllables because the separator itself holds spaces. For a surname
    // of two characters, "a b / c d" gives two readings of two syllables; split at spaces first,
    // the "/" would pass for a syllable.
    for (const std::string& reading : Split(line.fields[1], kReadingSeparator)) {
      r.readings.push_back(Split(reading, " "));
      // A reader of the table takes the number of syllables from the surname, so one too many or
      // too few would shift every field after it.
      if (r.readings.back().size() != cps.size()) {
        throw SourceError(path, line.number, "the reading " + ShownText(reading) + " of " + r.surname + " is not " +
                                                 std::to_string(cps.size()) +
                                                 " syllable(s), one per character, separated by one space");
      }
      for (const std::string& syllable : r.readings.back()) {
        fault = SyllableFault(syllable);
        if (!fault.empty()) throw SourceError(path, line.number, fault);
      }
    }
    if (r.readings.size() > sf::kMaxReadings) {
      throw SourceError(path, line.number, std::to_string(r.readings.size()) + " readings (at most " +
                                               std::to_string(sf::kMaxReadings) + ")");
    }
    records.push_back(std::move(r));
  }
  if (records.empty()) throw SourceError(path, 0, "no surnames");
  if (records.size() > sf::kMaxRecords) {
    throw SourceError(path, 0, std::to_string(records.size()) + " surnames (at most " + std::to_string(sf::kMaxRecords) + ")");
  }
  // Puts the surnames in the byte order that CheckSurnames demands, whatever the order of the
  // source lines.
  SortUniqueByBytes(path, &records, [](const sf::Record& r) -> const std::string& { return r.surname; });
  return sf::Encode(records);
}

void CheckSurnames(const Bytes& b, Report* report, std::vector<sf::Record>* out) {
  // Kept apart from `out`, which may be null: the order test needs the previous surname and the
  // summary needs the count.
  std::vector<sf::Record> records;
  report->summary = "surname table";
  if (!KnownHeader("surnames", "a surname table", b, sf::kMagic, sf::kVersion, report)) return;
  const int count = static_cast<uint16_t>(DecodeFixed16LE(&b[sf::kCountAt]));
  if (count < 1 || count > sf::kMaxRecords) {
    report->Error("surnames-count", sf::kCountAt,
                  "record count " + std::to_string(count) + " outside 1.." + std::to_string(sf::kMaxRecords));
    return;
  }
  Text8Reader in(b, sf::kHeaderSize);
  for (int i = 0; i < count; ++i) {
    sf::Record r;
    r.offset = static_cast<int64_t>(in.at());
    const std::string which = "record " + std::to_string(i) + ": ";
    // Shared by the reads below. It points at the start of the record, whichever field ran out.
    auto truncated = [&]() {
      report->Error("surnames-truncated", r.offset, which + "runs past the end of the table");
    };
    if (!in.Next(&r.surname)) return truncated();
    std::vector<uint32_t> cps;
    std::string fault = SurnameFault(r.surname, &cps);
    if (!fault.empty()) {
      report->Error("surnames-surname", r.offset, which + fault);
      // Without its characters the readings cannot be found: nothing after it can be read.
      if (cps.empty() || cps.size() > sf::kMaxSurnameChars) return;
    }
    // The surname has a first byte here: an empty one leaves cps empty and has already returned
    // above.
    if (r.surname[0] == '#') {
      report->Warn("surnames-unwritable", r.offset, which + "the surname starts with #, which a source line cannot: "
                   "dump cannot write it back");
    }
    if (!records.empty() && !BytesBefore(records.back().surname, r.surname)) {
      const bool same = records.back().surname == r.surname;
      report->Error(same ? "surnames-duplicate" : "surnames-unsorted", r.offset,
                    which + ShownText(r.surname) + (same ? " repeats the surname before it" : " comes after " + ShownText(records.back().surname)) +
                        ": surnames must ascend by their bytes, each once");
    }
    // The number of readings is a bare byte read without in.Next, so the end of the table has to
    // be tested by hand.
    if (in.at() >= b.size()) return truncated();
    const size_t readings = b[in.at()];
    // A count out of range is reported but still followed, to stay in step with the bytes. It is
    // at most 255, and a read past the end stops the check.
    if (readings < 1 || readings > sf::kMaxReadings) {
      report->Error("surnames-reading-count", static_cast<int64_t>(in.at()),
                    which + std::to_string(readings) + " readings (1 to " + std::to_string(sf::kMaxReadings) + ")");
    }
    in.Skip(1);
    for (size_t k = 0; k < readings; ++k) {
      // One slot per character of the surname; the table gives no other sign of where a reading
      // ends.
      std::vector<std::string> reading(cps.size());
      for (std::string& syllable : reading) {
        const int64_t where = static_cast<int64_t>(in.at());
        if (!in.Next(&syllable)) return truncated();
        fault = SyllableFault(syllable);
        if (!fault.empty()) report->Error("surnames-syllable", where, which + fault);
        // A surname of one character is exempt: its readings hold no inner spaces, so "/" and "b"
        // are written as "/ / b" and split back correctly.
        if (syllable == "/" && cps.size() > 1) {
          report->Warn("surnames-unwritable", where, which + "a syllable \"/\" between others reads as the "
                       "separator of readings in a source: dump cannot write it back");
        }
      }
      r.readings.push_back(std::move(reading));
    }
    const int64_t where = static_cast<int64_t>(in.at());
    if (!in.Next(&r.reference)) return truncated();
    fault = ReferenceFault(r.reference);
    if (!fault.empty()) report->Error("surnames-reference", where, which + fault);
    records.push_back(std::move(r));
    report->summary = "surname table, " + std::to_string(records.size()) + " surname" + (records.size() == 1 ? "" : "s");
    // Copied, not moved, because the next round compares its surname with records.back().
    if (out != nullptr) out->push_back(records.back());
  }
  // Reached only when all counted records were read, so the bytes left over belong to none of
  // them.
  if (in.at() < b.size()) {
    report->Error("surnames-leftover", static_cast<int64_t>(in.at()),
                  std::to_string(b.size() - in.at()) + " bytes after the last record");
  }
}

// Readings are joined in their stored order, which has to be kept because the first one has a
// special role. If the header or the count is refused, only the comment block comes back.
std::string DumpSurnames(const Bytes& region, Report* report) {
  std::vector<sf::Record> records;
  CheckSurnames(region, report, &records);
  std::string out = kHeader;
  for (const sf::Record& r : records) {
    out += r.surname + "\t";
    for (size_t k = 0; k < r.readings.size(); ++k) {
      if (k > 0) out += kReadingSeparator;
      for (size_t i = 0; i < r.readings[k].size(); ++i) out += (i > 0 ? " " : "") + r.readings[k][i];
    }
    out += "\t" + r.reference + "\n";
  }
  return out;
}

}  // namespace cd
