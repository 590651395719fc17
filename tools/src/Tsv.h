// The tool's text sources: TSV lines and the decimal numbers in them.
#ifndef TOOLS_TSV_H_
#define TOOLS_TSV_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Errors.h"

namespace cd {

// Calls fn(number, line) for each line of `content`: its 1-based number and
// its bytes without the LF; a last line without LF counts too.
template <typename Fn>
void ForEachLine(const std::string& content, Fn fn) {
  size_t pos = 0;
  int number = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    fn(++number, content.substr(pos, end - pos));
    pos = end + 1;
  }
}

// One line of a TSV source: its 1-based number and its fields.
struct TsvLine {
  int number = 0;
  std::vector<std::string> fields;
};

// Reads a UTF-8 TSV source. Blank lines and lines starting with '#' are
// skipped (canonical sources, as dump writes them, have neither). Each line is
// split at its first `maxFields - 1` tabs, so the last field may hold tabs.
// Lines must be valid UTF-8 without NUL or CR bytes; a last line without LF
// is accepted.
std::vector<TsvLine> ReadTsv(const std::string& path, size_t maxFields);
std::vector<TsvLine> ParseTsv(const std::string& path, const std::string& content, size_t maxFields);

// Integers: every digit is checked, and a value beyond int64 saturates (at
// INT64_MAX, or INT64_MIN), so that a range check afterwards says "too large"
// of any number too large, however many digits it has.

// A decimal integer: an optional '-', then digits only (no '+', no white
// space; leading zeros are no octal sign). False when the text is not one.
bool ParseDecimalText(const std::string& text, int64_t* value);

// Empty, and *value set, when `text` is a decimal integer in [min, max];
// otherwise the sentence that says why not:
//   the offset "+0" is not a decimal number
//   the offset 3000000000 is too large (at most 2147483647)
//   the key -3000000000 is too small (at least -2147483648)
// The Java kit's manifest reader says the same of the same texts.
std::string DecimalFault(const std::string& what, const std::string& text, int64_t min, int64_t max,
                         int64_t* value);

// A number given on the command line: decimal (leading zeros are no octal
// sign: "010" is ten), or hexadecimal after an explicit 0x. An optional '-'.
// False when the text is neither.
bool ParseInteger(const std::string& text, int64_t* value);

// A decimal integer field in [min, max] (DecimalFault). Leading zeros are
// accepted; canonical sources write none (haoduan segments are the exception:
// four digits). Throws SourceError naming `what`.
int64_t ParseDecimal(const std::string& file, int line, const std::string& field, int64_t min,
                     int64_t max, const char* what);

}  // namespace cd

#endif  // TOOLS_TSV_H_
