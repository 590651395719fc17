/*
 * Turns TSV text into numbered field lists and digit strings into range-checked integers, with
 * faults in a source reported by file and line. ReadTsv loads a file and hands it to ParseTsv,
 * which checks each line before splitting it. The number functions pick sign and radix and leave
 * the digits to ParseDigits; DecimalFault puts its result in words, which ParseDecimal throws as a
 * SourceError.
 */
#include "Tsv.h"

#include <climits>
#include <utility>

#include "Files.h"
#include "Text.h"

namespace cd {

std::vector<TsvLine> ParseTsv(const std::string& path, const std::string& content, size_t maxFields) {
  std::vector<TsvLine> lines;
  ForEachLine(content, [&](int number, const std::string& line) {
    // The byte checks come before the skip of blank and comment lines, so a CR, a NUL or bad UTF-8
    // is an error in a comment too.
    if (line.find('\r') != std::string::npos) {
      throw SourceError(path, number, "the line holds a CR byte (write LF line ends; a text may not hold CR)");
    }
    if (line.find('\0') != std::string::npos) {
      throw SourceError(path, number, "the line holds a NUL byte");
    }
    long fault = FindUtf8Fault(line);
    if (fault >= 0) {
      throw SourceError(path, number,
                        "invalid UTF-8 at byte " + std::to_string(fault + 1) + " of the line");
    }
    if (line.empty() || line[0] == '#') return;
    TsvLine tl;
    tl.number = number;
    size_t start = 0;
    // With maxFields 2, a line of three tab-separated parts gives the first part and, as one
    // field, the other two with their tab. Fewer tabs give fewer fields, so callers must check the
    // count.
    while (tl.fields.size() + 1 < maxFields) {
      size_t tab = line.find('\t', start);
      if (tab == std::string::npos) break;
      tl.fields.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    tl.fields.push_back(line.substr(start));
    lines.push_back(std::move(tl));
  });
  return lines;
}

std::vector<TsvLine> ReadTsv(const std::string& path, size_t maxFields) {
  return ParseTsv(path, ReadWholeFile(path), maxFields);
}

namespace {

// The digits of text[i..] in `radix`, every one checked; a value beyond
// int64 saturates (at INT64_MAX, or INT64_MIN after the '-') and sets
// *beyond. False when a character is no digit or there is none.
bool ParseDigits(const std::string& text, size_t i, int radix, bool negative, int64_t* value,
                 bool* beyond = nullptr) {
  // Also turns away a lone "-" and a bare "0x", whose prefix the callers have already stepped
  // over.
  if (i == text.size()) return false;
  // The magnitude is kept at most INT64_MAX + 1, so that INT64_MIN is exact.
  const uint64_t limit = uint64_t{1} << 63;
  uint64_t v = 0;
  bool saturated = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned d = 0;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    const uint64_t r = static_cast<uint64_t>(radix);
    // Asks whether v * r + d would pass the limit without computing it, since that could wrap. In
    // radix 10, v = 922337203685477580 still takes an 8, giving exactly 2^63, but a 9 saturates.
    // The loop then goes on, so that a stray character further along still makes the text no
    // number.
    if (v > (limit - d) / r) {
      v = limit;
      saturated = true;
    } else {
      v = v * r + d;
    }
  }
  // v == limit: exact for INT64_MIN, saturated otherwise (a saturated
  // magnitude never falls back below it).
  if (beyond != nullptr) *beyond = v == limit && (!negative || saturated);
  if (negative) {
    *value = v == limit ? INT64_MIN : -static_cast<int64_t>(v);
  } else {
    *value = v >= limit ? INT64_MAX : static_cast<int64_t>(v);
  }
  return true;
}

}  // namespace

bool ParseDecimalText(const std::string& text, int64_t* value) {
  const bool negative = !text.empty() && text[0] == '-';
  return ParseDigits(text, negative ? 1 : 0, 10, negative, value);
}

std::string DecimalFault(const std::string& what, const std::string& text, int64_t min, int64_t max,
                         int64_t* value) {
  int64_t v = 0;
  bool beyond = false;
  const bool negative = !text.empty() && text[0] == '-';
  if (!ParseDigits(text, negative ? 1 : 0, 10, negative, &v, &beyond)) {
    return "the " + what + " " + ShownText(text) + " is not a decimal number";
  }
  // `beyond` is needed where max is INT64_MAX: 9223372036854775808 comes back as INT64_MAX, which
  // v > max alone would let through.
  if ((beyond && !negative) || v > max) {
    return "the " + what + " " + text + " is too large (at most " + std::to_string(max) + ")";
  }
  if ((beyond && negative) || v < min) {
    return "the " + what + " " + text + " is too small (at least " + std::to_string(min) + ")";
  }
  *value = v;
  return "";
}

bool ParseInteger(const std::string& text, int64_t* value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  int radix = 10;
  // The sign stands before the prefix: "-0x10" is -16.
  if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  }
  return ParseDigits(text, i, radix, negative, value);
}

int64_t ParseDecimal(const std::string& file, int line, const std::string& field, int64_t min,
                     int64_t max, const char* what) {
  int64_t v = 0;
  const std::string fault = DecimalFault(what, field, min, max, &v);
  if (!fault.empty()) throw SourceError(file, line, fault);
  return v;
}

}  // namespace cd
