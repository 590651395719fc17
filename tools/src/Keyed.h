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

struct TsvLine;

// What tells one keyed table from another: its key, in the file and in the
// source. The record layout is the same for all.
struct KeyedFormat {
  const char* name;       // "area", as in check's summary line
  size_t keySize;         // bytes
  size_t keyFields;       // source fields before the text
  const char* keySyntax;  // the source fields before the text, for messages: "code<TAB>flag"
  // The key of a source line's leading fields; throws SourceError.
  Bytes (*parseKey)(const std::string& path, const TsvLine& line);
  std::string (*keySource)(const Bytes& key);    // as a source writes it: "10", "3<TAB>1", "101"
  std::string (*describeKey)(const Bytes& key);  // for messages: "area code 10", "card type 3 flag 1"
  // Warnings about a key the reader can hold but no lookup asks for.
  void (*checkKey)(const Bytes& key, int64_t offset, Report* report);
};

extern const KeyedFormat kAreaFormat;
extern const KeyedFormat kCardtypeFormat;
extern const KeyedFormat kCityFormat;

struct KeyedEntry {
  Bytes key;         // 4 or 2 bytes, as stored
  std::string text;  // as stored: modified UTF-8
  int64_t offset = 0;  // of the record in the region (check)
  int line = 0;        // in the source (build)
};

std::vector<KeyedEntry> ParseKeyedSource(const KeyedFormat& format, const std::string& path,
                                         const std::string& content);
Bytes EncodeKeyed(const KeyedFormat& format, const std::vector<KeyedEntry>& entries);
Bytes BuildKeyed(const KeyedFormat& format, const std::string& path);

// Checks a region the way the reader walks it; `records`, when given,
// receives each record as the reader sees it.
void CheckKeyed(const KeyedFormat& format, const Bytes& region, Report* report, std::vector<KeyedEntry>* records);

// The source that builds this region again (texts back to UTF-8).
std::string DumpKeyed(const KeyedFormat& format, const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_KEYED_H_
