/*
 * Converts between UTF-8 and modified UTF-8, parses TSV sources, reads and writes files, and draws
 * progress on standard error. DecodeUtf8 decides what is well formed for the other text functions,
 * and SurrogateAt recognises the surrogate sequences that it refuses. Faults in a text source are
 * thrown as SourceError and file failures as ToolError, whereas the modified UTF-8 checks return a
 * byte index and a sentence. Progress objects share one counter, so that a nested one prints
 * nothing.
 */
#include "Util.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace cd {

// ---- UTF-8 ---------------------------------------------------------------

size_t DecodeUtf8(const unsigned char* p, size_t avail, uint32_t* cp) {
  if (avail == 0) return 0;
  unsigned char c = p[0];
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  size_t len;
  uint32_t v;
  uint32_t min;
  // The lead byte ranges already leave out C0 and C1, which could only start overlong forms, F5
  // and above, which would pass U+10FFFF, and stray continuation bytes 80..BF.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, v = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, v = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, v = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (avail < len) return 0;
  // Each continuation byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138, then 0x4E2D.
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  // `min` catches overlong forms the lead byte does not show: E0 80 80 decodes to 0, below 0x800.
  // *cp is written only on success, so a caller must look at the length before using it.
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

// Steps by whole sequences, so the index returned is where the faulty sequence starts, not the
// byte inside it that breaks the rule. Empty text gives -1.
long FindUtf8Fault(const std::string& text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp;
    size_t len = DecodeUtf8(p + i, text.size() - i, &cp);
    if (len == 0) return static_cast<long>(i);
    i += len;
  }
  return -1;
}

// Picks the shortest form by size alone. Nothing refuses a surrogate or a value above U+10FFFF, so
// the caller must pass a valid code point.
void AppendUtf8(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

// A 3-byte sequence ED A0..BF xx (high) or ED B0..BF xx (low): the unit, or 0.
uint32_t SurrogateAt(const unsigned char* p, size_t avail) {
  if (avail < 3 || p[0] != 0xED || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
  // ED 80..9F encodes the ordinary characters U+D000..U+D7FF, which must not count as surrogates.
  if (p[1] < 0xA0) return 0;
  // The lead byte ED stands for the 0xD000 part: ED A0 80 gives 0xD000 | 0x800 | 0 = 0xD800.
  return 0xD000u | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
}

// Writes one surrogate unit in the 3-byte form, the counterpart of SurrogateAt. It is right only
// for units of 0x800 and above, which both callers' bases ensure.
void AppendUnit3(std::string* out, uint32_t unit) {
  out->push_back(static_cast<char>(0xE0 | (unit >> 12)));
  out->push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
  out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
}

}  // namespace

std::string Utf8ToMutf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp;
    size_t len = DecodeUtf8(p + i, text.size() - i, &cp);
    if (len == 4) {
      // The 20 bits above 0x10000 are split in two halves: U+1F600 leaves 0xF600, which gives D83D
      // and DE00, written as ED A0 BD ED B8 80.
      uint32_t v = cp - 0x10000;
      AppendUnit3(&out, 0xD800 + (v >> 10));
      AppendUnit3(&out, 0xDC00 + (v & 0x3FF));
    } else {
      // A byte that starts no well-formed sequence is copied as it stands; counting it as length 1
      // keeps the loop moving.
      if (len == 0) len = 1;
      out.append(text, i, len);
    }
    i += len;
  }
  return out;
}

std::string Mutf8ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t hi = SurrogateAt(p + i, text.size() - i);
    if (hi >= 0xD800 && hi <= 0xDBFF) {
      // The low half counts only directly behind the high one. With fewer than six bytes left
      // there is none, and the high half is copied unchanged below.
      uint32_t lo = i + 6 <= text.size() ? SurrogateAt(p + i + 3, text.size() - i - 3) : 0;
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // Undoes the split in Utf8ToMutf8: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        AppendUtf8(&out, 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00));
        i += 6;
        continue;
      }
    }
    // Copying a single byte is enough for longer sequences as well: their continuation bytes are
    // never ED, so SurrogateAt cannot match in the middle of one.
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

// Walks the bytes sequence by sequence and stops at the first breach; *why and *kind are written
// only then. Lone surrogates pass here and are left to FindMutf8Oddity.
long FindMutf8Breach(const unsigned char* p, size_t len, std::string* why, std::string* kind) {
  size_t i = 0;
  while (i < len) {
    unsigned char c = p[i];
    if (c == 0) {
      *why = "a NUL byte (texts end at the first NUL for every user)";
      *kind = "nul";
      return static_cast<long>(i);
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Encoded NUL C0 80 is legal modified UTF-8.
    if (c == 0xC0 && i + 1 < len && p[i + 1] == 0x80) {
      i += 2;
      continue;
    }
    // Surrogates, the way modified UTF-8 spells supplementary characters.
    if (SurrogateAt(p + i, len - i) != 0) {
      i += 3;
      continue;
    }
    // C0 80 and surrogates were passed over above because DecodeUtf8 refuses both. What it still
    // refuses here is therefore malformed in modified UTF-8 too.
    uint32_t cp;
    size_t n = DecodeUtf8(p + i, len - i, &cp);
    if (n == 4) {
      *why = "a 4-byte UTF-8 sequence (" + CodeName(cp) +
             "), which modified UTF-8 spells as a surrogate pair of 3-byte sequences";
      *kind = "4byte";
      return static_cast<long>(i);
    }
    if (n == 0) {
      char buf[8];
      std::snprintf(buf, sizeof(buf), "%02X", c);
      *why = std::string("the byte ") + buf + ", which starts no well-formed modified UTF-8 sequence";
      *kind = "malformed";
      return static_cast<long>(i);
    }
    i += n;
  }
  return -1;
}

// Looks only for its own patterns and does not judge other bytes, so it reports malformed input
// only where that matches one of them. Run FindMutf8Breach for the rest.
long FindMutf8Oddity(const unsigned char* p, size_t len, std::string* why) {
  size_t i = 0;
  while (i < len) {
    if (p[i] == 0xC0 && i + 1 < len && p[i + 1] == 0x80) {
      *why = "the encoded NUL C0 80 (U+0000 inside a text)";
      return static_cast<long>(i);
    }
    uint32_t unit = SurrogateAt(p + i, len - i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      uint32_t lo = i + 6 <= len ? SurrogateAt(p + i + 3, len - i - 3) : 0;
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // A complete pair is stepped over as a whole; moving on by three bytes would report its
        // low half as a lone one.
        i += 6;
        continue;
      }
      *why = "a high surrogate without its low surrogate";
      return static_cast<long>(i);
    }
    // SurrogateAt returns 0 or a unit from 0xD800 up, and high units were dealt with above, so
    // this is a low one that no high one claimed.
    if (unit >= 0xDC00) {
      *why = "a low surrogate without a high surrogate before it";
      return static_cast<long>(i);
    }
    ++i;
  }
  return -1;
}

// ---- TSV -----------------------------------------------------------------

std::vector<TsvLine> ParseTsv(const std::string& path, const std::string& content, size_t maxFields) {
  std::vector<TsvLine> lines;
  size_t pos = 0;
  int number = 0;
  while (pos < content.size()) {
    // Counted before any line is skipped, so that the number matches the line in the file even
    // after blank lines and comments.
    ++number;
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(pos, end - pos);
    // For a last line without LF this goes one past the size, which ends the loop.
    pos = end + 1;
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
    // Comments are skipped only after the byte checks, so they too must be valid UTF-8 without CR
    // or NUL.
    if (line.empty() || line[0] == '#') continue;
    TsvLine tl;
    tl.number = number;
    size_t start = 0;
    // Stops one field early and leaves the rest of the line to the last field. With maxFields 2,
    // "a<TAB>b<TAB>c" gives "a" and "b<TAB>c"; a line without tabs gives a single field.
    while (tl.fields.size() + 1 < maxFields) {
      size_t tab = line.find('\t', start);
      if (tab == std::string::npos) break;
      tl.fields.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    tl.fields.push_back(line.substr(start));
    lines.push_back(std::move(tl));
  }
  return lines;
}

std::vector<TsvLine> ReadTsv(const std::string& path, size_t maxFields) {
  return ParseTsv(path, ReadWholeFile(path), maxFields);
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
    // Stopping here keeps the next multiplication from overflowing: v is at most about 1.1 *
    // 10^13. The range check below refuses such a value only while min and max lie within 2^40 of
    // zero, so callers must keep to that.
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

// ---- Files ---------------------------------------------------------------

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps the bytes as stored, so a CR reaches the check in ParseTsv. An empty file
  // gives an empty string.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(path + ": cannot open: " + std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw ToolError(path + ": read error");
  return ss.str();
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) throw ToolError(path + ": " + std::strerror(errno));
  return st.st_size;
}

Bytes ReadRegion(const std::string& path, int64_t offset, int64_t length) {
  int64_t size = FileSize(path);
  if (offset < 0 || offset > size) {
    throw ToolError(path + ": offset " + std::to_string(offset) + " lies outside the file (" +
                    std::to_string(size) + " bytes)");
  }
  // Any negative length, not just -1, means up to the end of the file.
  if (length < 0) length = size - offset;
  // Compared with the space left, since offset + length could overflow for a huge length.
  if (length > size - offset) {
    throw ToolError(path + ": the region of " + std::to_string(length) + " bytes at offset " +
                    std::to_string(offset) + " runs past the end of the file (" + std::to_string(size) +
                    " bytes)");
  }
  Bytes data(static_cast<size_t>(length));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw ToolError(path + ": cannot open: " + std::strerror(errno));
  // The size was taken before the file was opened. If the file has shrunk since, fread comes up
  // short and this counts as a read error.
  bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 &&
            std::fread(data.data(), 1, data.size(), f) == data.size();
  std::fclose(f);
  if (!ok) throw ToolError(path + ": read error");
  return data;
}

// Readers of `path` see the old content or the new, never a half-written file, because the rename
// is the last step. The temporary name only extends `path`, which keeps both in one folder and so
// lets the rename replace the target in one step.
void WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  std::string tmpl = path + ".tmp.XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable, NUL-terminated buffer.
  // The later calls use that same buffer.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) throw ToolError(path + ": cannot create a temporary file: " + std::strerror(errno));
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  bool ok = true;
  // write may take fewer bytes than asked, so the loop goes on from `done`. A call interrupted by
  // a signal is repeated.
  while (done < size) {
    ssize_t n = write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Kept at once, because close and unlink below may change errno before the message is built.
  int err = errno;
  // mkstemp creates the file readable by its owner only; this opens it to other readers, whatever
  // the umask.
  if (ok && fchmod(fd, 0644) != 0) ok = false, err = errno;
  // close runs after a failed write too, so that the descriptor is not leaked. Its own failure
  // counts, since a write error may show up only here, but it does not replace an earlier one.
  if (close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && std::rename(name.data(), path.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    unlink(name.data());
    throw ToolError(path + ": cannot write: " + std::strerror(err));
  }
}

bool PathExists(const std::string& path) {
  // stat follows symbolic links, so a dangling link counts as absent, as does a path that cannot
  // be examined.
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the parents first: for "a/b/c" it goes up to ".", which exists, then creates a, a/b and
// a/b/c on the way back.
void MakeDirs(const std::string& path) {
  if (path.empty() || IsDirectory(path)) return;
  std::string parent = DirName(path);
  // DirName("/") is "/" again; without this test the recursion would not end there.
  if (parent != path) MakeDirs(parent);
  // EEXIST is accepted for a folder another process has just made, and for a trailing slash:
  // "a/b/" has the parent "a/b", which the recursion has already created.
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    throw ToolError(path + ": cannot create the folder: " + std::strerror(errno));
  }
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a/b" gives "a", "a" gives "." and "/a" gives "/", so the result is never empty for a relative
// or top-level path. A trailing slash is not ignored: "a/b/" gives "a/b", and BaseName gives "".
std::string DirName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) throw ToolError(path + ": cannot list: " + std::strerror(errno));
  while (dirent* e = readdir(dir)) {
    std::string n = e->d_name;
    // Subfolders are listed along with files; only the two dot entries are left out.
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(dir);
  // readdir promises no order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// ---- Progress --------------------------------------------------------------

namespace {
int gProgressShown = 0;  // a progress line inside another stays silent
}  // namespace

// A total of zero or less becomes 1, so Update can divide by it. Whether this object draws is
// settled here once: standard error must be a terminal and no other active Progress may exist.
Progress::Progress(std::string label, int64_t total)
    : label_(std::move(label)), total_(total > 0 ? total : 1),
      active_(gProgressShown == 0 && isatty(STDERR_FILENO) == 1) {
  if (active_) ++gProgressShown;
}

Progress::~Progress() { Finish(); }

void Progress::Update(int64_t done) {
  if (!active_) return;
  // Redraws only when the whole percent changes, so it can be called for every item.
  // `lastPercent_` starts at -1, which lets 0% be drawn.
  int percent = static_cast<int>(done * 100 / total_);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  std::fprintf(stderr, "\r%s: %3d%% (%lld/%lld)", label_.c_str(), percent, static_cast<long long>(done),
               static_cast<long long>(total_));
  std::fflush(stderr);
}

// May be called more than once: `active_` is cleared, so the destructor does not lower the shared
// counter again after an explicit call.
void Progress::Finish() {
  if (!active_) return;
  // If no percent was ever drawn, no "done" line is printed either. The 24 blanks overwrite what
  // is left of the longer progress text.
  if (lastPercent_ >= 0) {
    std::fprintf(stderr, "\r%s: done%*s\n", label_.c_str(), 24, "");
    std::fflush(stderr);
  }
  --gProgressShown;
  active_ = false;
}

// A negative value shows its two's complement bits: -1 gives 0xffffffffffffffff.
std::string Hex(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "0x%llx", static_cast<long long>(v));
  return buf;
}

std::string CodeName(int64_t code) {
  char buf[32];
  if (code < 0) {
    // At least four digits are written: 0x41 gives U+0041 and 0x1F600 gives U+1F600. A negative
    // code keeps its sign in front, as in -U+4E2D.
    std::snprintf(buf, sizeof(buf), "-U+%04llX", static_cast<long long>(-code));
  } else {
    std::snprintf(buf, sizeof(buf), "U+%04llX", static_cast<long long>(code));
  }
  return buf;
}

}  // namespace cd
