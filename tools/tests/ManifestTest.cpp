// The manifest's grammar, case by case from the table that the Java kit's
// tests read too (java/test/resources/manifest-grammar.tsv), and what the
// tool writes read back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Manifest.h"
#include "Output.h"
#include "Text.h"

#ifndef CONTACT_MANIFEST_CASES
#error "CONTACT_MANIFEST_CASES: the path of manifest-grammar.tsv"
#endif

namespace cd {
namespace {

// The manifest column's escapes: \t \n \r \\ \uXXXX (as UTF-8) \xNN (a byte).
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash that ends the string has no letter after it, so it is copied as it stands and
    // the read of the next character below stays in range.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 't') {
      out += '\t';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 'r') {
      out += '\r';
    } else if (c == 'u') {
      AppendUtf8(&out, static_cast<uint32_t>(std::stoul(s.substr(i + 1, 4), nullptr, 16)));
      i += 4;
    } else if (c == 'x') {
      // The value goes in as one raw byte without encoding, so a case can hold bytes that are not
      // valid UTF-8.
      out += static_cast<char>(std::stoul(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      // Any other letter loses its backslash and stays, which is also how a doubled backslash
      // becomes a single one.
      out += c;
    }
  }
  return out;
}

std::string Where(int line) { return line > 0 ? std::to_string(line) : "-"; }

// What the tool makes of a manifest, in the table's words.
std::vector<std::string> Verdict(const std::string& content) {
  try {
    const Manifest m = ParseManifest("m", content);
    std::string what;
    std::string warnings;
    for (const ManifestEntry& e : m.entries) {
      // An entry with key 138, offset 10 and length 50000 reads as its kind's name followed by
      // "138 10 50000"; entries are joined with "; ".
      what += std::string(what.empty() ? "" : "; ") + TableKindName(e.kind) + " " + std::to_string(e.key) + " " +
              std::to_string(e.offset) + " " + std::to_string(e.length);
    }
    if (m.identity.present) {
      char crc[16];
      std::snprintf(crc, sizeof(crc), "%08x", m.identity.crc);
      what += " | identity " + std::to_string(m.identity.size) + " " + crc;
    }
    for (const ManifestWarning& w : m.warnings) {
      warnings += (warnings.empty() ? "" : " | ") + Where(w.line) + ": " + w.message;
    }
    // The three strings line up with the table's third to fifth columns: outcome, content or
    // error, warnings.
    return {"ok", what, warnings};
  } catch (const ManifestError& e) {
    // Checks that what() is built from the name, the line if there is one, and the message, as in
    // "m:3: message" or "m: message". A mismatch fails the test, but the verdict is still returned
    // for comparison.
    EXPECT_EQ(e.what(), "m" + (e.line() > 0 ? ":" + std::to_string(e.line()) : std::string()) + ": " + e.message());
    return {"error", Where(e.line()) + ": " + e.message(), ""};
  }
}

TEST(ManifestGrammar, EveryCaseOfTheSharedTable) {
  std::ifstream in(CONTACT_MANIFEST_CASES);
  ASSERT_TRUE(in) << CONTACT_MANIFEST_CASES;
  int cases = 0;
  std::string kinds;  // what {kinds} stands for: every kind this reader knows, in order
  // Captures kinds by reference because the lambda is made before the {kinds} row fills it in.
  const auto expand = [&kinds](std::string text) {
    // Each search starts again from the beginning, so the definition must not contain {kinds}
    // itself or the loop would not end.
    for (size_t at = text.find("{kinds}"); at != std::string::npos; at = text.find("{kinds}")) {
      text.replace(at, 7, kinds);
    }
    return text;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    // Splitting yields no field for missing trailing columns; padding to five lets such a row
    // expect empty strings and keeps f[4] in range.
    f.resize(5);
    if (f[0] == "{kinds}") {
      kinds = f[1];
      EXPECT_EQ(kinds, KindNames(", ", " or ")) << "the kinds the tool knows";
      continue;
    }
    ASSERT_FALSE(kinds.empty()) << "{kinds} is defined before the first case";
    EXPECT_EQ(Verdict(Unescape(f[1])), (std::vector<std::string>{f[2], expand(f[3]), expand(f[4])})) << f[0];
    ++cases;
  }
  // Without this, a table holding nothing but comments would pass.
  EXPECT_GT(cases, 0);
}

TEST(ManifestGrammar, WhatTheToolWritesReadsBack) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);  // the CRC-32 check value, as zlib and java.util.zip compute it
  // The three entries lie back to back: 0+10=10, 10+50000=50010, 50010+7=50017, which is the size
  // given to FormatManifest. Members not set here keep their defaults.
  std::vector<ManifestEntry> m(3);
  m[0].kind = TableKind::kArea;
  m[0].length = 10;
  m[1].kind = TableKind::kHaoduan;
  m[1].key = 138;
  m[1].offset = 10;
  m[1].length = 50000;
  m[2].kind = TableKind::kPinyin;
  m[2].offset = 50010;
  m[2].length = 7;
  const std::string text = FormatManifest(m, 50017, 0x0a1b2c3d);
  // Only the text before "tables=" is compared. The leading zero in the checksum shows that it is
  // written with all eight digits.
  EXPECT_EQ(text.substr(0, text.find("tables=")), "# contactdata manifest 1\n# identity size=50017 crc32=0a1b2c3d ");
  const Manifest back = ParseManifest("m", text);
  EXPECT_TRUE(back.warnings.empty());
  ASSERT_EQ(back.entries.size(), 3u);
  EXPECT_EQ(back.entries[1].kind, TableKind::kHaoduan);
  EXPECT_EQ(back.entries[1].key, 138);
  EXPECT_EQ(back.entries[1].offset, 10);
  EXPECT_EQ(back.entries[2].length, 7);
  EXPECT_EQ(back.identity.size, 50017);
  EXPECT_EQ(DefaultManifestPath("out/contactdata.bin"), "out/contactdata.manifest");
  // The dot in the folder name a.b is not taken for an extension, so the suffix is appended to
  // data.
  EXPECT_EQ(DefaultManifestPath("a.b/data"), "a.b/data.manifest");
}

}  // namespace
}  // namespace cd
