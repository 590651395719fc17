// What the builders and checkers of the record tables the kit reads (the
// surname and service-number tables) share: byte order, one key per source
// line, and u8-length texts read within bounds (Text8.h).
#ifndef TOOLS_RECORDS_H_
#define TOOLS_RECORDS_H_

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "Errors.h"
#include "Text8.h"

namespace cd {

// a before b by unsigned bytes: UTF-8 in code point order, as the kit compares.
inline bool BytesBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// Sorts the records of a source by the bytes of key(record), stably, and
// refuses a key given twice, naming both lines (each record's offset holds
// its source line).
template <typename Record, typename Key>
void SortUniqueByBytes(const std::string& path, std::vector<Record>* records, Key key) {
  std::stable_sort(records->begin(), records->end(),
                   [&key](const Record& a, const Record& b) { return BytesBefore(key(a), key(b)); });
  for (size_t i = 1; i < records->size(); ++i) {
    const Record& a = (*records)[i - 1];
    const Record& b = (*records)[i];
    if (key(a) == key(b)) {
      const auto [first, second] = std::minmax(a.offset, b.offset);
      throw SourceError(path, static_cast<int>(second),
                        "duplicate key: " + key(b) + " is already given on line " + std::to_string(first));
    }
  }
}

}  // namespace cd

#endif  // TOOLS_RECORDS_H_
