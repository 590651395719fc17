/*
 * Runs lookups through the Dialmark and Glyphtone code and turns each answer into one printed
 * line. NumberTables and PinyinTable load tables into state that the libraries keep for the whole
 * process, so only one object of each should be alive at a time; their Lookup methods read that
 * state. ServiceNames instead keeps its own map, filled from the tables that pass their check.
 * LookupRefusal decides beforehand whether a number is taken, and the texts pass through Quote,
 * which escapes what cannot be printed as it is.
 */
#include "Lookup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Chinese2PinyinManager.h"
#include "Files.h"
#include "GlyphtoneAnswers.h"
#include "Hangul.h"
#include "HostLogSink.h"
#include "MobileRanges.h"
#include "Registry.h"
#include "Scoped.h"
#include "Services.h"
#include "Text.h"

namespace cd {

namespace {

// The sink that QuietLog installs: it takes each line and does nothing with it.
void DropLine(const char*, size_t) {}

// The libraries' log lines dropped for the lifetime of the object (the host
// log's sink), unless `keep`; standard error itself stays the tool's.
class QuietLog {
 public:
  // With `keep` set, neither the constructor nor the destructor touches the sink.
  explicit QuietLog(bool keep) : active_(!keep) {
    if (active_) SetHostLogSink(DropLine);
  }
  // Clears the sink instead of putting back an earlier one, so these objects must not be nested:
  // the end of the inner one would let the log through again.
  ~QuietLog() {
    if (active_) SetHostLogSink(nullptr);
  }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  bool active_;
};

// The caller owns the returned descriptor and has to close it or hand it on.
int OpenForLibrary(const std::string& path) {
  // Comes before open(), which succeeds on a folder when it is opened read-only and would report
  // nothing.
  RefuseFolder(path);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ToolError(path + ": cannot open: " + std::strerror(errno));
  return fd;
}

// Offsets and lengths are 64-bit in a TableRef but 32-bit in the libraries. Values outside
// 0..2147483647 throw instead of being cut down to a wrong position.
int32_t Int32Region(const std::string& path, int64_t v, const char* what) {
  if (v < 0 || v > INT32_MAX) throw ToolError(path + ": the " + std::string(what) + " does not fit an int");
  return static_cast<int32_t>(v);
}

void AppendUnitEscape(std::string* out, unsigned unit) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "\\u%04X", unit & 0xFFFFu);
  *out += buf;
}

// Quoted as the demo prints a Java string; `mutf8` is valid modified UTF-8,
// read character by character as the VM reads it.
std::string Quote(const std::string& mutf8) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(mutf8.data());
  std::string out = "\"";
  for (size_t i = 0; i < mutf8.size();) {
    uint32_t cp = 0xFFFD;  // for a malformed byte, of which the repair leaves none
    const size_t len = DecodeModifiedUtf8(p + i, mutf8.size() - i, &cp);
    // A length of 0 still moves on by one byte, so the loop ends on malformed input too, with
    // U+FFFD written for that byte.
    i += len == 0 ? 1 : len;
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp < 0x20 || cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF)) {
      AppendUnitEscape(&out, cp);
    } else {
      AppendUtf8(&out, cp);
    }
  }
  return out + "\"";
}

// Numbers arrive as plain UTF-8, while Quote reads modified UTF-8, so they are converted first.
std::string QuoteNumber(const std::string& number) { return Quote(Utf8ToMutf8(number)); }

// A code as the demo shows it beside its number: the character, or ? for a
// control character, a surrogate or no character.
std::string Shown(int32_t code) {
  std::string ch;
  // The lower bound also rejects negative codes. Surrogates are left out because they cannot be
  // encoded as UTF-8.
  if (code >= 0x20 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
    AppendUtf8(&ch, static_cast<uint32_t>(code));
  } else {
    ch = "?";
  }
  return ch;
}

}  // namespace

std::vector<TableRef> TablesOfBundle(const std::string& bundlePath, const std::string& manifestPath) {
  std::vector<TableRef> tables;
  for (const ManifestEntry& e : ReadBundleManifest(bundlePath, manifestPath)) {
    tables.push_back({e.kind, e.key, bundlePath, e.offset, e.length});
  }
  return tables;
}

std::string QuoteJavaText(const char* text) {
  // Printed without quotes, so a missing text differs from a text that reads "null".
  if (text == nullptr) return "null";
  return Quote(BridgeText(text));
}

namespace {
bool AllDigits(const std::string& text) {
  // An empty text is refused, which lets callers look at text[0] after this test.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

// Looser than IsBareMobileNumber: 1380013 passes here, with no look at the allocated ranges. The
// length is tested first, so text[0] exists.
bool IsMobileNumber(const std::string& text) { return text.size() >= 7 && text[0] == '1' && AllDigits(text); }

// For 13800138000 the key grows 1, 13, 138. A shorter text or a non-digit ends it early, and an
// empty text gives 0; three digits cannot overflow.
int32_t MobileKey(const std::string& number) {
  int32_t key = 0;
  for (size_t i = 0; i < 3 && i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
    key = key * 10 + (number[i] - '0');
  }
  return key;
}

bool IsBareMobileNumber(const std::string& text) {
  if (text.size() != 11 || !AllDigits(text)) return false;
  // Each prefix is compared over its own length, so the list may mix prefixes of different
  // lengths.
  return std::any_of(std::begin(kMobilePrefixes), std::end(kMobilePrefixes),
                     [&text](const char* p) { return text.compare(0, std::strlen(p), p) == 0; });
}

ServiceNames::ServiceNames(const std::vector<TableRef>& tables) {
  for (const TableRef& t : tables) {
    if (t.kind != TableKind::kServices) continue;
    // A negative length means up to the end of the file: offset 200 in a file of 1000 bytes gives
    // 800.
    const int64_t length = t.length >= 0 ? t.length : FileSize(t.path) - t.offset;
    Report report;
    std::vector<servicesformat::Record> records;
    CheckServices(ReadRegion(t.path, t.offset, length), &report, &records);
    // One error drops the whole table, not just the record at fault; tables after it are still
    // read.
    if (report.errors > 0) {
      std::fprintf(stderr, "contactdata: warning: %s: the services table breaks its rules, which the kit refuses: "
                   "no service is named\n", t.path.c_str());
      continue;
    }
    // If a number occurs again, in this table or a later one, the last name replaces the earlier
    // one.
    for (servicesformat::Record& r : records) names_[r.number] = std::move(r.name);
  }
}

// LookupRefusal and NumberFormsLine take "" to mean that the number is no service number.
std::string ServiceNames::Name(const std::string& number) const {
  const auto found = names_.find(number);
  return found == names_.end() ? "" : found->second;
}

std::string ServiceNames::Lookup(const std::string& number) const {
  return "services(" + QuoteNumber(number) + ") = " + QuoteNumber(Name(number));
}

std::string NumberFormsLine(const std::string& number, const ServiceNames* services) {
  std::string e164;
  std::string formatted;
  if (IsBareMobileNumber(number)) {
    e164 = "+86" + number;
    // Cuts the digits 3-4-4. IsBareMobileNumber has made sure there are eleven, so the positions
    // exist.
    formatted = number.substr(0, 3) + " " + number.substr(3, 4) + " " + number.substr(7);
  } else if (IsBareAreaCode(number) || (services != nullptr && !services->Name(number).empty())) {
    formatted = number;  // an area code alone and a short service number have no E.164 form
  } else {
    return "";
  }
  return "Location(" + QuoteNumber(number) + ") = [e164 " + QuoteNumber(e164) + ", formatted " + QuoteNumber(formatted) +
         ", region \"CN\"]";
}

bool IsBareAreaCode(const std::string& text) {
  // The order matters: AllDigits rules out the empty text before text[0] is read, and the size
  // test covers text[1] and text[2] below.
  if (!AllDigits(text) || text[0] != '0' || text.size() < 3) return false;
  // After 01 only 010 is taken, and after 02 any one digit. Otherwise four digits are needed with
  // the second from 3 up: 0755 passes, 0055 and 075 do not.
  if (text[1] == '1') return text.size() == 3 && text[2] == '0';
  if (text[1] == '2') return text.size() == 3;
  return text.size() == 4 && text[1] >= '3';
}

// The two explicit modes decide inside the switch and ignore `services`; only kAuto goes on to the
// tests after it.
std::string LookupRefusal(const std::string& number, LookupMode mode, const ServiceNames* services) {
  const std::string quoted = "\"" + number + "\"";
  switch (mode) {
    case LookupMode::kMobile:
      if (IsBareMobileNumber(number)) return "";
      return quoted + " is not an 11-digit mobile number (such as 13800138000)";
    case LookupMode::kAreaCode:
      if (AllDigits(number)) return "";
      return quoted + " is not made of ASCII digits only";
    case LookupMode::kAuto:
      break;
  }
  if (IsBareMobileNumber(number) || IsBareAreaCode(number)) return "";
  if (services != nullptr && !services->Name(number).empty()) return "";
  return quoted + " is not a bare number: give an 11-digit mobile number (13800138000), an area code (010, 0755) "
         "or a number of the service table (95588); numbers as people write them are read by the Java kit's "
         "NumberLocator";
}

NumberTables::NumberTables(const std::vector<TableRef>& tables) {
  // Registrations belong to the process, not to the object, so those left from before are cleared
  // first and cannot answer for these tables.
  Release();
  for (const TableRef& t : tables) {
    // Kinds that are not registered with Dialmark have -1 here; a whole bundle's tables can
    // therefore be passed in.
    if (DialmarkKind(t.kind) < 0) continue;
    int fd = OpenForLibrary(t.path);
    int64_t length = t.length >= 0 ? t.length : FileSize(t.path) - t.offset;
    // As initFileHandlerNative: the library gets a duplicate and owns it.
    int result = InitFileHandler(DialmarkKind(t.kind), dup(fd), Int32Region(t.path, t.offset, "offset"),
                                 Int32Region(t.path, length, "length"), t.key);
    // Closes only this function's descriptor; the duplicate stays open for the library.
    close(fd);
    // A refused table brings a warning, not an exception: the remaining tables are still
    // registered.
    if (result != kRegistered) {
      std::fprintf(stderr, "contactdata: warning: %s: the %s table was refused (%d)\n", t.path.c_str(),
                   TableKindName(t.kind), result);
    }
  }
}

NumberTables::~NumberTables() { Release(); }

std::string NumberTables::Lookup(const std::string& number) const {
  // A short number such as 10086 has fewer than seven digits and goes to the area lookup although
  // it starts with 1.
  if (IsMobileNumber(number)) return LookupMobile(number, MobileKey(number));
  return LookupArea(number);
}

// Members, not static: they answer from the tables this object registered.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
std::string NumberTables::LookupMobile(const std::string& number, int32_t key) const {
  std::string line = "seachMobileNumNative(" + QuoteNumber(number) + ", " + std::to_string(key) + ") = [";
  char* cardType = nullptr;
  char* city = nullptr;
  (void)SearchMobileByKey(key, number.c_str(), &cardType, &city);
  // QuoteJavaText would print a null pointer as null, so a text that was not found is turned into
  // "" first.
  line += QuoteJavaText(cardType != nullptr ? cardType : "") + ", " + QuoteJavaText(city != nullptr ? city : "") + "]";
  // Both strings are this function's to free, and only after the line holds their text. delete[]
  // accepts the null of a failed search.
  delete[] cardType;
  delete[] city;
  return line;
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
std::string NumberTables::LookupArea(const std::string& number) const {
  char* text = SearchAreaCode(number.c_str());
  std::string line = "seachPhoneNumNative(" + QuoteNumber(number) + ") = " + QuoteJavaText(text != nullptr ? text : "");
  delete[] text;
  return line;
}

// The descriptor changes hands twice, first to the stream and then to the manager; each failure
// path releases it from whoever holds it at that point.
PinyinTable::PinyinTable(const TableRef& dict, bool log) : log_(log) {
  int fd = OpenForLibrary(dict.path);
  int64_t length = dict.length >= 0 ? dict.length : FileSize(dict.path) - dict.offset;
  ScopedFile stream(fdopen(fd, "rb"));
  if (stream.get() == nullptr) {
    // Without a stream nobody else owns the descriptor. Once fdopen succeeds, closing the stream
    // closes it too.
    close(fd);
    throw ToolError(dict.path + ": cannot open a stream");
  }
  QuietLog quiet(log_);
  // The manager is a single instance for the process; one left by an earlier object is released
  // before this dictionary is loaded.
  if (Chinese2PinyinManager::sInstance != nullptr) Chinese2PinyinManager::sInstance->Release();
  Chinese2PinyinManager* manager = Chinese2PinyinManager::Instance(
      stream.get(), Int32Region(dict.path, dict.offset, "offset"), Int32Region(dict.path, length, "length"));
  // The stream has not been released yet, so ScopedFile still closes it when this throws.
  if (manager == nullptr) throw ToolError("out of memory");
  (void)stream.release();  // the manager owns it now
  // A dictionary that the manager rejects does not throw; callers have to ask accepted().
  accepted_ = manager->Accepted();
}

// Releases whichever manager is current, so a second PinyinTable alive at this moment would lose
// its dictionary.
PinyinTable::~PinyinTable() {
  QuietLog quiet(log_);
  if (Chinese2PinyinManager::sInstance != nullptr) Chinese2PinyinManager::sInstance->Release();
}

std::string PinyinTable::Lookup(int32_t code) const {
  char head[64];
  // At least four hex digits, more where needed: 0x20000 keeps all five.
  std::snprintf(head, sizeof(head), "GetPinyinStr(0x%04X) ", static_cast<unsigned>(code));
  std::string line = head + Shown(code) + " = [";
  QuietLog quiet(log_);
  Chinese2PinyinManager* manager = Chinese2PinyinManager::sInstance;
  const PinyinNode* node = manager != nullptr ? manager->GetPinyin(code) : nullptr;
  // A missing manager and a character without readings give different answers, as GetPinyinStr
  // does, each as the single element of the list.
  if (manager == nullptr) {
    line += Quote(kAnswerNotInitialised);
  } else if (node == nullptr) {
    line += Quote(kAnswerNotFound);
  } else {
    // Follows the node chain in its stored order. The nodes stay with the manager and are not
    // freed here.
    for (bool first = true; node != nullptr; node = node->pNext, first = false) {
      if (!first) line += ", ";
      line += QuoteJavaText(node->pStr);
    }
  }
  return line + "]";
}

bool IsHangulSyllable(int32_t code) { return code >= 0xAC00 && code <= 0xD7A3; }

std::string HanyulLine(int32_t code) {
  int32_t initial = GetHanyulInitial(code);
  char buf[64];
  std::snprintf(buf, sizeof(buf), "GetHanyul(0x%04X) ", static_cast<unsigned>(code));
  std::string line = buf + Shown(code);
  // The buffer can be used again because `line` already holds a copy of its first text.
  std::snprintf(buf, sizeof(buf), " = 0x%04X ", static_cast<unsigned>(initial));
  return line + buf + Shown(initial);
}

}  // namespace cd
