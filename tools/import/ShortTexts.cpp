// contactdata-short-texts: a copy of a source tree whose place texts are in
// the short caller-ID form that phones show ("广东 深圳", "北京") instead of
// the full official form of the default data ("广东省深圳市", "北京市").
//
// A text is a province-level name, optionally followed by one prefecture- or
// county-level name. The short form is the province's short name, a space
// and the place's name without its kind (市, 地区, 林区, or 自治州 with the
// peoples it is named after). A league keeps its 盟: 兴安 alone is also a
// county of 广西, and phones show 兴安盟, 锡林郭勒盟, 阿拉善盟 whole. A text of any other shape is refused, so
// that a new text in the sources is looked at rather than passed on long.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Errors.h"
#include "Files.h"
#include "Options.h"
#include "Tsv.h"

namespace {

using namespace cd;

CommandSpec Command() {
  return {
    "contactdata-short-texts",
    {"SOURCE_DIR -o OUT_DIR"},
    "Copies a source tree (docs/data-tool.md), writing the texts of area.tsv\n"
    "and city.tsv in the short caller-ID form: 广东省深圳市 -> 广东 深圳,\n"
    "北京市 -> 北京, 新疆维吾尔自治区伊犁哈萨克自治州 -> 新疆 伊犁; a league\n"
    "keeps its 盟 (内蒙古自治区兴安盟 -> 内蒙古 兴安盟). The other\n"
    "files are copied as they are.\n",
    {{{"-o", "--output"}, "OUT_DIR", "the copy, replaced as a whole"}}};
}

// Province-level names and their short names.
constexpr std::pair<const char*, const char*> kProvinces[] = {
    {"北京市", "北京"},           {"天津市", "天津"},         {"上海市", "上海"},
    {"重庆市", "重庆"},           {"河北省", "河北"},         {"山西省", "山西"},
    {"辽宁省", "辽宁"},           {"吉林省", "吉林"},         {"黑龙江省", "黑龙江"},
    {"江苏省", "江苏"},           {"浙江省", "浙江"},         {"安徽省", "安徽"},
    {"福建省", "福建"},           {"江西省", "江西"},         {"山东省", "山东"},
    {"河南省", "河南"},           {"湖北省", "湖北"},         {"湖南省", "湖南"},
    {"广东省", "广东"},           {"海南省", "海南"},         {"四川省", "四川"},
    {"贵州省", "贵州"},           {"云南省", "云南"},         {"陕西省", "陕西"},
    {"甘肃省", "甘肃"},           {"青海省", "青海"},         {"台湾省", "台湾"},
    {"内蒙古自治区", "内蒙古"},   {"广西壮族自治区", "广西"}, {"西藏自治区", "西藏"},
    {"宁夏回族自治区", "宁夏"},   {"新疆维吾尔自治区", "新疆"},
    {"香港特别行政区", "香港"},   {"澳门特别行政区", "澳门"},
};

// Kinds of places, longest first where one ends another; 盟 stays in the short form.
const char* const kKinds[] = {"自治州", "地区", "林区", "盟", "市"};
const char kKeptKind[] = "盟";

// The peoples an autonomous prefecture is named after, as its name writes
// them (蒙古 without 族 in 巴音郭楞蒙古自治州).
const char* const kPeoples[] = {"朝鲜族", "土家族", "布依族", "哈尼族", "景颇族", "傈僳族", "蒙古族", "苗族",
                                "彝族",   "藏族",   "羌族",   "白族",   "傣族",   "壮族",   "侗族",   "回族",
                                "蒙古",   "哈萨克", "柯尔克孜"};

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The short form of a full text, or "" with *why set when it has no known shape.
std::string ShortText(const std::string& full, std::string* why) {
  for (const auto& [name, shortName] : kProvinces) {
    const size_t n = std::strlen(name);
    if (full.compare(0, n, name) != 0) continue;
    std::string place = full.substr(n);
    if (place.empty()) return shortName;
    for (const char* kind : kKinds) {
      if (!EndsWith(place, kind)) continue;
      if (std::strcmp(kind, kKeptKind) == 0) return std::string(shortName) + " " + place;
      place.resize(place.size() - std::strlen(kind));
      if (std::strcmp(kind, "自治州") == 0) {
        for (bool stripped = true; stripped;) {
          stripped = false;
          for (const char* people : kPeoples) {
            if (EndsWith(place, people)) {
              place.resize(place.size() - std::strlen(people));
              stripped = true;
            }
          }
        }
      }
      if (place.empty()) break;
      return std::string(shortName) + " " + place;
    }
    *why = "the place \"" + place + "\" is of no known kind (市, 地区, 盟, 林区, 自治州)";
    return "";
  }
  *why = "no province-level name leads it";
  return "";
}

// code<TAB>text sources, rewritten line by line.
std::string ShortSource(const std::string& path) {
  std::string out;
  for (const TsvLine& line : ReadTsv(path, 2)) {
    if (line.fields.size() != 2) throw SourceError(path, line.number, "expected code<TAB>text");
    std::string why;
    const std::string text = ShortText(line.fields[1], &why);
    if (text.empty()) throw SourceError(path, line.number, "\"" + line.fields[1] + "\": " + why);
    out += line.fields[0] + "\t" + text + "\n";
  }
  return out;
}

int Run(const std::string& src, const std::string& out) {
  namespace fs = std::filesystem;
  if (!IsDirectory(src)) throw ToolError(src + ": not a folder");
  // OUT_DIR is replaced whole: it may neither be the sources nor hold them nor lie inside them.
  const fs::path from = fs::weakly_canonical(src);
  const fs::path to = fs::weakly_canonical(out);
  auto within = [](const fs::path& inner, const fs::path& outer) {
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
  };
  if (within(to, from) || within(from, to)) {
    throw ToolError(out + ": the output folder would replace the sources in " + src + ": nothing is written");
  }
  // Everything is converted before the output is touched.
  std::vector<std::pair<std::string, std::string>> shortened;  // file name, its short form
  for (const char* name : {"area.tsv", "city.tsv"}) {
    if (PathExists(src + "/" + name)) shortened.emplace_back(name, ShortSource(src + "/" + name));
  }
  const std::string tmp = out + ".tmp";
  fs::remove_all(tmp);
  fs::copy(src, tmp, fs::copy_options::recursive);
  for (const auto& [name, text] : shortened) WriteFileAtomic(tmp + "/" + name, text);
  fs::remove_all(out);
  fs::rename(tmp, out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return RunMain(Command().name, [&]() {
    ParsedArgs a;
    if (!ParseOrHelp(Command(), argc, argv, 1, &a)) return 0;
    if (a.operands.size() != 1 || !a.Has("-o")) throw UsageError("SOURCE_DIR and -o OUT_DIR are needed (--help)");
    return Run(a.operands[0], a.Get("-o"));
  });
}
