// contactdata-import-unihan: the pinyin source (pinyin.tsv) from Unicode's
// Unihan_Readings.txt, as Debian's unicode-data ships it.
//
// Every character of the Basic Multilingual Plane with a reading in
// kMandarin, kTGHZ2013, kXHC1983 or kHanyuPinyin gets one line, its readings
// tone-marked as Unihan writes them and most common first:
//   1. kMandarin's first value (the customary reading, zh-Hans);
//   2. then every other reading of kTGHZ2013, kXHC1983, kHanyuPinyin and
//      kMandarin's second value (zh-Hant), in that order, without repeats,
//      stably sorted by kHanyuPinlu's frequency counts where Unihan has them
//      (readings without a count come after those with one).
//   3. kSMSZD2003Readings only for a character none of those fields reads.
// A table of first readings (--first-readings) then decides the characters
// where that order puts a rare reading first, and adds characters Unihan
// does not cover (〇 U+3007); each row names the character, so a row whose
// code and character disagree is refused.
//
// --readings FILE writes the characters above U+FFFF, which the natives'
// dictionary cannot hold, by the same rules as the readings source of the
// kit's readings table (at most 8 readings each: the table's bound).
//
// --variants Unihan_Variants.txt[.bz2] --simplified FILE writes the source
// of the kit's simplified table from kSimplifiedVariant: each character
// whose simplified variants do not include itself (乾 lists 乾 and 干: it
// stays), folded to its first one, and on where that one folds again.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Corrections.h"
#include "Files.h"
#include "Options.h"
#include "Output.h"
#include "PinyinFormat.h"
#include "Text.h"
#include "Tsv.h"

// The environment, for posix_spawnp; unistd.h declares it only with _GNU_SOURCE.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace {

using namespace cd;

CommandSpec Command() {
  return {
    "contactdata-import-unihan",
    {"[-o pinyin.tsv] [--readings readings.tsv] [--variants Unihan_Variants.txt[.bz2] --simplified simplified.tsv]\n"
     "    [--first-readings FILE] Unihan_Readings.txt[.bz2]|-"},
    "Writes the pinyin source of every BMP character that has a reading in\n"
    "kMandarin, kTGHZ2013, kXHC1983 or kHanyuPinyin: kMandarin's first value\n"
    "first, the other readings after it, ordered by kHanyuPinlu's frequency\n"
    "counts where Unihan gives them; kSMSZD2003Readings for characters that\n"
    "have none of those. A .bz2 input is read through bzip2 -dc; - is standard\n"
    "input.\n",
    {{{"-o", "--output"}, "FILE", "the pinyin source written, atomically (default: standard output)"},
     {{"--readings"}, "FILE",
      "the readings source of the characters above U+FFFF (U+20000..U+3FFFF), by the same rules, at most 8 "
      "readings each, written atomically"},
     {{"--variants"}, "FILE", "Unihan_Variants.txt[.bz2], whose kSimplifiedVariant --simplified reads"},
     {{"--simplified"}, "FILE",
      "the simplified source: traditional<TAB>simplified for each character that kSimplifiedVariant folds, "
      "written atomically"},
     {{"--first-readings"}, "FILE",
      "U+XXXX<TAB>character<TAB>reading<TAB>comment...: the reading goes first (added when Unihan lacks it, the "
      "character too)"}}};
}

struct Char {
  std::vector<std::string> mandarin, tghz, xhc, hypy, smszd;
  std::map<std::string, long> pinlu;
};

// The non-empty pieces of `s` between `sep`s.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find(sep, i);
    if (j == std::string::npos) j = s.size();
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// "10028.100:zhōng,zhòng" or "1494.100:zhōng" -> the readings behind ':'.
void AddLocated(const std::string& value, std::vector<std::string>* out) {
  for (const std::string& item : Split(value, ' ')) {
    size_t colon = item.rfind(':');
    std::string readings = colon == std::string::npos ? item : item.substr(colon + 1);
    for (const std::string& r : Split(readings, ',')) out->push_back(r);
  }
}

// "sān粵saam1 sān,sàn粵saam3": the Mandarin readings before each 粵.
void AddSmszd(const std::string& value, std::vector<std::string>* out) {
  static const std::string kCantoneseMark = "粵";
  for (const std::string& item : Split(value, ' ')) {
    size_t mark = item.find(kCantoneseMark);
    std::string readings = item.substr(0, mark);
    for (const std::string& r : Split(readings, ',')) {
      if (std::find(out->begin(), out->end(), r) == out->end()) out->push_back(r);
    }
  }
}

// "lè(283) yuè(54)"
void AddPinlu(const std::string& value, std::map<std::string, long>* out) {
  for (const std::string& item : Split(value, ' ')) {
    size_t open = item.find('(');
    if (open == std::string::npos) continue;
    (*out)[item.substr(0, open)] = std::strtol(item.c_str() + open + 1, nullptr, 10);
  }
}

std::vector<std::string> Merge(const Char& c) {
  std::vector<std::string> result;
  auto add = [&result](std::vector<std::string>* list, const std::string& r) {
    if (std::find(result.begin(), result.end(), r) == result.end() &&
        std::find(list->begin(), list->end(), r) == list->end()) {
      list->push_back(r);
    }
  };
  if (!c.mandarin.empty()) result.push_back(c.mandarin[0]);
  std::vector<std::string> rest;
  for (const auto* src : {&c.tghz, &c.xhc, &c.hypy}) {
    for (const std::string& r : *src) add(&rest, r);
  }
  for (size_t i = 1; i < c.mandarin.size(); ++i) add(&rest, c.mandarin[i]);
  std::stable_sort(rest.begin(), rest.end(), [&c](const std::string& a, const std::string& b) {
    auto fa = c.pinlu.find(a);
    auto fb = c.pinlu.find(b);
    long va = fa == c.pinlu.end() ? -1 : fa->second;
    long vb = fb == c.pinlu.end() ? -1 : fb->second;
    return va > vb;
  });
  result.insert(result.end(), rest.begin(), rest.end());
  if (result.empty()) result = c.smszd;
  return result;
}

// `bzip2 -dc -- path`'s output, run without a shell, so that no character
// of the path means anything but itself.
std::string Decompressed(const std::string& path) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw ToolError(path + ": cannot make a pipe: " + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::string name = "bzip2";
  std::string flags = "-dc";
  std::string end = "--";
  std::string file = path;
  char* argv[] = {name.data(), flags.data(), end.data(), file.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "bzip2", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw ToolError(path + ": cannot run bzip2: " + std::strerror(spawned));
  }
  std::string s;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(out[0], buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    s.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw ToolError(path + ": bzip2 -dc failed");
  return s;
}

std::string ReadInput(const std::string& path) {
  if (path == "-") {
    std::string s;
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof(buf), stdin)) > 0) s.append(buf, n);
    return s;
  }
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".bz2") == 0) {
    NoteInput(path);
    return Decompressed(path);
  }
  return ReadWholeFile(path);
}

// code -> the reading that goes first.
std::map<int32_t, std::string> ReadFirstReadings(const std::string& path) {
  std::map<int32_t, std::string> first;
  for (const TsvLine& line : ReadTsv(path, 4)) {
    if (line.fields.size() < 4) {
      throw SourceError(path, line.number, "expected U+XXXX<TAB>character<TAB>reading<TAB>why...");
    }
    CheckCorrectionNote(path, line.number, line.fields[3]);
    const std::string& u = line.fields[0];
    char* stop = nullptr;
    long code = u.compare(0, 2, "U+") == 0 ? std::strtol(u.c_str() + 2, &stop, 16) : -1;
    if (code < 0 || stop != u.c_str() + u.size() || code > 0xFFFF) {
      throw SourceError(path, line.number, "bad code " + u + " (U+XXXX within the Basic Multilingual Plane)");
    }
    std::string ch;
    AppendUtf8(&ch, static_cast<uint32_t>(code));
    if (line.fields[1] != ch) throw SourceError(path, line.number, u + " is " + ch + ", not " + line.fields[1]);
    const std::string& reading = line.fields[2];
    if (reading.empty() || reading.size() > 255) throw SourceError(path, line.number, "a reading of 1 to 255 bytes");
    if (!first.emplace(static_cast<int32_t>(code), reading).second) {
      throw SourceError(path, line.number, "duplicate key: " + u + " is given twice");
    }
  }
  return first;
}

// The readings source of the characters above U+FFFF: the kit's readings table.
constexpr size_t kMaxSupplementaryReadings = 8;

std::string Convert(const std::string& path, const std::string& content,
                    const std::map<int32_t, std::string>& firstReadings, std::string* supplementary) {
  std::map<int32_t, Char> chars;
  ForEachLine(content, [&](int number, std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') return;
    size_t t1 = line.find('\t');
    size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos || line.compare(0, 2, "U+") != 0) {
      throw SourceError(path, number, "expected U+XXXX<TAB>field<TAB>value");
    }
    char* stop = nullptr;
    long code = std::strtol(line.c_str() + 2, &stop, 16);
    if (stop != line.c_str() + t1) throw SourceError(path, number, "bad code " + line.substr(0, t1));
    // The dictionary holds the Basic Multilingual Plane; the readings table planes 2 and 3.
    if (code > 0xFFFF && (supplementary == nullptr || code < 0x20000 || code > 0x3FFFF)) return;
    std::string field = line.substr(t1 + 1, t2 - t1 - 1);
    std::string value = line.substr(t2 + 1);
    if (FindUtf8Fault(value) >= 0) throw SourceError(path, number, "invalid UTF-8");
    if (field == "kMandarin") {
      chars[static_cast<int32_t>(code)].mandarin = Split(value, ' ');
    } else if (field == "kTGHZ2013") {
      AddLocated(value, &chars[static_cast<int32_t>(code)].tghz);
    } else if (field == "kXHC1983") {
      AddLocated(value, &chars[static_cast<int32_t>(code)].xhc);
    } else if (field == "kHanyuPinyin") {
      AddLocated(value, &chars[static_cast<int32_t>(code)].hypy);
    } else if (field == "kSMSZD2003Readings") {
      AddSmszd(value, &chars[static_cast<int32_t>(code)].smszd);
    } else if (field == "kHanyuPinlu") {
      AddPinlu(value, &chars[static_cast<int32_t>(code)].pinlu);
    }
  });
  std::map<int32_t, std::vector<std::string>> merged;
  for (const auto& [code, c] : chars) {
    std::vector<std::string> readings = Merge(c);
    if (!readings.empty()) merged[code] = readings;  // else only kHanyuPinlu, or nothing usable
  }
  for (const auto& [code, reading] : firstReadings) {
    std::vector<std::string>& readings = merged[code];
    auto it = std::find(readings.begin(), readings.end(), reading);
    if (it != readings.end()) readings.erase(it);
    readings.insert(readings.begin(), reading);
  }
  std::string out;
  for (const auto& [code, readings] : merged) {
    PinyinEntry e;
    e.code = code;
    e.readings = readings;
    const bool above = code > 0xFFFF;
    e.readings.resize(std::min(e.readings.size(), above ? kMaxSupplementaryReadings : size_t{255}));
    std::string& to = above ? *supplementary : out;
    to += PinyinSourceLine(e);
    to += '\n';
  }
  return out;
}

// "U+55AE" -> 0x55AE, or -1.
long ParseCode(const std::string& u) {
  char* stop = nullptr;
  const long code = u.compare(0, 2, "U+") == 0 ? std::strtol(u.c_str() + 2, &stop, 16) : -1;
  return code >= 0 && stop == u.c_str() + u.size() ? code : -1;
}

std::string SimplifiedSource(const std::string& path, const std::string& content) {
  std::map<long, long> fold;
  ForEachLine(content, [&](int number, std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') return;
    const std::vector<std::string> f = Split(line, '\t');
    if (f.size() != 3) throw SourceError(path, number, "expected U+XXXX<TAB>field<TAB>value");
    if (f[1] != "kSimplifiedVariant") return;
    const long code = ParseCode(f[0]);
    if (code < 0) throw SourceError(path, number, "bad code " + f[0]);
    std::vector<long> to;
    for (const std::string& v : Split(f[2], ' ')) {
      const long c = ParseCode(v);
      if (c < 0) throw SourceError(path, number, "bad code " + v);
      to.push_back(c);
    }
    if (to.empty() || std::find(to.begin(), to.end(), code) != to.end()) return;
    fold[code] = to[0];
  });
  std::string out;
  auto inRange = [](long c) { return c >= 0x3400 && c <= 0x3FFFF; };
  for (const auto& [from, first] : fold) {
    long to = first;
    for (int steps = 0; steps < 8 && fold.count(to) != 0 && fold.at(to) != from; ++steps) to = fold.at(to);
    if (!inRange(from) || !inRange(to) || to == from || fold.count(to) != 0) continue;
    AppendUtf8(&out, static_cast<uint32_t>(from));
    out += '\t';
    AppendUtf8(&out, static_cast<uint32_t>(to));
    out += '\n';
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  return RunMain(Command().name, [&]() {
    ParsedArgs a;
    if (!ParseOrHelp(Command(), argc, argv, 1, &a)) return 0;
    if (a.operands.size() != 1) throw UsageError("one input is needed (--help tells the usage)");
    const std::string input = a.operands[0];
    const std::string output = a.Get("-o");
    std::map<int32_t, std::string> first;
    if (a.Has("--first-readings")) first = ReadFirstReadings(a.Get("--first-readings"));
    const std::string readingsOutput = a.Get("--readings");
    std::string supplementary;
    std::string tsv = Convert(input, ReadInput(input), first, readingsOutput.empty() ? nullptr : &supplementary);
    if (!readingsOutput.empty()) WriteFileAtomic(readingsOutput, supplementary);
    if (a.Has("--simplified") != a.Has("--variants")) throw UsageError("--simplified and --variants go together");
    if (a.Has("--simplified")) {
      const std::string variants = a.Get("--variants");
      WriteFileAtomic(a.Get("--simplified"), SimplifiedSource(variants, ReadInput(variants)));
    }
    if (output.empty()) {
      std::fwrite(tsv.data(), 1, tsv.size(), stdout);
    } else {
      WriteFileAtomic(output, tsv);
    }
    return 0;
  });
}
