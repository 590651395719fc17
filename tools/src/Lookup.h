// Lookups through the libraries' own core code (dialmark_core and
// glyphtone_core), printed as the Java side would receive them.
#ifndef TOOLS_LOOKUP_H_
#define TOOLS_LOOKUP_H_

#include <map>
#include <string>
#include <vector>

#include "Bundle.h"

namespace cd {

struct TableRef {
  TableKind kind = TableKind::kArea;
  int32_t key = 0;
  std::string path;
  int64_t offset = 0;
  int64_t length = -1;  // -1: to the end of the file
};

// The tables of a bundle, from its manifest.
std::vector<TableRef> TablesOfBundle(const std::string& bundlePath, const std::string& manifestPath);

// A Java string made by NewStringUTF from the library's text (repaired as the
// bridge repairs it), quoted as the demo prints it: "..." with \" \\ and
// \uXXXX for control characters and lone surrogates; null for no text.
std::string QuoteJavaText(const char* text);

// True for a text that the demo treats as a mobile number: at least seven
// ASCII digits, the first of them 1. Its haoduan key is its first three
// digits.
bool IsMobileNumber(const std::string& text);
// The haoduan key of such a number: the value of its first three digits.
int32_t MobileKey(const std::string& number);

// The numbers lookup takes as they stand, the same way the Java kit's
// NumberLocator reads them: a mobile number is 11 ASCII digits in a range
// allocated to public mobile service (130-139, 145-149, 15x but 154, ...: the
// kit's MobileRanges); an area code is 010, 020 to 029, or 0 and three digits,
// the first of them 3 to 9. Anything else (+86 ..., 0755-1234 5678, 95588) the
// kit reads with the numbering plan's rules; the tool refuses it instead of
// answering for digits the library would take out of context.
bool IsBareMobileNumber(const std::string& text);
bool IsBareAreaCode(const std::string& text);
// The service table of a bundle, as the kit reads it: every number it holds
// is a SERVICE number, and its name is the number's place. A table that
// breaks its rules, which the kit refuses, names nothing (with a warning).
class ServiceNames {
 public:
  explicit ServiceNames(const std::vector<TableRef>& tables);
  // The number's name; "" when the table does not hold it or there is none.
  [[nodiscard]] std::string Name(const std::string& number) const;
  // `services("95588") = "中国工商银行"`
  [[nodiscard]] std::string Lookup(const std::string& number) const;

 private:
  std::map<std::string, std::string> names_;
};

// What the kit's Location gives a bare number besides the native answer, as
// the demo prints it: `Location("13800138000") = [e164 "+8613800138000",
// formatted "138 0013 8000", region "CN"]`; "" for a number that is not bare.
// A number of `services` is bare too: `Location("95588") = [e164 "",
// formatted "95588", region "CN"]`.
std::string NumberFormsLine(const std::string& number, const ServiceNames* services = nullptr);
// The refusal message for a NUMBER that lookup does not take, or "" when it
// takes it: a bare number or one of `services`; with --mobile a bare mobile
// number; with --area-code ASCII digits only (atoi reads them as the bridge
// does).
enum class LookupMode { kAuto, kMobile, kAreaCode };
std::string LookupRefusal(const std::string& number, LookupMode mode, const ServiceNames* services = nullptr);

// Registers the number tables with InitFileHandler, as the bridge does for
// initFileHandlerNative, and releases them again on destruction.
class NumberTables {
 public:
  explicit NumberTables(const std::vector<TableRef>& tables);
  ~NumberTables();
  NumberTables(const NumberTables&) = delete;
  NumberTables& operator=(const NumberTables&) = delete;

  // seachMobileNumNative(number, key) or seachPhoneNumNative(number), as a
  // line: `seachMobileNumNative("13800138000", 138) = ["中国移动", "北京市"]`.
  [[nodiscard]] std::string Lookup(const std::string& number) const;
  [[nodiscard]] std::string LookupMobile(const std::string& number, int32_t key) const;
  [[nodiscard]] std::string LookupArea(const std::string& number) const;
};

// The pinyin dictionary through Chinese2PinyinManager, as InitLib,
// GetPinyinStr and Release use it. Library log lines go to standard error
// only when `log` is set.
class PinyinTable {
 public:
  PinyinTable(const TableRef& dict, bool log);
  ~PinyinTable();
  PinyinTable(const PinyinTable&) = delete;
  PinyinTable& operator=(const PinyinTable&) = delete;

  [[nodiscard]] bool accepted() const { return accepted_; }
  // `GetPinyinStr(0x4E2D) 中 = ["zhōng", "zhòng"]`
  [[nodiscard]] std::string Lookup(int32_t code) const;

 private:
  bool accepted_ = false;
  bool log_;
};

// U+AC00..U+D7A3, the syllables GetHanyul answers.
bool IsHangulSyllable(int32_t code);

// Glyphtone.GetHanyul through the library's own code, as a line:
// `GetHanyul(0xD55C) 한 = 0x314E ㅎ`.
std::string HanyulLine(int32_t code);

}  // namespace cd

#endif  // TOOLS_LOOKUP_H_
