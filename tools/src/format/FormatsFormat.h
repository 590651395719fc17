// The format table (manifest kind "formats"): how each country code's
// numbers are written internationally, its trunk prefix and national number
// pattern, and the local lengths of China's area codes; read by the Java kit
// (its NumberFormats decodes the same layout). Integers little-endian
// (common/Coding.h).
//
//   header   0  4  magic "CDFM"
//            4  2  layout version, 1
//            6  2  plan count P, 1..999 (one per country code)
//   plan     0  2  country code, 1..999
//            2  1  T, trunk prefix length, 0..4 (0: none the kit strips)
//            3  1  F, format count, 0..64
//            4  2  G, national number pattern length, 1..1024
//            6  T  trunk prefix, ASCII digits
//          6+T  G  national number pattern
//                  then F formats, each:
//            0  2  L, leading digits pattern length, 0..2048 (0: any number)
//            2  1  N, number pattern length, 1..255
//            3  1  R, format length, 1..64
//            4  L  leading digits pattern, N number pattern, R format
//   after the plans:
//            0  2  area count A, 0..711 (every area code once)
//   area     0  2  area code as a number (10 for 010, 755 for 0755)
//            2  1  local lengths: 1 seven digits, 2 eight, 3 both
//
// Plans ascend by country code, each once; areas by code, each once, each
// 010, 020..029 or 0300..0999. Nothing after the last area. A pattern is a
// regular expression of this grammar only (every reader can compile it):
//   alt := seq ('|' seq)*      seq := (atom quant?)*
//   atom := digit | '\d' | '[' (digit ('-' digit)?)+ ']' | '(' alt ')' | '(?:' alt ')'
//   quant := '?' | '{' n '}' | '{' n ',' m '}'    0 <= n <= m <= 99, at most 2 digits each
// with groups nested at most 16 deep. A format is text of "$1".."$9", which
// name capturing groups its number pattern has, and the separators " -./".
// The kit refuses a table of more than kMaxRegionBytes before reading it.
// A layout version above kVersion is a newer tool's: readers skip the table.
// Threads: constants and pure functions; any thread at any time.
#ifndef TOOLS_FORMAT_FORMATSFORMAT_H_
#define TOOLS_FORMAT_FORMATSFORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Coding.h"

namespace cd::formatsformat {

constexpr unsigned char kMagic[4] = {'C', 'D', 'F', 'M'};
constexpr int kVersion = 1;
constexpr size_t kHeaderSize = 8;
constexpr size_t kPlanSize = 6;    // before its trunk, pattern and formats
constexpr size_t kFormatSize = 4;  // before its patterns and format
constexpr size_t kAreaSize = 3;
constexpr int kMaxPlans = 999;
constexpr int kMaxCountryCode = 999;
constexpr size_t kMaxTrunk = 4;
constexpr size_t kMaxFormats = 64;
constexpr size_t kMaxNationalPattern = 1024;
constexpr size_t kMaxLeadingPattern = 2048;
constexpr size_t kMaxNumberPattern = 255;
constexpr size_t kMaxFormat = 64;
constexpr int kMaxAreas = 711;
constexpr int kMaxQuantifier = 99;
constexpr int kMaxNesting = 16;
constexpr int kSevenDigits = 1;
constexpr int kEightDigits = 2;
constexpr int64_t kMaxRegionBytes = 1 << 20;

struct Format {
  std::string leading;  // "" for any number
  std::string pattern;
  std::string format;
};

struct Plan {
  int countryCode = 0;
  std::string trunk;  // "" for none
  std::string national;
  std::vector<Format> formats;
  int64_t offset = 0;  // in the table (decode)
};

struct Area {
  int code = 0;     // 10, 20..29, 300..999
  int lengths = 0;  // kSevenDigits | kEightDigits
  int64_t offset = 0;
};

inline bool IsAreaCode(int code) { return code == 10 || (code >= 20 && code <= 29) || (code >= 300 && code <= 999); }

// The area code's text ("010", "0755").
inline std::string AreaText(int code) { return "0" + std::to_string(code); }

inline bool IsDigitAt(const std::string& p, size_t i) { return i < p.size() && p[i] >= '0' && p[i] <= '9'; }

// A quantifier bound of one or two digits at *at, moved past it; -1 when there is none.
inline int BoundAt(const std::string& p, size_t* at) {
  if (!IsDigitAt(p, *at)) return -1;
  int n = p[(*at)++] - '0';
  if (IsDigitAt(p, *at)) n = n * 10 + (p[(*at)++] - '0');
  return IsDigitAt(p, *at) ? -1 : n;
}

// Why `p` breaks the pattern grammar, or ""; `groups` gets its capturing
// groups. One pass: the open groups counted, a quantifier only right after
// an atom (a digit, \d, a class or a closed group).
inline std::string PatternFault(const std::string& p, int* groups) {
  *groups = 0;
  int depth = 0;
  bool atom = false;  // the last item may take a quantifier
  size_t i = 0;
  auto fault = [&i](const std::string& why) { return why + " at " + std::to_string(i); };
  while (i < p.size()) {
    const char c = p[i];
    if (IsDigitAt(p, i)) {
      ++i;
      atom = true;
    } else if (c == '\\') {
      if (i + 1 >= p.size() || p[i + 1] != 'd') return fault("an escape other than \\d");
      i += 2;
      atom = true;
    } else if (c == '[') {
      ++i;
      bool any = false;
      while (IsDigitAt(p, i)) {
        const char lo = p[i++];
        if (i < p.size() && p[i] == '-') {
          if (!IsDigitAt(p, i + 1) || p[i + 1] < lo) return fault("a class range that is not digit-digit ascending");
          i += 2;
        }
        any = true;
      }
      if (!any || i >= p.size() || p[i] != ']') return fault("a class other than digits and ranges");
      ++i;
      atom = true;
    } else if (c == '(') {
      if (i + 2 < p.size() && p[i + 1] == '?' && p[i + 2] == ':') {
        i += 3;
      } else {
        ++i;
        ++*groups;
      }
      if (++depth > kMaxNesting) return fault("groups nested too deep");
      atom = false;
    } else if (c == ')') {
      if (depth == 0) return fault("an unmatched ')'");
      --depth;
      ++i;
      atom = true;
    } else if (c == '|') {
      ++i;
      atom = false;
    } else if (c == '?' || c == '{') {
      if (!atom) return fault("a quantifier without an atom before it");
      atom = false;
      ++i;
      if (c == '?') continue;
      const int n = BoundAt(p, &i);
      int m = n;
      if (n >= 0 && i < p.size() && p[i] == ',') {
        ++i;
        m = BoundAt(p, &i);
      }
      if (n < 0 || m < 0) return fault("a quantifier bound that is not 1 or 2 digits");
      if (i >= p.size() || p[i] != '}') return fault("an unclosed quantifier");
      ++i;
      if (m < n) return fault("a quantifier {n,m} with m below n");
    } else {
      return fault("a character outside the grammar");
    }
  }
  if (depth > 0) return fault("an unclosed '('");
  if (p.empty()) return "an empty pattern";
  return "";
}

// Why a format breaks its rules for a pattern of `groups` capturing groups, or "".
inline std::string FormatFault(const std::string& format, int groups) {
  if (format.empty() || format.size() > kMaxFormat) return "a format of 1 to 64 bytes";
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '$') {
      if (i + 1 >= format.size() || format[i + 1] < '1' || format[i + 1] > '9') return "a '$' without a group 1..9";
      if (format[i + 1] - '0' > groups) return "a format naming a group its pattern lacks";
      ++i;
    } else if (c != ' ' && c != '-' && c != '.' && c != '/') {
      return "a format character other than $N and \" -./\"";
    }
  }
  return "";
}

// The plans and areas must already obey the rules, in table order (the
// builder checks them first).
inline std::vector<unsigned char> Encode(const std::vector<Plan>& plans, const std::vector<Area>& areas) {
  std::vector<unsigned char> out(kMagic, kMagic + 4);
  AppendFixed16LE(&out, static_cast<int16_t>(kVersion));
  AppendFixed16LE(&out, static_cast<int16_t>(plans.size()));
  auto bytes = [&out](const std::string& s) { out.insert(out.end(), s.begin(), s.end()); };
  for (const Plan& p : plans) {
    AppendFixed16LE(&out, static_cast<int16_t>(p.countryCode));
    out.push_back(static_cast<unsigned char>(p.trunk.size()));
    out.push_back(static_cast<unsigned char>(p.formats.size()));
    AppendFixed16LE(&out, static_cast<int16_t>(p.national.size()));
    bytes(p.trunk);
    bytes(p.national);
    for (const Format& f : p.formats) {
      AppendFixed16LE(&out, static_cast<int16_t>(f.leading.size()));
      out.push_back(static_cast<unsigned char>(f.pattern.size()));
      out.push_back(static_cast<unsigned char>(f.format.size()));
      bytes(f.leading);
      bytes(f.pattern);
      bytes(f.format);
    }
  }
  AppendFixed16LE(&out, static_cast<int16_t>(areas.size()));
  for (const Area& a : areas) {
    AppendFixed16LE(&out, static_cast<int16_t>(a.code));
    out.push_back(static_cast<unsigned char>(a.lengths));
  }
  return out;
}

inline int Decode16(const unsigned char* p) { return static_cast<uint16_t>(DecodeFixed16LE(p)); }

}  // namespace cd::formatsformat

#endif  // TOOLS_FORMAT_FORMATSFORMAT_H_
