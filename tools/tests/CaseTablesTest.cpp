// The broken-file case tables of the tables the kit reads itself
// (java/test/resources/tables/KIND.tsv), which the kit's tests read too:
// the checker must give every case its verdict. A case named after a
// finding code ("region-name: ...") must also report that code.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "Kinds.h"
#include "Lookup.h"
#include "ReadingsFormat.h"
#include "Report.h"
#include "FormatsFormat.h"
#include "WordsFormat.h"

#ifndef CONTACT_CASE_TABLES
#error "CONTACT_CASE_TABLES: the folder of the shared case tables"
#endif

namespace cd {
namespace {

// One row of a KIND.tsv table. The verdict is compared as text with "ok", "error" or "newer", so a
// row spelled any other way fails. The line is counted from 1 and serves only the failure
// messages.
struct Case {
  std::string name;
  Bytes bytes;
  std::string verdict;
  int line = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The rows of a table: fields split at TABs, comments and blank lines skipped.
std::vector<std::pair<int, std::vector<std::string>>> Rows(const std::string& path) {
  std::ifstream in(path);
  // A non-fatal check: a table that cannot be opened is reported here and yields no rows, so the
  // callers' own checks run on an empty list.
  EXPECT_TRUE(in) << path;
  std::vector<std::pair<int, std::vector<std::string>>> rows;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before comments and blank lines are skipped, so the number matches the line in the
    // file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream fields(line);
    // An empty field between two TABs is kept, but a TAB at the end of the line adds none:
    // "a\t\tb" gives three fields, "a\t" only one.
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    rows.emplace_back(number, f);
  }
  return rows;
}

std::vector<Case> ReadCases(const std::string& kind) {
  const std::string path = std::string(CONTACT_CASE_TABLES) + "/" + kind + ".tsv";
  std::vector<Case> cases;
  for (const auto& [number, f] : Rows(path)) {
    Case c;
    c.line = number;
    // An empty middle field still counts, so a case can stand for a region of zero bytes.
    if (f.size() != 3) {
      ADD_FAILURE() << path << ":" << number << ": expected name<TAB>bytes<TAB>verdict";
      continue;
    }
    c.name = f[0];
    c.verdict = f[2];
    int high = -1;
    for (char ch : f[1]) {
      // A space may stand between bytes but not inside one: "4E 2D" is two bytes, while in "4 E"
      // the space reaches HexDigit and fails the case.
      if (ch == ' ' && high < 0) continue;
      const int d = HexDigit(ch);
      if (d < 0) {
        ADD_FAILURE() << path << ":" << number << ": not a hex byte: " << ch;
        break;
      }
      if (high < 0) {
        high = d;
      } else {
        // The first digit waits in high as the upper half: for "4E" high is 4, and 4 << 4 | 14
        // gives 0x4E.
        c.bytes.push_back(static_cast<unsigned char>(high << 4 | d));
        high = -1;
      }
    }
    EXPECT_LT(high, 0) << path << ":" << number << ": an odd number of hex digits";
    cases.push_back(std::move(c));
  }
  EXPECT_FALSE(cases.empty()) << path;
  return cases;
}

// "region-name" of "region-name: a C1 control", or "".
std::string CodeOf(const std::string& name) {
  const size_t colon = name.find(": ");
  // Without a hyphen find returns npos, which is greater than any colon position, so a one-word
  // prefix such as "empty: ..." names no code.
  if (colon == std::string::npos || name.find('-') > colon) return "";
  for (size_t i = 0; i < colon; ++i) {
    const char c = name[i];
    // The casts matter where char is signed: a byte of a UTF-8 name would be negative, which
    // islower and isdigit do not accept.
    if (!((std::islower(static_cast<unsigned char>(c)) != 0) || (std::isdigit(static_cast<unsigned char>(c)) != 0) || c == '-')) return "";
  }
  return name.substr(0, colon);
}

// A kind that passes here needs a KIND.tsv with at least one row of three fields, or ReadCases
// fails the test.
bool ReadByTheKit(const KindInfo& k) { return k.registration == Registration::kJava; }

TEST(CaseTables, EveryJavaReadKindGivesEachCaseItsVerdict) {
  for (const KindInfo& k : AllKinds()) {
    if (!ReadByTheKit(k)) continue;
    for (const Case& c : ReadCases(k.name)) {
      Report report;
      CheckRegion(k.kind, c.bytes, &report);
      std::string found;
      for (const Finding& f : report.findings) found += "\n  [" + f.code + " @" + std::to_string(f.offset) + "] " + f.message;
      // A newer layout outranks errors in the verdict and would hide them, hence the separate
      // check below that it comes with none.
      const std::string verdict = report.newerLayout ? "newer" : report.errors > 0 ? "error" : "ok";
      const std::string where = std::string(k.name) + ".tsv:" + std::to_string(c.line) + " " + c.name;
      EXPECT_EQ(verdict, c.verdict) << where << found;
      if (report.newerLayout) {
        EXPECT_EQ(report.errors, 0) << where << found;
      }
      const std::string code = CodeOf(c.name);
      if (!code.empty()) {
        EXPECT_TRUE(report.Has(code)) << where << ": no [" << code << "]" << found;
      }
    }
  }
}

TEST(CaseTables, LimitsTooLargeForACaseAreTheTools) {
  // The key joins the first two fields of a limits.tsv row with a TAB, the same way the lookup
  // below builds it.
  const std::map<std::string, int64_t> tool = {{"words\tregion bytes", wordsformat::kMaxRegionBytes},
                                               {"formats\tregion bytes", formatsformat::kMaxRegionBytes},
                                               {"readings\tregion bytes", readingsformat::kMaxRegionBytes},
                                               {"readings\tcharacters", readingsformat::kMaxChars}};
  size_t seen = 0;
  for (const auto& [number, f] : Rows(std::string(CONTACT_CASE_TABLES) + "/limits.tsv")) {
    ASSERT_EQ(f.size(), 3u) << "limits.tsv:" << number;
    const auto it = tool.find(f[0] + "\t" + f[1]);
    ASSERT_NE(it, tool.end()) << "limits.tsv:" << number << ": a limit the tool does not hold to it";
    // Compared as text, so the file must write the limit in plain decimal, without leading zeros
    // or separators.
    EXPECT_EQ(std::to_string(it->second), f[2]) << "limits.tsv:" << number;
    ++seen;
  }
  EXPECT_EQ(seen, tool.size()) << "a limit of the tool missing from limits.tsv";
}

// The shared table of the mobile ranges: the number of each prefix and then
// zeros is mobile or not, for lookup as for the kit's NumberLocator.
TEST(CaseTables, MobileRangesAsLookupTakesThem) {
  std::vector<std::string> prefixes;
  std::vector<std::string> want;
  // The three loops give 70 + 100 + 10 = 180 prefixes, in the order the file must list them.
  for (int p = 130; p <= 199; ++p) want.push_back(std::to_string(p));
  for (int p = 1400; p <= 1499; ++p) want.push_back(std::to_string(p));
  for (int p = 17400; p <= 17409; ++p) want.push_back(std::to_string(p));
  for (const auto& [number, f] : Rows(std::string(CONTACT_CASE_TABLES) + "/mobile-ranges.tsv")) {
    ASSERT_EQ(f.size(), 2u) << "mobile-ranges.tsv:" << number;
    // Pads to 11 digits: "1400" becomes "14000000000". The min keeps the unsigned subtraction from
    // wrapping round on a prefix longer than 11.
    const std::string digits = f[0] + std::string(11 - std::min<size_t>(f[0].size(), 11), '0');
    EXPECT_EQ(IsBareMobileNumber(digits) ? "mobile" : "no", f[1]) << "mobile-ranges.tsv:" << number << " " << digits;
    // An empty refusal means the number is accepted, so automatic lookup has to agree with
    // IsBareMobileNumber on every row.
    EXPECT_EQ(LookupRefusal(digits, LookupMode::kAuto).empty(), f[1] == "mobile") << digits;
    prefixes.push_back(f[0]);
  }
  EXPECT_EQ(prefixes, want) << "every prefix 130..199, 1400..1499 and 17400..17409, in order";
}

}  // namespace
}  // namespace cd
