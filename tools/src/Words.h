// The word table: source, encoding, check and dump. Layout: WordsFormat.h.
// Source, one line per word, in any order (canonical: by UTF-8 bytes):
//   word<TAB>syllable syllable...   one tone-marked syllable per character
#ifndef TOOLS_WORDS_H_
#define TOOLS_WORDS_H_

#include <string>
#include <vector>

#include "Files.h"
#include "Report.h"

namespace cd {

struct WordEntry {
  std::string word;                    // UTF-8
  std::vector<std::string> syllables;  // one per code point of the word
  int line = 0;                        // in the source (build)
  int64_t offset = 0;                  // of the record in the region (check)
};

std::vector<WordEntry> ParseWordsSource(const std::string& path, const std::string& content);
Bytes EncodeWords(std::vector<WordEntry> entries);
Bytes BuildWords(const std::string& path);

// Checks a region as the kit reads it; `entries`, when given, receives each
// word it could read.
void CheckWords(const Bytes& region, Report* report, std::vector<WordEntry>* entries);
std::string DumpWords(const Bytes& region, Report* report);

}  // namespace cd

#endif  // TOOLS_WORDS_H_
