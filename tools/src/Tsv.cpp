#include "Tsv.h"

#include <utility>

#include "Files.h"
#include "Text.h"

namespace cd {

std::vector<TsvLine> ParseTsv(const std::string& path, const std::string& content, size_t maxFields) {
  std::vector<TsvLine> lines;
  ForEachLine(content, [&](int number, const std::string& line) {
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

bool ParseInteger(const std::string& text, int64_t* value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  int radix = 10;
  if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  }
  if (i == text.size()) return false;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    if (v > (uint64_t{1} << 62)) return false;  // beyond every range used here
    v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
  }
  *value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

int64_t ParseDecimal(const std::string& file, int line, const std::string& field, int64_t min,
                     int64_t max, const char* what) {
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && field[i] == '-') {
    negative = true;
    ++i;
  }
  if (i == field.size()) {
    throw SourceError(file, line, std::string("the ") + what + " \"" + field + "\" is not a decimal number");
  }
  int64_t v = 0;
  for (; i < field.size(); ++i) {
    char c = field[i];
    if (c < '0' || c > '9') {
      throw SourceError(file, line, std::string("the ") + what + " \"" + field + "\" is not a decimal number");
    }
    v = v * 10 + (c - '0');
    if (v > (int64_t{1} << 40)) break;  // far beyond any range used here
  }
  if (negative) v = -v;
  if (v < min || v > max) {
    throw SourceError(file, line,
                      std::string("the ") + what + " " + field + " lies outside " + std::to_string(min) +
                          ".." + std::to_string(max));
  }
  return v;
}

}  // namespace cd
