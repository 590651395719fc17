// Shared helpers of the data tool: errors, UTF-8 and modified UTF-8, decimal
// numbers, TSV sources, whole-file and region I/O, atomic writes, progress.
// Tool code, not library code: it may throw and use the standard containers.
#ifndef TOOLS_UTIL_H_
#define TOOLS_UTIL_H_

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace cd {

using Bytes = std::vector<unsigned char>;

// Anything the tool cannot do: the message is printed as it stands.
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

// A fault in a text source, reported as "file:line: message".
class SourceError : public ToolError {
 public:
  SourceError(const std::string& file, int line, const std::string& message)
      : ToolError(file + ":" + std::to_string(line) + ": " + message) {}
};

// ---- Text sources -------------------------------------------------------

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

// A decimal integer field in [min, max]: an optional '-', then digits only.
// Leading zeros are accepted; canonical sources write none (haoduan segments
// are the exception: four digits). Throws SourceError naming `what`.
int64_t ParseDecimal(const std::string& file, int line, const std::string& field, int64_t min,
                     int64_t max, const char* what);

// ---- UTF-8 --------------------------------------------------------------

// The length of the well-formed UTF-8 sequence at p (1 to 4), or 0 when it is
// malformed (overlong forms, surrogates and code points above U+10FFFF
// included). *cp receives the code point.
size_t DecodeUtf8(const unsigned char* p, size_t avail, uint32_t* cp);
// Where `text` is not well-formed UTF-8: the byte index of the first fault,
// or -1 when it is well formed.
long FindUtf8Fault(const std::string& text);
void AppendUtf8(std::string* out, uint32_t cp);

// UTF-8 to modified UTF-8: supplementary characters become surrogate pairs
// of 3-byte sequences (the text must be well-formed UTF-8 without NUL).
std::string Utf8ToMutf8(const std::string& text);
// Modified UTF-8 back to UTF-8: surrogate pairs become 4-byte sequences;
// everything else is copied as it stands.
std::string Mutf8ToUtf8(const std::string& text);

// Finds the first breach of the modified UTF-8 rules in bytes [0, len) as
// the files must hold them: NUL bytes, malformed sequences, 4-byte UTF-8
// sequences. Returns the byte index or -1, with a sentence in *why and, in
// *kind, "nul", "4byte" or "malformed".
long FindMutf8Breach(const unsigned char* p, size_t len, std::string* why, std::string* kind);
// Lone surrogates and the encoded NUL (C0 80) are valid modified UTF-8 but no
// sound text: the byte index of the first one, or -1.
long FindMutf8Oddity(const unsigned char* p, size_t len, std::string* why);

// ---- Files ---------------------------------------------------------------

std::string ReadWholeFile(const std::string& path);
int64_t FileSize(const std::string& path);
// The bytes [offset, offset + length) of a file; length -1 means to the end.
// Throws when the region does not lie inside the file.
Bytes ReadRegion(const std::string& path, int64_t offset, int64_t length);

// Writes through a temporary file in the same folder, then renames it over
// `path`; on any failure the temporary file is removed and nothing of the
// output is left behind.
void WriteFileAtomic(const std::string& path, const void* data, size_t size);
inline void WriteFileAtomic(const std::string& path, const Bytes& data) {
  WriteFileAtomic(path, data.data(), data.size());
}
inline void WriteFileAtomic(const std::string& path, const std::string& data) {
  WriteFileAtomic(path, data.data(), data.size());
}
void MakeDirs(const std::string& path);
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
std::string BaseName(const std::string& path);
std::string DirName(const std::string& path);
// Files directly inside a folder, sorted by name.
std::vector<std::string> ListDir(const std::string& path);

// ---- Progress ------------------------------------------------------------

// "label: 42% (420/1000)" redrawn on standard error, only when standard error
// is a terminal; Finish() ends the line. Silent otherwise.
class Progress {
 public:
  Progress(std::string label, int64_t total);
  ~Progress();
  void Update(int64_t done);
  void Finish();

 private:
  std::string label_;
  int64_t total_;
  int lastPercent_ = -1;
  bool active_;
};

// ---- Little-endian encoding ------------------------------------------------

inline void PutLE32(Bytes* out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(u >> (8 * i)));
}
inline void PutLE16(Bytes* out, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  out->push_back(static_cast<unsigned char>(u));
  out->push_back(static_cast<unsigned char>(u >> 8));
}
// Reads a little-endian int32 at `offset` of `data`; the caller checks bounds.
inline int32_t GetLE32(const Bytes& data, size_t offset) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data[offset + i]) << (8 * i);
  return static_cast<int32_t>(u);
}
inline int16_t GetLE16(const Bytes& data, size_t offset) {
  return static_cast<int16_t>(static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8)));
}

std::string Hex(int64_t v);  // "0x1f"
std::string CodeName(int64_t code);  // "U+4E2D"

}  // namespace cd

#endif  // TOOLS_UTIL_H_
