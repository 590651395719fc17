/*
 * Carries a word table between its text source, one word per line with a syllable for each
 * character, and a binary region. ParseWordsSource checks the lines and EncodeWords lays them out:
 * a header, the distinct syllables with a length byte each, then the words, each followed by one
 * 16-bit syllable index per character. CheckWords walks that layout in the same order and reports
 * breaches, and DumpWords turns what it read back into source lines. Both directions share
 * CodePoints, which fixes how many syllables a word has, and BytesBefore, which fixes the word
 * order.
 */
#include "Words.h"

#include <algorithm>
#include <map>

#include "Coding.h"
#include "Errors.h"
#include "Mutf8.h"
#include "Tsv.h"
#include "WordsFormat.h"

namespace cd {

namespace {

namespace wf = wordsformat;

// The code points of UTF-8 text, or false at the first malformed sequence or
// code point below U+0021 (white space and control characters).
bool CodePoints(const unsigned char* p, size_t n, std::vector<uint32_t>* out) {
  for (size_t i = 0; i < n;) {
    uint32_t cp = 0;
    const size_t len = DecodeUtf8(p + i, n - i, &cp);
    // A length of 0 has to end the loop, as i would no longer move. An empty text passes with no
    // code points, so callers that need one test for emptiness themselves.
    if (len == 0 || cp < 0x21) return false;
    out->push_back(cp);
    i += len;
  }
  return true;
}

bool CodePoints(const std::string& s, std::vector<uint32_t>* out) {
  return CodePoints(reinterpret_cast<const unsigned char*>(s.data()), s.size(), out);
}

// Keeps empty pieces: "a  b" gives "a", "" and "b", so a doubled, leading or trailing space shows
// up in ParseWordsSource as a wrong count or an empty syllable.
std::vector<std::string> SplitSpaces(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (true) {
    size_t j = s.find(' ', i);
    out.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) return out;
    i = j + 1;
  }
}

// Compares bytes as unsigned: where char is signed, the lead bytes of non-ASCII characters would
// otherwise sort before the ASCII letters. EncodeWords sorts by this and CheckWords tests by it,
// so the two must change together.
bool BytesBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// The length goes into one byte, so the text must be under 256 bytes: 256 would be written as 0
// and shift all that follows for a reader.
void Append8(Bytes* out, const std::string& text) {
  out->push_back(static_cast<unsigned char>(text.size()));
  out->insert(out->end(), text.begin(), text.end());
}

}  // namespace

std::vector<WordEntry> ParseWordsSource(const std::string& path, const std::string& content) {
  std::vector<WordEntry> entries;
  std::map<std::string, int> lineOf;
  for (const TsvLine& line : ParseTsv(path, content, 2)) {
    if (line.fields.size() != 2) throw SourceError(path, line.number, "expected word<TAB>syllable syllable...");
    WordEntry e;
    e.word = line.fields[0];
    e.line = line.number;
    std::vector<uint32_t> cps;
    if (!CodePoints(e.word, &cps)) {
      throw SourceError(path, line.number, "the word \"" + e.word + "\" holds white space or a control character");
    }
    if (cps.size() < static_cast<size_t>(wf::kMinWordLength) || cps.size() > static_cast<size_t>(wf::kMaxWordLength) ||
        e.word.size() > wf::kMaxTextBytes) {
      throw SourceError(path, line.number, "the word \"" + e.word + "\": " + std::to_string(cps.size()) +
                                               (cps.size() == 1 ? " character" : " characters") + ", not " +
                                               std::to_string(wf::kMinWordLength) + " to " +
                                               std::to_string(wf::kMaxWordLength));
    }
    e.syllables = SplitSpaces(line.fields[1]);
    // The region stores no syllable count: a reader takes the number of indexes from the word's
    // characters, so a mismatch here would put every later word out of step.
    if (e.syllables.size() != cps.size()) {
      throw SourceError(path, line.number, "\"" + e.word + "\" has " + std::to_string(cps.size()) + " characters but " +
                                               std::to_string(e.syllables.size()) +
                                               " syllables: one syllable per character, separated by one space");
    }
    for (const std::string& s : e.syllables) {
      std::vector<uint32_t> letters;
      if (s.empty() || s.size() > wf::kMaxTextBytes || !CodePoints(s, &letters)) {
        throw SourceError(path, line.number, "a syllable of \"" + e.word + "\" is empty, too long or not text");
      }
    }
    auto [it, added] = lineOf.emplace(e.word, line.number);
    if (!added) {
      throw SourceError(path, line.number,
                        "duplicate key: \"" + e.word + "\" is already given on line " + std::to_string(it->second));
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// Takes the entries by value because it sorts them. It checks only the number of distinct
// syllables; word lengths, duplicates and matching counts must have been settled by
// ParseWordsSource.
Bytes EncodeWords(std::vector<WordEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const WordEntry& a, const WordEntry& b) { return BytesBefore(a.word, b.word); });
  // First collects the distinct syllables with a placeholder 0; the numbers are given while the
  // table is written, so that they count up from 0 in byte order and match the place of each
  // syllable in the table.
  std::map<std::string, uint16_t, bool (*)(const std::string&, const std::string&)> index(BytesBefore);
  for (const WordEntry& e : entries) {
    for (const std::string& s : e.syllables) index.emplace(s, 0);
  }
  if (index.size() > wf::kMaxSyllables) {
    throw ToolError("the word table has " + std::to_string(index.size()) + " distinct syllables; at most " +
                    std::to_string(wf::kMaxSyllables));
  }
  Bytes out(wf::kHeaderSize);
  EncodeFixed32LE(&out[wf::kVersionAt], static_cast<int32_t>(wf::kVersion));
  EncodeFixed32LE(&out[wf::kSyllableCountAt], static_cast<int32_t>(index.size()));
  EncodeFixed32LE(&out[wf::kWordCountAt], static_cast<int32_t>(entries.size()));
  uint16_t next = 0;
  for (auto& [syllable, at] : index) {
    at = next++;
    Append8(&out, syllable);
  }
  for (const WordEntry& e : entries) {
    Append8(&out, e.word);
    // Each syllable was put in the map above, so at() finds it. The cast only carries the bits: an
    // index of 40000 would pass as -25536, and CheckWords casts it back to 40000.
    for (const std::string& s : e.syllables) AppendFixed16LE(&out, static_cast<int16_t>(index.at(s)));
  }
  return out;
}

Bytes BuildWords(const std::string& path) { return EncodeWords(ParseWordsSource(path, ReadWholeFile(path))); }

// A breach that leaves the position of the next item known is reported and the walk goes on; the
// others end it. `entries` may be null; after an early return it holds the words read so far, and
// the summary stays the bare one.
void CheckWords(const Bytes& region, Report* report, std::vector<WordEntry>* entries) {
  const size_t n = region.size();
  report->summary = "word table";
  if (static_cast<int64_t>(n) > wf::kMaxRegionBytes) {
    report->Error("words-too-large", -1,
                  std::to_string(n) + " bytes, more than the " + std::to_string(wf::kMaxRegionBytes) +
                      " the kit reads: it refuses the table");
  }
  if (n < wf::kHeaderSize) {
    report->Error("words-short-header", 0, std::to_string(n) + " bytes, fewer than the " +
                                               std::to_string(wf::kHeaderSize) + "-byte header: the kit refuses it");
    return;
  }
  const uint32_t version = static_cast<uint32_t>(DecodeFixed32LE(&region[wf::kVersionAt]));
  if (!KnownLayout("words", version, wf::kVersion, wf::kVersionAt, report)) return;
  const uint32_t syllableCount = static_cast<uint32_t>(DecodeFixed32LE(&region[wf::kSyllableCountAt]));
  const uint32_t wordCount = static_cast<uint32_t>(DecodeFixed32LE(&region[wf::kWordCountAt]));
  if (syllableCount > wf::kMaxSyllables) {
    report->Error("words-syllable-count", wf::kSyllableCountAt,
                  "syllable count " + std::to_string(syllableCount) + " above " +
                      std::to_string(wf::kMaxSyllables) + ": the kit refuses it");
    return;
  }
  std::vector<std::string> syllables;
  size_t pos = wf::kHeaderSize;
  for (uint32_t i = 0; i < syllableCount; ++i) {
    const size_t len = pos < n ? region[pos] : 0;
    if (pos >= n || pos + 1 + len > n) {
      report->Error("words-syllable-truncated", static_cast<int64_t>(pos),
                    "syllable " + std::to_string(i) + " of " + std::to_string(syllableCount) +
                        " runs past the end of the region");
      return;
    }
    std::vector<uint32_t> cps;
    if (len == 0 || !CodePoints(&region[pos + 1], len, &cps)) {
      report->Error("words-syllable-text", static_cast<int64_t>(pos),
                    "syllable " + std::to_string(i) + " is empty, not UTF-8, or holds white space or a control "
                    "character");
    }
    // A syllable with bad text is kept too, or the indexes of all syllables after it would point
    // one place off.
    syllables.emplace_back(region.begin() + static_cast<std::ptrdiff_t>(pos + 1),
                           region.begin() + static_cast<std::ptrdiff_t>(pos + 1 + len));
    pos += 1 + len;
  }
  std::string previous;
  uint32_t read = 0;
  for (; read < wordCount && pos < n; ++read) {
    const size_t at = pos;
    const size_t len = region[pos];
    std::vector<uint32_t> cps;
    const bool text = pos + 1 + len <= n && CodePoints(&region[pos + 1], len, &cps);
    // There are two ways to overrun: the word's own bytes, or the indexes behind it, whose number
    // is known only once the word has been decoded. Passing this test keeps the index reads below
    // inside the region.
    if (pos + 1 + len > n || (text && pos + 1 + len + wf::kIndexSize * cps.size() > n)) {
      report->Error("words-word-truncated", static_cast<int64_t>(at),
                    "word " + std::to_string(read) + " runs past the end of the region");
      return;
    }
    WordEntry e;
    e.word.assign(region.begin() + static_cast<std::ptrdiff_t>(pos + 1),
                  region.begin() + static_cast<std::ptrdiff_t>(pos + 1 + len));
    e.offset = static_cast<int64_t>(at);
    if (!text) {
      // Without its code points the word's indexes cannot be found: nothing after it can be read.
      report->Error("words-word-text", static_cast<int64_t>(at),
                    "word " + std::to_string(read) + " is not UTF-8, or holds white space or a control character: "
                    "the kit refuses the table");
      return;
    }
    pos += 1 + len;
    // ParseTsv skips a line that starts with #, so such a word would be lost when a dump is read
    // back.
    if (!cps.empty() && cps[0] == '#') {
      report->Error("words-word-text", static_cast<int64_t>(at),
                    "word " + std::to_string(read) + " (\"" + e.word + "\") starts with #, which a source line "
                    "cannot: the kit refuses the table");
    }
    if (cps.size() < static_cast<size_t>(wf::kMinWordLength)) {
      report->Error("words-word-short", static_cast<int64_t>(at),
                    "word " + std::to_string(read) + " (\"" + e.word + "\") has fewer than " +
                        std::to_string(wf::kMinWordLength) + " characters: the kit refuses the table");
    }
    if (cps.size() > static_cast<size_t>(wf::kMaxWordLength)) {
      report->Error("words-word-long", static_cast<int64_t>(at),
                    "word " + std::to_string(read) + " (\"" + e.word + "\") has " + std::to_string(cps.size()) +
                        " characters, more than " + std::to_string(wf::kMaxWordLength) + ": the kit refuses the table");
    }
    // `previous` is the word just before, even one out of order: of a, c, b, d only b is reported,
    // as d follows b correctly.
    if (read > 0 && !BytesBefore(previous, e.word)) {
      const bool same = previous == e.word;
      report->Error(same ? "words-duplicate" : "words-unsorted", static_cast<int64_t>(at),
                    "word " + std::to_string(read) + " (\"" + e.word + "\") " +
                        (same ? "repeats the word before it" : "comes after \"" + previous + "\"") +
                        ": words must be sorted by their bytes, each once");
    }
    for (size_t k = 0; k < cps.size(); ++k, pos += wf::kIndexSize) {
      const uint16_t index = static_cast<uint16_t>(DecodeFixed16LE(&region[pos]));
      if (index >= syllableCount) {
        report->Error("words-syllable-index", static_cast<int64_t>(pos),
                      "word " + std::to_string(read) + " (\"" + e.word + "\"), character " + std::to_string(k) +
                          ": syllable " + std::to_string(index) + " of " + std::to_string(syllableCount));
        // The "?" keeps one syllable per character, so the later ones stay with their characters
        // in a dump.
        e.syllables.emplace_back("?");
      } else {
        e.syllables.push_back(syllables[index]);
      }
    }
    previous = e.word;
    if (entries != nullptr) entries->push_back(std::move(e));
  }
  // The loop stops at the count or at the end of the region, whichever comes first: with 5 words
  // announced and 3 read, 2 are missing; with all read, bytes still left are the leftover.
  if (read < wordCount) {
    report->Error("words-missing", static_cast<int64_t>(pos),
                  std::to_string(wordCount - read) + " of the header's " + std::to_string(wordCount) +
                      " words missing: the region ends first");
  } else if (pos < n) {
    report->Error("words-leftover", static_cast<int64_t>(pos),
                  std::to_string(n - pos) + " byte(s) behind the last of the header's " + std::to_string(wordCount) +
                      " words: the kit refuses the table");
  }
  if (wordCount == 0) report->Warn("words-empty", wf::kWordCountAt, "the table holds no word");
  report->summary = "word table, " + std::to_string(read) + " word" + (read == 1 ? "" : "s") + ", " +
                    std::to_string(syllableCount) + " syllable" + (syllableCount == 1 ? "" : "s");
}

// Writes whatever CheckWords could read, even from a region with errors, so the caller must look
// at the report before taking the text as complete.
std::string DumpWords(const Bytes& region, Report* report) {
  std::vector<WordEntry> entries;
  CheckWords(region, report, &entries);
  std::string out;
  for (const WordEntry& e : entries) {
    out += e.word + "\t";
    for (size_t i = 0; i < e.syllables.size(); ++i) out += (i > 0 ? " " : "") + e.syllables[i];
    out += "\n";
  }
  return out;
}

}  // namespace cd
