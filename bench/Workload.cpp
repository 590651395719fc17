/*
 * Produces and loads the input of the benchmarks: table regions, a pinyin dictionary and lists of
 * queries, tied together by a text manifest. WriteSyntheticWorkload generates the binary files
 * from a fixed seed, while WriteBundleWorkload links to an existing bundle and draws queries from
 * the tables in it. ReadWorkload parses the manifest either of them wrote, so the line formats
 * must change in the writers and the reader together. BenchWorkload picks the directory, generates
 * the data if none is named, and keeps the loaded result for the whole process.
 */
#include "Workload.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Coding.h"
#include "Mutf8.h"
#include "PinyinDict.h"

namespace {

// Small deterministic generator: the same workload on every machine.
struct Rng {
  // The state must not be zero, since shifts and xors would then yield zero forever. Every draw
  // advances it, so adding, removing or moving one draw changes all the data generated after it.
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed) {}
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 16);
  }
  // Gives 0 to n - 1; n must not be zero.
  uint32_t Below(uint32_t n) { return Next() % n; }
};

void PutUtf8(std::string* out, uint32_t cp) {
  unsigned char b[4];
  // EncodeUtf8 runs as an argument, so the buffer is filled before append reads it, and its return
  // value is the number of bytes to take.
  out->append(reinterpret_cast<const char*>(b), EncodeUtf8(cp, b));
}

// A place-like name of `chars` CJK characters followed by a suffix character.
std::string Name(Rng* rng, int chars, uint32_t suffix) {
  std::string s;
  // The largest draw is 0x51A4, so the characters lie between 0x4E00 and 0x9FA4.
  for (int i = 0; i < chars; ++i) PutUtf8(&s, 0x4E00 + rng->Below(0x51A5));
  PutUtf8(&s, suffix);
  return s;
}

constexpr uint32_t kSheng = 0x7701;  // province
constexpr uint32_t kShi = 0x5E02;    // city

// Real area codes with 8-digit subscriber numbers, so that the peer can
// describe the same numbers.
const int kQueryAreaCodes[] = {10,  20,  21,  22,  23,  24,  25,  27,  28,  29,  311,
                               371, 431, 451, 510, 512, 531, 532, 551, 571, 574, 591,
                               731, 755, 757, 760, 769, 791, 851, 871, 898, 577, 595};

// Each prefix gets its own haoduan table, and its position here is also its index in the segments
// list that the mobile queries draw from.
const int kPrefixes[] = {130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 186, 189};

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write, and so that a failure
  // while flushing is reported too.
  return std::fclose(f) == 0 && ok;
}

// A record has no length field: the key's width is fixed per table and CR LF marks the end of the
// text, so the text itself must not contain that pair.
std::string KeyedRecord(const std::string& key, const std::string& text) { return key + text + "\r\n"; }

// Appends a region to the asset after a few filler bytes; returns its offset.
int64_t AddRegion(std::string* asset, const std::string& region, Rng* rng) {
  // The filler keeps regions from touching, so an offset that is slightly off doesn't land on a
  // neighbouring table. The first region starts at 48 + 16 = 64.
  for (int i = 0; i < 16; ++i) asset->push_back(static_cast<char>(rng->Next()));
  int64_t at = static_cast<int64_t>(asset->size());
  *asset += region;
  return at;
}

std::string PinyinDictionary(Rng* rng, std::vector<int32_t>* withReadings) {
  static const char* const kInitials[] = {"",  "b",  "p",  "m", "f", "d", "t", "n", "l", "g", "k", "h",
                                          "j", "q", "x", "zh", "ch", "sh", "r", "z", "c", "s", "y", "w"};
  static const char* const kFinals[] = {"a",  "o",  "e",   "i",  "u",   "ai",  "ei",   "ao",   "ou", "an",
                                        "en", "ang", "eng", "ong", "in", "ing", "un", "ian", "iang", "uan"};
  struct Range {
    int32_t first, last;
    int parts;
  };
  const Range ranges[] = {{0x3400, 0x4DB5, 3}, {0x4E00, 0x9FA5, 9}, {0xF900, 0xFA2D, 1}};
  // The extremes are 0x3400 - 0x9000 = -23552 and 0xFA2D - 0x9000 = 27181, so each difference fits
  // the signed 16-bit field written below.
  const int32_t base = 0x9000;  // every code within base +/- 32767
  struct Sec {
    int32_t first, last;
    std::string data;
  };
  std::vector<Sec> secs;
  for (const Range& r : ranges) {
    int32_t n = r.last - r.first + 1;
    for (int p = 0; p < r.parts; ++p) {
      Sec s;
      // Both bounds come from the same division, so neighbouring sections meet without gap or
      // overlap when the range doesn't divide evenly. The 20902 codes from 0x4E00 in nine parts
      // start with sections of 2322, 2322 and 2323.
      s.first = r.first + n * p / r.parts;
      s.last = r.first + n * (p + 1) / r.parts - 1;
      // Six zero bytes precede the entries. They are part of data.size(), so the offsets computed
      // later already include them.
      s.data.assign(6, '\0');
      for (int32_t code = s.first; code <= s.last; ++code) {
        uint32_t roll = rng->Below(100);
        // About 2% of the codes get no reading, 70% one, 20% two, and the remaining 8% three to
        // five.
        int count = roll < 2 ? 0 : roll < 72 ? 1 : roll < 92 ? 2 : 3 + static_cast<int>(rng->Below(3));
        // Stored low byte first: 0x4E00 - 0x9000 is -0x4200, which is 0xBE00 in 16 bits and is
        // written as 00 BE.
        int16_t off = static_cast<int16_t>(code - base);
        s.data.push_back(static_cast<char>(off & 0xFF));
        s.data.push_back(static_cast<char>((off >> 8) & 0xFF));
        s.data.push_back(static_cast<char>(count));
        for (int i = 0; i < count; ++i) {
          std::string py = std::string(kInitials[rng->Below(24)]) + kFinals[rng->Below(20)];
          // Readings carry a length byte and no terminator. The longest combination, such as
          // zhiang, has six letters, so one byte is enough.
          s.data.push_back(static_cast<char>(py.size()));
          s.data += py;
        }
        // A code without readings still has an entry in its section, but stays out of this list so
        // that the queries drawn from it have something to find.
        if (count > 0) withReadings->push_back(code);
      }
      secs.push_back(std::move(s));
    }
  }
  std::string dict;
  AppendFixed32LE(&dict, 1);
  AppendFixed32LE(&dict, base);
  AppendFixed32LE(&dict, static_cast<int32_t>(secs.size()));
  // Section data begins after the 12-byte header and one 20-byte index entry of five 32-bit fields
  // per section. The ranges above make 13 sections, so the first offset is 12 + 260 = 272.
  int32_t at = 12 + 20 * static_cast<int32_t>(secs.size());
  for (const Sec& s : secs) {
    AppendFixed32LE(&dict, 0);
    AppendFixed32LE(&dict, s.last - s.first + 1);
    AppendFixed32LE(&dict, s.first);
    AppendFixed32LE(&dict, s.last);
    AppendFixed32LE(&dict, at);
    // Offsets count from the start of the dictionary, not of the file, and hold only because the
    // data is appended below in the same order.
    at += static_cast<int32_t>(s.data.size());
  }
  for (const Sec& s : secs) dict += s.data;
  return dict;
}

}  // namespace

// Returns the first table of the kind, or null. The pointer goes into the tables vector and is
// valid only while that isn't changed. Kind 3 has one table per prefix, so it needs FindHaoduan
// with a key.
const TableRegion* Workload::Find(int kind) const {
  for (const TableRegion& t : tables) {
    if (t.kind == kind) return &t;
  }
  return nullptr;
}

const TableRegion* Workload::FindHaoduan(int32_t key) const {
  for (const TableRegion& t : tables) {
    if (t.kind == 3 && t.key == key) return &t;
  }
  return nullptr;
}

// The manifest is written last, after the files it names. A failed write returns false and leaves
// the files already made in the directory.
bool WriteSyntheticWorkload(const std::string& dir) {
  Rng rng(0x5EEDF00Dull);
  std::ostringstream manifest;
  manifest << "source synthetic (generated by bench/Workload.cpp)\n";
  std::string asset(48, 'A');

  // Area table: the query codes among ~350 others, in ascending code order.
  std::vector<int> codes(std::begin(kQueryAreaCodes), std::end(kQueryAreaCodes));
  // Filler codes climb from 300 in steps of one or two and skip those already listed, until there
  // are 350 or 1000 is reached.
  for (int c = 300; codes.size() < 350 && c < 1000; c += 1 + static_cast<int>(rng.Below(2))) {
    bool dup = false;
    for (int q : codes) dup = dup || q == c;
    if (!dup) codes.push_back(c);
  }
  std::sort(codes.begin(), codes.end());
  std::string area;
  for (int c : codes) {
    std::string key;
    // The area key is four bytes with the low byte first, so code 10 becomes 0A 00 00 00; the city
    // key below uses the opposite order.
    AppendFixed32LE(&key, c);
    area += KeyedRecord(key, Name(&rng, 2, kSheng) + Name(&rng, 2, kShi));
  }
  // Card types: codes 0..11 under both flag values.
  std::string cardtype;
  for (int code = 0; code < 12; ++code) {
    for (int flag = 0; flag < 2; ++flag) {
      // The braces build the string from two separate characters, so zero bytes stay in the key
      // instead of ending it.
      std::string key{static_cast<char>(code), static_cast<char>(flag)};
      cardtype += KeyedRecord(key, Name(&rng, 3, 0x52A8) + " " + Name(&rng, 2, 0x5361));
    }
  }
  // Cities: codes 0..399, key is the code high byte first.
  const int kCities = 400;
  std::string city;
  for (int c = 0; c < kCities; ++c) {
    // City 300 gives the bytes 01 2C.
    std::string key{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    city += KeyedRecord(key, Name(&rng, 2, kSheng) + " " + Name(&rng, 2, kShi));
  }
  int64_t at = AddRegion(&asset, area, &rng);
  manifest << "table 0 0 tables.bin " << at << " " << area.size() << "\n";
  at = AddRegion(&asset, cardtype, &rng);
  manifest << "table 1 0 tables.bin " << at << " " << cardtype.size() << "\n";
  at = AddRegion(&asset, city, &rng);
  manifest << "table 2 0 tables.bin " << at << " " << city.size() << "\n";

  // Haoduan tables: dense (every segment) for most prefixes, 70% for the rest.
  std::vector<std::vector<int>> segments;
  for (int prefix : kPrefixes) {
    const bool sparse = prefix == 186 || prefix == 189;
    std::string region;
    std::vector<int> present;
    for (int seg = 0; seg < 10000; ++seg) {
      // Dense prefixes stop at the first test and use no draw here; sparse ones skip a segment on
      // 0, 1 or 2 out of ten.
      if (sparse && rng.Below(10) < 3) continue;
      int cityCode = static_cast<int>(rng.Below(kCities));
      // The first three bytes pack a 14-bit segment and a 10-bit city code. Segment 1234 with city
      // 300 gives 1234 >> 6 = 19, then (18 << 2) | 1 = 73, then 44. City codes stay below 400, so
      // their high part fits the two low bits of the second byte. The last two bytes stay within
      // the flag and code ranges of the card type table.
      unsigned char rec[5] = {static_cast<unsigned char>(seg >> 6),
                              static_cast<unsigned char>(((seg & 0x3F) << 2) | (cityCode >> 8)),
                              static_cast<unsigned char>(cityCode & 0xFF),
                              static_cast<unsigned char>(rng.Below(2)),
                              static_cast<unsigned char>(rng.Below(12))};
      region.append(reinterpret_cast<const char*>(rec), 5);
      present.push_back(seg);
    }
    segments.push_back(present);
    at = AddRegion(&asset, region, &rng);
    manifest << "table 3 " << prefix << " tables.bin " << at << " " << region.size() << "\n";
  }
  asset.append(64, 'Z');
  if (!WriteFile(dir + "/tables.bin", asset)) return false;

  std::vector<int32_t> withReadings;
  std::string dict = PinyinDictionary(&rng, &withReadings);
  // These 32 bytes are the offset written in the dict line of the manifest, so both must change
  // together.
  std::string dictFile(32, 'D');
  dictFile += dict;
  if (!WriteFile(dir + "/pinyin.bin", dictFile)) return false;
  manifest << "dict pinyin.bin 32 " << dict.size() << "\n";

  char buf[32];
  const int nPrefixes = static_cast<int>(sizeof(kPrefixes) / sizeof(kPrefixes[0]));
  for (int i = 0; i < 1024; ++i) {
    int p = static_cast<int>(rng.Below(nPrefixes));
    const std::vector<int>& present = segments[static_cast<size_t>(p)];
    // Drawing from the segments that were written keeps the gaps of the sparse prefixes out of the
    // queries.
    int seg = present[rng.Below(static_cast<uint32_t>(present.size()))];
    // Zero padding keeps every number at 11 digits: segment 42 is printed as 0042.
    std::snprintf(buf, sizeof(buf), "%d%04d%04u", kPrefixes[p], seg, rng.Below(10000));
    manifest << "mobile " << buf << " " << kPrefixes[p] << "\n";
  }
  const int nArea = static_cast<int>(sizeof(kQueryAreaCodes) / sizeof(kQueryAreaCodes[0]));
  for (int i = 0; i < 1024; ++i) {
    int c = kQueryAreaCodes[rng.Below(nArea)];
    std::snprintf(buf, sizeof(buf), "0%d", c);
    std::string areaText = buf;
    // The subscriber part lies between 60000000 and 89999999, so it has eight digits without
    // padding.
    std::snprintf(buf, sizeof(buf), "%s%u", areaText.c_str(), 60000000u + rng.Below(30000000));
    manifest << "fixed " << areaText << " " << buf << "\n";
  }
  for (int i = 0; i < 4096; ++i) {
    manifest << "pinyin " << withReadings[rng.Below(static_cast<uint32_t>(withReadings.size()))] << "\n";
  }
  return WriteFile(dir + "/manifest.txt", manifest.str());
}

namespace {

bool ReadAll(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

// Four bytes are read from the position on, so the caller must have checked that they exist.
int32_t LE32(const std::string& b, size_t at) {
  return DecodeFixed32LE(reinterpret_cast<const unsigned char*>(b.data()) + at);
}

// The keys of a keyed table region, in record order (records end at CR LF).
std::vector<int32_t> AreaKeys(const std::string& r) {
  std::vector<int32_t> keys;
  size_t at = 0;
  while (at + 4 <= r.size()) {
    keys.push_back(LE32(r, at));
    // The search starts behind the key because key bytes can look like a line end: code 2573 is
    // stored as 0D 0A 00 00.
    size_t end = r.find("\r\n", at + 4);
    // A last record without CR LF still contributes its key, which was added before the search.
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return keys;
}

}  // namespace

bool WriteBundleWorkload(const std::string& bundle, const std::string& bundleManifest, const std::string& dir) {
  std::string data, manifestText;
  if (!ReadAll(bundle, &data) || !ReadAll(bundleManifest, &manifestText)) return false;
  const char* absolute = bundle.c_str();
  char resolved[4096];
  // A relative link target would be resolved from the link's directory, not the current one, so
  // the absolute path is used. If it can't be resolved, the path is taken as given.
  if (realpath(bundle.c_str(), resolved) != nullptr) absolute = resolved;
  std::string file = absolute;
  if (symlink(file.c_str(), (dir + "/bundle.bin").c_str()) != 0 && errno != EEXIST) return false;
  std::ostringstream out;
  out << "source default data (" << bundle << ")\n";
  std::istringstream lines(manifestText);
  std::string line;
  Rng rng(0xDA7Aull);
  std::vector<std::pair<int32_t, std::vector<int>>> haoduan;
  std::vector<int32_t> areaCodes;
  std::vector<int32_t> pinyinCodes;
  bool haveDict = false;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string kind;
    int64_t key, offset, length;
    if (!(ls >> kind >> key >> offset >> length)) return false;
    // A region that doesn't lie within the bundle fails the whole call, before substr is asked for
    // it.
    if (offset < 0 || length < 0 || static_cast<uint64_t>(offset + length) > data.size()) return false;
    const std::string region = data.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
    // Table kinds map to the numbers that Find uses. Other kinds give -1 and are passed over,
    // except for the first pinyin line, which becomes the dictionary.
    int k = kind == "area" ? 0 : kind == "cardtype" ? 1 : kind == "city" ? 2 : kind == "haoduan" ? 3 : -1;
    if (k >= 0) {
      out << "table " << k << " " << key << " bundle.bin " << offset << " " << length << "\n";
    } else if (kind == "pinyin" && !haveDict) {
      out << "dict bundle.bin " << offset << " " << length << "\n";
      haveDict = true;
      using namespace pinyindict;
      if (region.size() >= static_cast<size_t>(kHeaderSize)) {
        int32_t sections = LE32(region, kSectionCountField);
        // The loop ends at the last index entry that lies fully inside the region, even if the
        // stored count is larger.
        for (int32_t i = 0;
             i < sections && static_cast<size_t>(kHeaderSize + kIndexEntrySize * (i + 1)) <= region.size(); ++i) {
          const IndexEntry e = DecodeIndexEntry(reinterpret_cast<const unsigned char*>(region.data()) + kHeaderSize +
                                                kIndexEntrySize * i);
          // At most 100000 codes are taken from one entry, which bounds the list when an entry
          // claims a huge range.
          for (int32_t c = e.firstCode; c <= e.lastCode && c - e.firstCode < 100000; ++c) pinyinCodes.push_back(c);
        }
      }
    }
    if (k == 0) areaCodes = AreaKeys(region);
    if (k == 3) {
      std::vector<int> segs;
      for (size_t at = 0; at + 5 <= region.size(); at += 5) {
        // Undoes the packing of the first two bytes: 19 and 73 form 4937, and 4937 >> 2 is 1234.
        // The two bits shifted out belong to the city code. The casts keep bytes above 127 from
        // turning negative.
        segs.push_back(((static_cast<unsigned char>(region[at]) << 8) | static_cast<unsigned char>(region[at + 1])) >> 2);
      }
      if (!segs.empty()) haoduan.emplace_back(static_cast<int32_t>(key), segs);
    }
  }
  // The draws below divide by the size of these lists, so none may be empty.
  if (haoduan.empty() || areaCodes.empty() || pinyinCodes.empty()) return false;
  char buf[48];
  for (int i = 0; i < 1024; ++i) {
    const auto& h = haoduan[rng.Below(static_cast<uint32_t>(haoduan.size()))];
    int seg = h.second[rng.Below(static_cast<uint32_t>(h.second.size()))];
    // Only the last three digits of the key go into the number, padded with zeros, while the
    // manifest line keeps the full key for finding the table.
    std::snprintf(buf, sizeof(buf), "%03d%04d%04u", static_cast<int>(h.first % 1000), seg, rng.Below(10000));
    out << "mobile " << buf << " " << h.first << "\n";
  }
  for (int i = 0; i < 1024; ++i) {
    int32_t c = areaCodes[rng.Below(static_cast<uint32_t>(areaCodes.size()))];
    std::snprintf(buf, sizeof(buf), "0%d", static_cast<int>(c));
    std::string areaText = buf;
    std::snprintf(buf, sizeof(buf), "%s%u", areaText.c_str(), 60000000u + rng.Below(30000000));
    out << "fixed " << areaText << " " << buf << "\n";
  }
  // Only codes with readings are kept by the harness's own check; draw many.
  for (int i = 0; i < 4096; ++i) out << "pinyin " << pinyinCodes[rng.Below(static_cast<uint32_t>(pinyinCodes.size()))] << "\n";
  std::ofstream mf(dir + "/manifest.txt");
  mf << out.str();
  return static_cast<bool>(mf);
}

bool ReadWorkload(const std::string& dir, Workload* out) {
  std::ifstream in(dir + "/manifest.txt");
  if (!in) return false;
  // Everything is collected in a local object and copied out after the final checks, so a failed
  // read leaves the caller's workload untouched.
  Workload w;
  w.dir = dir;
  std::string line;
  bool haveDict = false;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string what;
    // Blank lines are skipped, and a line with an unknown first word is ignored; a known word with
    // missing fields fails the read.
    if (!(ls >> what)) continue;
    if (what == "source") {
      std::getline(ls, w.source);
      // getline keeps the space that follows the first word, so it is removed here.
      if (!w.source.empty() && w.source[0] == ' ') w.source.erase(0, 1);
    } else if (what == "table") {
      TableRegion t;
      if (!(ls >> t.kind >> t.key >> t.file >> t.offset >> t.length)) return false;
      t.file = dir + "/" + t.file;
      w.tables.push_back(t);
    } else if (what == "dict") {
      if (!(ls >> w.dict.file >> w.dict.offset >> w.dict.length)) return false;
      w.dict.file = dir + "/" + w.dict.file;
      haveDict = true;
    } else if (what == "mobile") {
      MobileQuery q;
      if (!(ls >> q.number >> q.key)) return false;
      w.mobile.push_back(q);
    } else if (what == "fixed") {
      FixedQuery q;
      if (!(ls >> q.areaText >> q.fullNumber)) return false;
      w.fixed.push_back(q);
    } else if (what == "pinyin") {
      int32_t code;
      if (!(ls >> code)) return false;
      w.pinyin.push_back(code);
    }
  }
  if (!haveDict || w.mobile.empty() || w.fixed.empty() || w.pinyin.empty()) return false;
  // The benchmarks dereference the results for these three kinds without a check. Haoduan tables
  // aren't required here, so their users look them up by key.
  if (w.Find(0) == nullptr || w.Find(1) == nullptr || w.Find(2) == nullptr) return false;
  *out = w;
  return true;
}

const Workload& BenchWorkload() {
  // Callers keep references and pointers into this object, so it must not be reloaded or altered
  // once ready.
  static Workload workload;
  static bool ready = false;
  if (ready) return workload;
  std::string dir;
  // A directory named in the environment is used as it is; if it can't be read the run aborts and
  // doesn't fall back to synthetic data.
  if (const char* env = std::getenv("CONTACT_BENCH_WORKLOAD")) {
    dir = env;
  } else {
    char tmpl[] = "/tmp/contact-bench-XXXXXX";
    // mkdtemp replaces the X characters in place, so the template must be a writable array, and it
    // holds the real directory name afterwards.
    if (mkdtemp(tmpl) == nullptr || !WriteSyntheticWorkload(tmpl)) {
      std::fprintf(stderr, "bench: cannot write a synthetic workload\n");
      std::abort();
    }
    dir = tmpl;
  }
  if (!ReadWorkload(dir, &workload)) {
    std::fprintf(stderr, "bench: no usable workload in %s\n", dir.c_str());
    std::abort();
  }
  ready = true;
  return workload;
}
