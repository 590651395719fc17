// The keyed text tables (area, card type, city): sources, encoding, check
// and dump. Record layout: numlocation/TableFormat.h. Sources:
//   area      code<TAB>text          (the area code as an integer: 10 for 010)
//   cardtype  code<TAB>flag<TAB>text (code 0..255, flag 0|1: the key bytes)
//   city      citycode<TAB>text      (0..1023; key {code>>8, code&0xFF})
#ifndef TOOLS_KEYED_H_
#define TOOLS_KEYED_H_

#include <string>
#include <vector>

#include "Report.h"
#include "Files.h"

namespace cd {

enum class KeyedKind { kArea, kCardtype, kCity };

const char* KeyedKindName(KeyedKind kind);
size_t KeySize(KeyedKind kind);

struct KeyedEntry {
  Bytes key;         // 4 or 2 bytes, as stored
  std::string text;  // as stored: modified UTF-8
  int64_t offset = 0;  // of the record in the region (check)
  int line = 0;        // in the source (build)
};

// The key as a source writes it: "10", "3<TAB>1", "101".
std::string KeySourceText(KeyedKind kind, const Bytes& key);

std::vector<KeyedEntry> ParseKeyedSource(KeyedKind kind, const std::string& path, const std::string& content);
Bytes EncodeKeyed(KeyedKind kind, const std::vector<KeyedEntry>& entries);
Bytes BuildKeyed(KeyedKind kind, const std::string& path);

// Checks a region the way the reader walks it; `records`, when given,
// receives each record as the reader sees it.
void CheckKeyed(KeyedKind kind, const Bytes& region, Report* report, std::vector<KeyedEntry>* records);

// The source that builds this region again (texts back to UTF-8).
std::string DumpKeyed(KeyedKind kind, const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_KEYED_H_
