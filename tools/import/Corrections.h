// Reviewed correction tables under data/import: every row ends with why it
// is there, its reference and the date it was checked, so a table that
// drifts from its sources can be audited row by row.
#ifndef TOOLS_IMPORT_CORRECTIONS_H_
#define TOOLS_IMPORT_CORRECTIONS_H_

#include <string>

#include "Errors.h"

namespace cd {

// `note` is the rest of a row after its data fields: why<TAB>reference<TAB>date,
// each non-empty, the date as YYYY-MM-DD.
inline void CheckCorrectionNote(const std::string& path, int line, const std::string& note) {
  size_t t1 = note.find('\t');
  size_t t2 = t1 == std::string::npos ? t1 : note.find('\t', t1 + 1);
  bool ok = t1 != std::string::npos && t1 > 0 && t2 != std::string::npos && t2 > t1 + 1 &&
            note.find('\t', t2 + 1) == std::string::npos;
  if (ok) {
    const std::string date = note.substr(t2 + 1);
    ok = date.size() == 10 && date[4] == '-' && date[7] == '-';
    for (size_t i = 0; ok && i < date.size(); ++i) ok = i == 4 || i == 7 || (date[i] >= '0' && date[i] <= '9');
  }
  if (!ok) throw SourceError(path, line, "a correction ends with why<TAB>reference<TAB>YYYY-MM-DD");
}

}  // namespace cd

#endif  // TOOLS_IMPORT_CORRECTIONS_H_
