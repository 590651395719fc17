// contactdata: builds, bundles, checks, dumps and tries the data files of
// libDialmark and libGlyphtone. `contactdata help` lists the subcommands.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Bundle.h"
#include "BundleCheck.h"
#include "Files.h"
#include "Lookup.h"
#include "Options.h"
#include "Text.h"
#include "Tsv.h"

namespace {

using namespace cd;

// Exit codes: 0 fine, 1 a breach found by check (or a refused lookup
// table or number), 2 wrong usage, 3 any other failure (unreadable file, bad source).
constexpr int kExitBreach = 1;
constexpr int kExitUsage = 2;  // RunMain: 2 for a UsageError, 3 for any other

// main overwrites this with argv[0] before any command spec is built. The literal has no slash, so
// if the process is started without an argv[0], DefaultBundle takes the same route as for a tool
// found on PATH.
const char* gArgv0 = "contactdata";

// The default bundle is where scripts/demo.sh puts it: data/contactdata.bin
// beside this executable, at the top of the build tree. It is spelt from the
// path the tool was run by (build/contactdata: build/data/contactdata.bin),
// so that help shows what the user would type.
std::string DefaultBundle() {
  std::string self = gArgv0;
  // A bare name says nothing about the folder the executable lies in, so the kernel's link to the
  // running file is read instead. A name such as ./contactdata has a slash and gives
  // ./data/contactdata.bin.
  if (self.find('/') == std::string::npos) {  // found on PATH
    char buf[4096];
    // readlink adds no terminating zero, so its return value is the one source for the length, and
    // buf must not be used as a C string.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    // Zero or a negative count leaves nothing to derive a folder from. The relative path then
    // depends on the folder the user is in.
    if (n <= 0) return "data/contactdata.bin";
    self.assign(buf, static_cast<size_t>(n));
  }
  return (std::filesystem::path(self).parent_path() / "data" / "contactdata.bin").string();
}

// These four predicates are filters for KindNames. They form two complementary pairs, keyed
// against single and kit against library, so a new entry in AllKinds() lands in exactly one half
// of each pair and the help texts stay complete without an edit.
bool IsKeyed(const KindInfo& k) { return k.keyed; }
bool IsReadByTheKit(const KindInfo& k) { return k.registration == Registration::kJava; }
bool IsReadByALibrary(const KindInfo& k) { return !IsReadByTheKit(k); }
bool IsSingle(const KindInfo& k) { return !k.keyed; }

// The ITEM forms of bundle: "KIND=FILE, or haoduan:KEY=FILE".
std::string ItemForms(const std::string& last) {
  // The plain form stands once and each keyed kind appends its own. The joiner comes from the
  // caller with its spaces: the help text passes ", or ", an error message " or ".
  std::string s = "KIND=FILE";
  for (const KindInfo& k : AllKinds()) {
    if (k.keyed) s += last + k.name + ":KEY=FILE";
  }
  return s;
}

std::string MainHelp() {
  // Adjacent literals are joined before std::string sees them, so the text is broken up only where
  // KindNames is called. The bracket opened before "KIND: " is closed after the second list; keep
  // the two together when changing these lines.
  return std::string(
    "usage: contactdata SUBCOMMAND [OPTIONS] ...\n"
    "\n"
    "Builds, bundles, checks, dumps and tries the data files of libDialmark\n"
    "(number location) and libGlyphtone (pinyin). SUBCOMMAND --help tells more.\n"
    "\n"
    "  build KIND SOURCE -o OUT   one table from its UTF-8 TSV source\n"
    "                             (KIND: ") + KindNames(", ", ", ", IsReadByALibrary) + ",\n"
    "                             " + KindNames(", ", ", ", IsReadByTheKit) + ")\n"
    "  bundle -o BUNDLE ...       several tables in one asset file, with a manifest\n"
    "  check FILE...              every format and producer rule; exit 1 on a breach\n"
    "  dump FILE                  a table back to its source (a bundle: a source tree)\n"
    "  lookup NUMBER...           number location through the library's own code\n"
    "  pinyin TEXT...             each character's readings through the library's code\n"
    "\n"
    "Exit status: 0 fine, 1 check found a breach, 2 wrong usage, 3 other failure.\n";
}

// Options that more than one subcommand takes.
OptionSpec ManifestOption() {
  return {{"--manifest"}, "MANIFEST", "the bundle's manifest (default: BUNDLE with the extension .manifest)"};
}
// The defaults named in these help texts are words only. The commands apply them through the
// fallback they hand to OptionNumber or Get, so a changed default has to be changed in both
// places.
OptionSpec KindOption() { return {{"--kind"}, "KIND", "the kind of table FILE holds (default: from its extension)"}; }
OptionSpec OffsetOption() { return {{"--offset"}, "N", "where the table starts in FILE (default 0)"}; }
// An absent length reaches ReadRegion or a TableRef as -1, which stands for the end of the file.
OptionSpec LengthOption() { return {{"--length"}, "N", "its length in bytes (default: to the end of FILE)"}; }

std::vector<OptionSpec> LayoutOptions() {
  // A default-constructed layout supplies the numbers shown, and LayoutArgs starts from the same
  // defaults, so help and behaviour cannot drift apart.
  const PinyinLayout layout;
  return {{{"--max-gap"}, "N",
           "pinyin: a run of more than N codes without readings starts a new section (default " +
               std::to_string(layout.maxGap) + ")"},
          {{"--max-section-bytes"}, "N",
           "pinyin: a section grows to at most N bytes unless one character alone needs more (default " +
               std::to_string(layout.maxSectionBytes) + ", the reader's first buffer size)"}};
}

// What every subcommand that writes does with its outputs (docs/data-tool.md).
const char kOutputs[] =
    "Each output is written to a temporary beside it (OUT.tmp.XXXXXX) and renamed\n"
    "over it, one run at a time per folder (a second run waits for the first).\n"
    "A run that fails leaves the previous output as it was and no temporary; so\n"
    "does a run stopped by any signal that ends a process and can be caught:\n"
    "SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,\n"
    "SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT and the real-time ones.\n"
    "SIGKILL cannot be caught, and a crash (SIGSEGV, SIGABRT, ...) is not: such a\n"
    "run leaves the previous output or the new one whole, but may leave its\n"
    "temporaries, which the next run onto the output removes. A run that has put\n"
    "its outputs in place and then cannot write its report (a full disk, a closed\n"
    "pipe) says so on standard error and exits 3. An output that is one of the\n"
    "run's inputs is refused.\n";

const char kNumbers[] = "Numbers are decimal, or hexadecimal after 0x (010 is ten).\n";

// The list of sources is generated from AllKinds(), so a new kind shows up here by itself. The
// options are read back by their first spelling, as in a.Get("-o").
CommandSpec BuildCommand() {
  std::string sources;
  for (const KindInfo& k : AllKinds()) {
    // Pads the name to a column of 10: a name of 7 letters gets 3 spaces. The size is unsigned, so
    // without the test a name of 12 letters would make 10 - 12 wrap to a huge count; such a name
    // gets one space instead.
    std::string name = k.name;
    sources += "  " + name + std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') + k.sourceHelp + "\n";
  }
  CommandSpec c{"contactdata build", {"KIND SOURCE -o OUT [OPTIONS]"},
                "Builds one table from its UTF-8 TSV source. Sources (docs/data-tool.md):\n" + sources +
                    "Blank lines and lines starting with # are skipped. A fault in the source is\n"
                    "reported as FILE:LINE: message. For a pinyin source the builder picks the\n"
                    "base code and cuts the codes into sections.\n"
                    "\n" + kOutputs,
                {{{"-o", "--output"}, "OUT", "the table written"}}};
  // build and bundle take the same layout options because both may build a pinyin table;
  // LayoutArgs reads them for both.
  for (const OptionSpec& o : LayoutOptions()) c.options.push_back(o);
  return c;
}

// The source tree's file names are laid out by hand here: first the kinds without a key, several
// to a line, then one line per keyed kind with its file pattern.
CommandSpec BundleCommand() {
  std::string tree;
  size_t column = 0;
  for (const KindInfo& k : AllKinds()) {
    if (k.keyed) continue;
    const std::string file = std::string("DIR/") + k.source;
    // column is the width already used on the current line. With 22 used, a name of 20 needs 22 +
    // 1 + 20 = 43 and stays; a name of 60 needs 83, more than 78, and moves to a new line. The
    // test for column > 0 keeps an overlong first name from leaving a blank line before it.
    if (column > 0 && column + 1 + file.size() > 78) {
      tree += "\n";
      column = 0;
    }
    tree += (column == 0 ? "  " : " ") + file;
    // Must count exactly what the line above appended: two spaces of indent at the start of a
    // line, otherwise one separating space, plus the name.
    column += (column == 0 ? 2 : 1) + file.size();
  }
  // The loop breaks lines only before a name that does not fit, so the last line is still open
  // here.
  tree += "\n";
  for (const KindInfo& k : AllKinds()) {
    if (k.keyed) tree += "  DIR/" + SourcePattern(k) + "   (KEY: registration key, the numbers' first 3 digits)\n";
  }
  CommandSpec c{"contactdata bundle", {"-o BUNDLE [OPTIONS] --sources DIR", "-o BUNDLE [OPTIONS] ITEM..."},
                "Lays several tables back to back into one asset file and writes its\n"
                "manifest (default: BUNDLE with its extension replaced by .manifest), one\n"
                "line per table: kind<TAB>key<TAB>offset<TAB>length, offsets from the start\n"
                "of the bundle. An app ships the bundle as one uncompressed asset and\n"
                "registers each region at the asset's start offset plus the region's offset.\n"
                "The manifest's identity line, \"# identity size=N crc32=X tables=X\", names\n"
                "the bundle and the manifest's table lines, so that check and the app refuse\n"
                "a bundle and manifest that were not written together, or a manifest changed\n"
                "since.\n"
                "\n" + std::string(kOutputs) + "The pair is replaced together: the manifest, then the bundle. After a kill\n"
                "or a crash between the two renames, the new manifest stands beside the\n"
                "previous bundle: every reader refuses that pair, and check names it.\n"
                "\n"
                "--sources DIR builds every table of a source tree first:\n" + tree +
                    Wrap("ITEM names a table that is already built: " + ItemForms(", or ") +
                         ". A second table of the " + KindNames(", ", " or ", IsSingle) + " kind, or a second " +
                         KindNames(", ", " or ", IsKeyed) + " table under one key, is refused."),
                {{{"-o", "--output"}, "BUNDLE", "the bundle written"},
                 ManifestOption(),
                 {{"--sources"}, "DIR", "the source tree to build the tables from"}}};
  for (const OptionSpec& o : LayoutOptions()) c.options.push_back(o);
  return c;
}

CommandSpec CheckCommand() {
  std::string extensions;
  // An extension is a kind's name after a dot, the same spelling that KindFromExtension hands to
  // ParseTableKind.
  for (const KindInfo& k : AllKinds()) extensions += std::string(extensions.empty() ? "" : " ") + "." + k.name;
  return {"contactdata check",
          {"[--kind KIND] [--offset N] [--length N] [OPTIONS] FILE...", "[--manifest MANIFEST] [OPTIONS] BUNDLE..."},
          std::string("Checks a table, or a region of a file, against every rule of its format\n"
                      "and every producer rule, and reports each breach as\n"
                      "  FILE: offset N (0xN): error [code]: sentence\n") +
              Wrap("with the offset counted from the start of FILE. Duplicate keys and other legal but doubtful "
                   "contents are warnings. Without --kind, FILE is a bundle when its manifest exists (then every "
                   "table is checked, the manifest too, and the haoduan records against the city and card-type "
                   "tables); otherwise the kind comes from the extension (" + extensions +
                   "). Exit status 1 when any error (with --strict: any warning) was found.") +
              kNumbers,
          {KindOption(), OffsetOption(), LengthOption(), ManifestOption(),
           {{"--all"}, "", "every finding, as it is found (default: the first 100 of each severity per table)"},
           {{"--quiet"}, "", "the summary lines only"},
           {{"--strict"}, "", "warnings fail too"}}};
}

CommandSpec DumpCommand() {
  std::string tree;
  for (const KindInfo& k : AllKinds()) tree += (tree.empty() ? "" : ", ") + SourcePattern(k);
  return {"contactdata dump",
          {"[--kind KIND] [--offset N] [--length N] FILE [-o OUT]", "[--manifest MANIFEST] BUNDLE -o DIR"},
          Wrap("Writes a table back as its TSV source (standard output unless -o), in the canonical form: build "
               "then dump gives the canonical source byte for byte. A bundle becomes a source tree in DIR (" +
                   tree +
                   "). The pinyin dump lists what the reader presents, characters stored without readings left "
                   "out. A table that breaks its rules is dumped as the reader sees it, with a warning; one of a "
                   "newer layout than this tool reads is left out. DIR is replaced whole, at once: the tree is "
                   "written beside it (DIR.tmp.XXXXXX) and swapped in, so DIR must be new, empty or a source tree. "
                   "The summary names the data version.") +
              "\n" + kOutputs + kNumbers,
          {KindOption(), OffsetOption(), LengthOption(), ManifestOption(),
           {{"-o", "--output"}, "OUT", "the source written (a bundle: the folder of its source tree)"}}};
}

// The default bundle's path is worked out while this spec is built, even when --bundle is given,
// so gArgv0 has to be set first. The trailing true on --haoduan lets the option be repeated;
// CmdLookup collects its values with All rather than Get.
CommandSpec LookupCommand() {
  return {"contactdata lookup",
          {"[--bundle BUNDLE [--manifest MANIFEST]] NUMBER...",
           "[--area F] [--cardtype F] [--city F] [--services F] [--haoduan KEY=F]... NUMBER..."},
          "Registers the tables with the library's own InitFileHandler and looks each\n"
          "number up with PhoneNumTool, as libDialmark's bridge does, and prints what\n"
          "the Java side receives, then the number's E.164 form, display form and region\n"
          "as the kit's Location gives them:\n"
          "  seachMobileNumNative(\"13800138000\", 138) = [\"中国移动\", \"北京市\"]\n"
          "  Location(\"13800138000\") = [e164 \"+8613800138000\", formatted \"138 0013 8000\", region \"CN\"]\n"
          "  seachPhoneNumNative(\"010\") = \"北京市\"\n"
          "A NUMBER is a bare number: 11 digits in a range allocated to mobile service\n"
          "(130-139, 145-149, 15x but 154, 18x, ...: the kit's MobileRanges) is a mobile\n"
          "number, looked up in the haoduan table under its first three digits; 010, 020 to 029\n"
          "or a 4-digit 0xxx is an area code; a number of the service table is named by\n"
          "it, as the kit's Location.place() names it:\n"
          "  services(\"95588\") = \"中国工商银行\"\n"
          "Any other NUMBER (+86 ..., 0755-1234 5678, 999) is refused with a message\n"
          "and exit status 1: the Java kit's NumberLocator reads numbers as people\n"
          "write them. Not found is the empty string, as in Java.\n",
          {{{"--bundle"}, "BUNDLE", "(default: " + DefaultBundle() + ") the tables of this bundle"},
           ManifestOption(),
           {{"--area"}, "FILE", "the area table"},
           {{"--cardtype"}, "FILE", "the card-type table"},
           {{"--city"}, "FILE", "the city table"},
           {{"--services"}, "FILE", "the service-number table"},
           {{"--haoduan"}, "KEY=FILE", "a haoduan table and its key; once per table", true},
           {{"--mobile"}, "KEY", "every NUMBER (a bare mobile number) looked up in table KEY"},
           {{"--area-code"}, "", "every NUMBER (ASCII digits) looked up as an area code"}}};
}

CommandSpec PinyinCommand() {
  return {"contactdata pinyin",
          {"[--bundle BUNDLE [--manifest M]] [--log] TEXT...", "--dict FILE [--offset N] [--length N] [--log] TEXT..."},
          "Looks every character of TEXT up with the library's own\n"
          "Chinese2PinyinManager, as Glyphtone.GetPinyinStr does, and prints what the\n"
          "Java side receives, one line per character:\n"
          "  GetPinyinStr(0x4E2D) 中 = [\"zhōng\", \"zhòng\"]\n"
          "[\"error\"] means not in the dictionary; [null] a character stored without\n"
          "readings. A TEXT of the form U+XXXX (or u+xxxx) is one code. A Hangul\n"
          "syllable gives its initial consonant, as Glyphtone.GetHanyul does:\n"
          "  GetHanyul(0xD55C) 한 = 0x314E ㅎ\n",
          {{{"--bundle"}, "BUNDLE", "(default: " + DefaultBundle() + ") the pinyin table of this bundle"},
           ManifestOption(),
           {{"--dict"}, "FILE", "a dictionary file instead"},
           OffsetOption(),
           LengthOption(),
           {{"--log"}, "", "the library's log lines on standard error"}}};
}

// The parsed options of a subcommand; its help printed instead when asked for.
bool Parse(const CommandSpec& command, int argc, char** argv, ParsedArgs* args) {
  // argv[0] is the tool and argv[1] the subcommand, so the options start at index 2. A false
  // result means the help was printed, and the commands then return 0 without doing any work.
  return ParseOrHelp(command, argc, argv, 2, args);
}

// Both bounds are inclusive. The fallback is returned without a range check, so a caller can pass
// a value the user may not type: --length has the minimum 0 and the fallback -1.
int64_t OptionNumber(const ParsedArgs& a, const std::string& name, int64_t fallback, int64_t min, int64_t max) {
  if (!a.Has(name)) return fallback;
  std::string v = a.Get(name);
  int64_t n = 0;
  // Text that is no number and a number out of range end in the same message. For example
  // --max-section-bytes 32 is refused because its minimum is 64.
  if (!ParseInteger(v, &n) || n < min || n > max) {
    throw UsageError(name + " " + v + ": expected a decimal number (or hexadecimal after 0x) from " +
                     std::to_string(min) + " to " + std::to_string(max));
  }
  return n;
}

// Turns a kind's name into its TableKind for build's operand, bundle's ITEMs and --kind. An
// unknown name becomes a usage error that lists the valid names, so callers need no check of their
// own.
TableKind KindArg(const std::string& name) {
  TableKind kind = TableKind::kArea;
  if (!ParseTableKind(name, &kind)) {
    throw UsageError("unknown kind \"" + name + "\" (" + KindNames(", ", " or ") + ")");
  }
  return kind;
}

// The layout's own defaults serve as the fallbacks, so an option that was not given leaves its
// field as it was. The upper bounds, 65535 and 67108864, fit an int, which keeps the casts from
// losing anything.
PinyinLayout LayoutArgs(const ParsedArgs& a) {
  PinyinLayout layout;
  layout.maxGap = static_cast<int>(OptionNumber(a, "--max-gap", layout.maxGap, 0, 65535));
  layout.maxSectionBytes =
      static_cast<int>(OptionNumber(a, "--max-section-bytes", layout.maxSectionBytes, 64, int64_t{64} * 1024 * 1024));
  return layout;
}

// The kind of a lone table file from its extension, or false.
bool KindFromExtension(const std::string& path, TableKind* kind) {
  const std::string ext = std::filesystem::path(path).extension().string();
  // extension() includes the dot, which substr(1) drops: 138.haoduan gives haoduan. The test for
  // an empty extension has to come first, since substr(1) throws on an empty string.
  return !ext.empty() && ParseTableKind(ext.substr(1), kind);
}

int CmdBuild(int argc, char** argv) {
  ParsedArgs a;
  if (!Parse(BuildCommand(), argc, argv, &a)) return 0;
  if (a.operands.size() != 2) throw UsageError("build needs KIND and SOURCE (contactdata build --help)");
  std::string out = a.Get("-o");
  if (out.empty()) throw UsageError("build needs -o OUT");
  TableKind kind = KindArg(a.operands[0]);
  // The whole table is built in memory before a folder is made or a file written, so an exception
  // from a bad source leaves OUT untouched.
  Bytes data = BuildTable(kind, a.operands[1], LayoutArgs(a));
  // The temporary file is created beside OUT, so the folder has to exist before WriteFileAtomic
  // runs.
  MakeParentDirs(out);
  WriteFileAtomic(out, data);
  return 0;
}

// Collects the tables, either built from a source tree or read from ready files, into one list of
// BundleItems, and hands that to WriteBundle, which writes both bundle and manifest.
int CmdBundle(int argc, char** argv) {
  ParsedArgs a;
  if (!Parse(BundleCommand(), argc, argv, &a)) return 0;
  std::string out = a.Get("-o");
  if (out.empty()) throw UsageError("bundle needs -o BUNDLE");
  std::string manifest = a.Get("--manifest", DefaultManifestPath(out));
  std::vector<BundleItem> items;
  if (a.Has("--sources")) {
    // Neither source of tables is given precedence over the other: a mix is a usage error, and so
    // is having neither.
    if (!a.operands.empty()) throw UsageError("bundle takes either --sources DIR or ITEMs, not both");
    items = BuildSourceTree(a.Get("--sources"), LayoutArgs(a));
  } else {
    if (a.operands.empty()) throw UsageError("bundle needs --sources DIR or ITEMs (contactdata bundle --help)");
    for (const std::string& item : a.operands) {
      // The split is at the first equals sign, so a path may itself contain one:
      // haoduan:138=out/a=b.bin has the head haoduan:138 and the path out/a=b.bin.
      size_t eq = item.find('=');
      if (eq == std::string::npos) throw UsageError("ITEM " + item + ": expected " + ItemForms(" or "));
      std::string head = item.substr(0, eq);
      BundleItem b;
      // The colon is searched for in the head alone, so one inside the path is not taken for a
      // key.
      size_t colon = head.find(':');
      // Without a colon the position is npos, and substr then yields the whole head as the kind's
      // name.
      b.kind = KindArg(head.substr(0, colon));
      if (colon != std::string::npos) {
        // A key on a kind that takes none is refused rather than dropped, and the branch below
        // refuses a keyed kind without its key rather than filing it under key 0.
        if (!Describe(b.kind).keyed) {
          throw UsageError("ITEM " + item + ": only " + KindNames(", ", " and ", IsKeyed) + " tables take a key");
        }
        // The bounds are those of a 32-bit integer, so the cast keeps the value.
        b.key = static_cast<int32_t>(ParseDecimal(item, 0, head.substr(colon + 1), INT32_MIN, INT32_MAX, "key"));
      } else if (Describe(b.kind).keyed) {
        throw UsageError("ITEM " + item + ": a " + TableKindName(b.kind) + " table needs its key: " +
                         TableKindName(b.kind) + ":KEY=FILE");
      }
      std::string path = item.substr(eq + 1);
      std::string content = ReadWholeFile(path);
      b.data.assign(content.begin(), content.end());
      items.push_back(std::move(b));
    }
  }
  // WriteBundle takes over the list, so items must not be used after this call. What is reported
  // below comes from the manifest entries it returns.
  std::vector<ManifestEntry> entries = WriteBundle(std::move(items), out, manifest);
  int64_t total = 0;
  for (const ManifestEntry& e : entries) total += e.length;
  std::printf("%s: %zu tables, %lld bytes; manifest %s\n", out.c_str(), entries.size(), static_cast<long long>(total),
              manifest.c_str());
  return 0;
}

// A checked region's findings (unless quiet), then its summary line; adds
// its counts.
void PrintChecked(const std::string& label, int64_t offset, const Report& report, const CheckOptions& options,
                  int* errors, int* warnings) {
  // quiet suppresses the findings alone. The summary line and the counts below do not depend on
  // it, so the exit status is the same with and without --quiet.
  if (!options.quiet) PrintReport(label, offset, report, options.limit);
  // The temporary string behind c_str() lives until the end of the whole printf call, which is why
  // it can be passed this way. A region with warnings but no errors still reads "ok" here;
  // --strict acts on the counts later.
  std::printf("%s: %s: %s\n", label.c_str(), report.summary.c_str(),
              report.errors > 0 ? (std::to_string(report.errors) + " error(s)").c_str() : "ok");
  *errors += report.errors;
  *warnings += report.warnings;
}

// Every table of a bundle, the manifest, and the tables against one another.
void CheckBundle(const std::string& bundle, const std::string& manifest, const CheckOptions& options, int* errors,
                 int* warnings) {
  // This comes first because the tables' offsets and lengths are taken from the manifest it reads.
  ManifestCheck m = CheckManifest(bundle, manifest, options);
  // After a refusal the table regions are not relied on, so no table is checked and no cross-check
  // runs. The errors still count towards the exit status.
  if (!m.refusal.empty()) {
    if (!options.quiet) PrintReport(bundle, 0, m.report, options.limit);
    std::printf("%s: bundle: refused, %s\n", bundle.c_str(), m.refusal.c_str());
    *errors += m.report.errors;
    return;
  }
  // A counter of this bundle's own, because *errors may already hold errors of files checked
  // before it and the summary line below must not include those. Warnings do not appear in that
  // line, so they go straight to the shared count.
  int tableErrors = 0;
  // Each CheckTable call is handed this same object, and CrossCheck reads it after the loop, so
  // the cross-check cannot move in front of the last table.
  CrossRefs refs;
  for (const ManifestEntry& e : m.tables) {
    PrintChecked(RegionLabel(bundle, e), e.offset, CheckTable(bundle, e, options, &refs), options, &tableErrors,
                 warnings);
  }
  // The bundle's own findings: the manifest's, then the cross-checks' notes.
  const Report cross = CrossCheck(bundle, refs, options);
  if (!options.quiet) {
    PrintReport(bundle, 0, m.report, options.limit);
    PrintReport(bundle, 0, cross, options.limit);
  }
  // For example 2 errors in tables, 1 in the manifest and none across tables print "3 error(s)"
  // and add 3 to the run's count, once.
  const int all = tableErrors + m.report.errors + cross.errors;
  std::printf("%s: bundle, %s: %s\n", bundle.c_str(), m.report.summary.c_str(),
              all > 0 ? (std::to_string(all) + " error(s)").c_str() : "ok");
  *errors += all;
  *warnings += m.report.warnings + cross.warnings;
}

int CmdCheck(int argc, char** argv) {
  ParsedArgs a;
  if (!Parse(CheckCommand(), argc, argv, &a)) return 0;
  if (a.operands.empty()) throw UsageError("check needs a FILE (contactdata check --help)");
  CheckOptions options;
  // A limit of 0 stands for no limit.
  options.limit = a.Has("--all") ? 0 : 100;
  options.quiet = a.Has("--quiet");
  int errors = 0;
  int warnings = 0;
  for (const std::string& file : a.operands) {
    std::string manifest = a.Get("--manifest", DefaultManifestPath(file));
    TableKind kind = TableKind::kArea;
    bool haveKind = a.Has("--kind");
    if (haveKind) kind = KindArg(a.Get("--kind"));
    // An explicit --kind means a lone table, and an explicit --manifest means a bundle. Otherwise
    // FILE is a bundle if its manifest exists and its extension names no kind: 138.haoduan is
    // checked as a table even with 138.manifest beside it. CmdDump makes the same choice, so the
    // two conditions must change together.
    if (!haveKind && (a.Has("--manifest") || (PathExists(manifest) && !KindFromExtension(file, &kind)))) {
      // In a bundle the regions come from the manifest, so an offset or length from the command
      // line would have nothing to apply to.
      if (a.Has("--offset") || a.Has("--length")) throw UsageError("--offset and --length need --kind");
      CheckBundle(file, manifest, options, &errors, &warnings);
      continue;
    }
    // Still needed after the test above, which skips the extension when there is no manifest. This
    // call then sets kind.
    if (!haveKind && !KindFromExtension(file, &kind)) {
      throw UsageError(file + ": say which kind of table it is (--kind), or give its manifest");
    }
    int64_t offset = OptionNumber(a, "--offset", 0, 0, INT64_MAX);
    // The user cannot type -1, as the minimum is 0. An explicit 0 asks for an empty region and is
    // not the same as leaving the option out.
    int64_t length = OptionNumber(a, "--length", -1, 0, INT64_MAX);
    Bytes region = ReadRegion(file, offset, length);
    // CheckRegion receives the region's bytes alone, so the report is given the region's offset in
    // order to count positions from the start of FILE.
    Report report = CheckReport(file, offset, options);
    CheckRegion(kind, region, &report);
    PrintChecked(file, offset, report, options, &errors, &warnings);
  }
  // The status is settled after the loop, so a breach in one file does not keep the files after it
  // from being checked.
  if (errors > 0 || (a.Has("--strict") && warnings > 0)) return kExitBreach;
  return 0;
}

int CmdDump(int argc, char** argv) {
  ParsedArgs a;
  if (!Parse(DumpCommand(), argc, argv, &a)) return 0;
  if (a.operands.size() != 1) throw UsageError("dump needs one FILE (contactdata dump --help)");
  const std::string file = a.operands[0];
  const std::string out = a.Get("-o");
  std::string manifest = a.Get("--manifest", DefaultManifestPath(file));
  TableKind kind = TableKind::kArea;
  bool haveKind = a.Has("--kind");
  if (haveKind) kind = KindArg(a.Get("--kind"));
  // The same choice between bundle and lone table as in CmdCheck.
  if (!haveKind && (a.Has("--manifest") || (PathExists(manifest) && !KindFromExtension(file, &kind)))) {
    // A bundle gives several source files, which cannot share standard output as a lone table's
    // source can.
    if (out.empty()) throw UsageError("a bundle dumps into a folder: -o DIR");
    const DumpedTree tree = DumpBundle(file, ReadBundleManifest(file, manifest), out);
    // Broken rules do not fail a dump: the tree has been written, the warning goes to standard
    // error and the status stays 0.
    if (tree.errors > 0) {
      std::fprintf(stderr, "contactdata: warning: %s breaks %d rule(s); the dump shows what the reader sees "
                   "(contactdata check tells where)\n", file.c_str(), tree.errors);
    }
    for (const std::string& skipped : tree.skipped) {
      std::fprintf(stderr, "contactdata: warning: %s: the %s table is of a newer layout than this tool reads: "
                   "not dumped\n", file.c_str(), skipped.c_str());
    }
    std::printf("%s: %zu source%s in %s; data version %s\n", file.c_str(), tree.sources, tree.sources == 1 ? "" : "s",
                out.c_str(),
                tree.haveVersion ? ShownText(tree.version).c_str() : "none (no version table)");
    return 0;
  }
  if (!haveKind && !KindFromExtension(file, &kind)) {
    throw UsageError(file + ": say which kind of table it is (--kind), or give its manifest");
  }
  Bytes region = ReadRegion(file, OptionNumber(a, "--offset", 0, 0, INT64_MAX), OptionNumber(a, "--length", -1, 0, INT64_MAX));
  Report report;
  // One call gives both the text and the findings, so the report has to be looked at before the
  // text is written anywhere.
  std::string text = DumpRegion(kind, region, &report);
  // For a lone table a newer layout ends the run before any output is written. In a bundle the
  // same case is a warning, and the other tables are still dumped.
  if (report.newerLayout) throw ToolError(file + ": " + report.summary + ": of a newer layout than this tool reads");
  // The warning goes to standard error because standard output may be carrying the table's source,
  // and a mixed-in message would become part of it.
  if (report.errors > 0) {
    std::fprintf(stderr, "contactdata: warning: %s breaks %d rule(s); the dump shows what the reader sees "
                 "(contactdata check tells where)\n", file.c_str(), report.errors);
  }
  // A single dash names standard output too, so no file called "-" is created.
  if (out.empty() || out == "-") {
    // Written by length rather than as a C string, so a zero byte in the text would not cut it
    // short.
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else {
    MakeParentDirs(out);
    WriteFileAtomic(out, text);
  }
  return 0;
}

std::vector<TableRef> BundleTables(const ParsedArgs& a) {
  std::string bundle = a.Get("--bundle", DefaultBundle());
  // The default is derived from the bundle actually chosen: --bundle x.bin alone is paired with
  // the manifest of x.bin, not with that of the default bundle.
  std::string manifest = a.Get("--manifest", DefaultManifestPath(bundle));
  // Tested before the manifest is touched, so that someone who has not built the data yet is told
  // how to get it.
  if (!PathExists(bundle)) {
    throw ToolError(bundle + ": no such bundle (build the default data with scripts/demo.sh, or give --bundle)");
  }
  return TablesOfBundle(bundle, manifest);
}

int CmdLookup(int argc, char** argv) {
  ParsedArgs a;
  if (!Parse(LookupCommand(), argc, argv, &a)) return 0;
  if (a.operands.empty()) throw UsageError("lookup needs a NUMBER (contactdata lookup --help)");
  std::vector<TableRef> tables;
  // One table option is enough to leave the default bundle out entirely. Tables that were not
  // named are then simply not in the list; they are not filled in from the bundle.
  bool separate = a.Has("--area") || a.Has("--cardtype") || a.Has("--city") || a.Has("--haoduan") || a.Has("--services");
  if (separate) {
    if (a.Has("--bundle")) throw UsageError("give either --bundle or table files, not both");
    // The fields are kind, key, path, offset and length. Key 0 is a filler for kinds without one,
    // and 0 with -1 covers the whole file.
    if (a.Has("--area")) tables.push_back({TableKind::kArea, 0, a.Get("--area"), 0, -1});
    if (a.Has("--cardtype")) tables.push_back({TableKind::kCardtype, 0, a.Get("--cardtype"), 0, -1});
    if (a.Has("--city")) tables.push_back({TableKind::kCity, 0, a.Get("--city"), 0, -1});
    if (a.Has("--services")) tables.push_back({TableKind::kServices, 0, a.Get("--services"), 0, -1});
    for (const std::string& h : a.All("--haoduan")) {
      // Split at the first equals sign, as in bundle's ITEMs: 138=out/138.haoduan gives key 138
      // and the path after it.
      size_t eq = h.find('=');
      if (eq == std::string::npos) throw UsageError("--haoduan " + h + ": expected KEY=FILE");
      int32_t key = static_cast<int32_t>(ParseDecimal("--haoduan", 0, h.substr(0, eq), INT32_MIN, INT32_MAX, "key"));
      tables.push_back({TableKind::kHaoduan, key, h.substr(eq + 1), 0, -1});
    }
  } else {
    tables = BundleTables(a);
  }
  // Both objects are built from the same list, once, and serve all numbers of the run.
  NumberTables numbers(tables);
  const ServiceNames services(tables);
  // If both options are given, --mobile wins. The chain of branches in the loop tests them in the
  // same order; the two must agree, or a number would be vetted for one mode and looked up in the
  // other.
  const LookupMode mode =
      a.Has("--mobile") ? LookupMode::kMobile : a.Has("--area-code") ? LookupMode::kAreaCode : LookupMode::kAuto;
  int status = 0;
  for (const std::string& number : a.operands) {
    // A refused number is reported and skipped. The numbers after it are still looked up, but the
    // run ends with status 1 even if they all succeed.
    std::string refusal = LookupRefusal(number, mode, &services);
    if (!refusal.empty()) {
      std::fprintf(stderr, "contactdata lookup: %s\n", refusal.c_str());
      status = kExitBreach;
      continue;
    }
    std::string line;
    if (a.Has("--mobile")) {
      int32_t key = static_cast<int32_t>(OptionNumber(a, "--mobile", 0, INT32_MIN, INT32_MAX));
      // A mismatch is a warning, not a refusal: --mobile 139 with 13800138000 warns because the
      // number's own key is 138, and then searches table 139 as asked.
      if (key != MobileKey(number)) {
        std::fprintf(stderr, "contactdata lookup: warning: table %d is not the table of %s (its first three digits)\n",
                     key, number.c_str());
      }
      line = numbers.LookupMobile(number, key);
    } else if (a.Has("--area-code")) {
      line = numbers.LookupArea(number);
    } else if (!services.Name(number).empty()) {
      line = services.Lookup(number);
    } else {
      line = numbers.Lookup(number);
    }
    std::printf("%s\n", line.c_str());
    // The service table takes part in the forms line only when no mode was forced. An empty result
    // prints no second line.
    const std::string forms = NumberFormsLine(number, mode == LookupMode::kAuto ? &services : nullptr);
    if (!forms.empty()) std::printf("%s\n", forms.c_str());
  }
  return status;
}

// U+XXXX or u+xxxx: one to six hex digits, at most 10FFFF.
int32_t ParseCodeArg(const std::string& s) {
  // Relies on the caller having seen "U+" and at least one more character; substr(2) would throw
  // on a string shorter than two.
  std::string hex = s.substr(2);
  // strtol alone would accept leading spaces, a sign or 0x and would stop quietly at the first
  // wrong character, so the digits are vetted first. Six digits give at most 16777215, which fits
  // a long of any size.
  bool digits = !hex.empty() && hex.size() <= 6 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
  long v = digits ? std::strtol(hex.c_str(), nullptr, 16) : -1;
  // One test covers both faults: bad digits were turned into -1, and a well-formed U+110000 lies
  // just above the last code point. U+4E2D passes as 20013.
  if (v < 0 || v > 0x10FFFF) throw UsageError("expected a code such as U+4E2D: " + s);
  return static_cast<int32_t>(v);
}

// A Hangul syllable goes to GetHanyul, as an app sends it; all else to GetPinyinStr.
std::string CodeLine(const PinyinTable& table, int32_t code) {
  // The Hangul branch does not consult the table, so such a syllable gives the same line whichever
  // dictionary was loaded.
  return IsHangulSyllable(code) ? HanyulLine(code) : table.Lookup(code);
}

int CmdPinyin(int argc, char** argv) {
  ParsedArgs a;
  if (!Parse(PinyinCommand(), argc, argv, &a)) return 0;
  if (a.operands.empty()) throw UsageError("pinyin needs a TEXT (contactdata pinyin --help)");
  TableRef dict;
  if (a.Has("--dict")) {
    dict = {TableKind::kPinyin, 0, a.Get("--dict"), OptionNumber(a, "--offset", 0, 0, INT32_MAX),
            OptionNumber(a, "--length", -1, 0, INT32_MAX)};
  } else {
    bool found = false;
    // The first pinyin table in the list is used and the search stops there.
    for (const TableRef& t : BundleTables(a)) {
      if (t.kind == TableKind::kPinyin) {
        // A copy, because the list belongs to the loop and is gone once the loop ends.
        dict = t;
        found = true;
        break;
      }
    }
    if (!found) throw ToolError("the bundle holds no pinyin dictionary");
  }
  PinyinTable table(dict, a.Has("--log"));
  // A rejected dictionary does not end the run: the lines are still printed, and the status at the
  // end becomes 1.
  if (!table.accepted()) {
    std::fprintf(stderr, "contactdata: %s: the library rejects this dictionary (contactdata check tells why)\n",
                 dict.path.c_str());
  }
  for (const std::string& text : a.operands) {
    // A bare "U+" has only two characters and is looked up as the letter and the plus sign.
    // Anything longer with this start must be a valid code, so U+hello is a usage error and not
    // text.
    if (text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+') {
      std::printf("%s\n", CodeLine(table, ParseCodeArg(text)).c_str());
      continue;
    }
    // Handed to the decoder as unsigned bytes, since plain char may be signed and would make bytes
    // from 0x80 upward negative.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
      uint32_t cp = 0;
      size_t len = DecodeUtf8(p + i, text.size() - i, &cp);
      // A length of 0 marks invalid UTF-8. It has to end the loop here, because adding 0 to i
      // would repeat the same position forever. A valid 中 takes 3 bytes and moves i by 3.
      if (len == 0) throw UsageError("TEXT is not valid UTF-8: " + text);
      std::printf("%s\n", CodeLine(table, static_cast<int32_t>(cp)).c_str());
      i += len;
    }
  }
  return table.accepted() ? 0 : kExitBreach;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to happen before a command runs, since the specs of lookup and pinyin work out the default
  // bundle from it. The test covers a process started with an empty argument list.
  if (argc > 0) gArgv0 = argv[0];
  if (argc < 2) {
    // Called with no subcommand, the help is an error message: standard error and status 2. Asked
    // for by name, below, it is the result: standard output and status 0.
    std::fputs(MainHelp().c_str(), stderr);
    return kExitUsage;
  }
  if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(MainHelp().c_str(), stdout);
    // Output to a file or pipe is buffered, so a full disk may show up only when the buffer is
    // written out. This branch runs outside RunMain and so makes the check itself.
    if (StandardOutputWritten()) return 0;
    std::fprintf(stderr, "contactdata: cannot write standard output: %s\n", std::strerror(errno));
    return 3;
  }
  const std::string cmd = argv[1];
  // The commands report failure by throwing, and RunMain turns that into an exit status. Work that
  // can throw therefore belongs inside this lambda. It captures by reference, so argc, argv and
  // cmd must outlive the call, as they do here.
  return RunMain("contactdata " + cmd, [&]() {
    if (cmd == "build") return CmdBuild(argc, argv);
    if (cmd == "bundle") return CmdBundle(argc, argv);
    if (cmd == "check") return CmdCheck(argc, argv);
    if (cmd == "dump") return CmdDump(argc, argv);
    if (cmd == "lookup") return CmdLookup(argc, argv);
    if (cmd == "pinyin") return CmdPinyin(argc, argv);
    // Returns the usage status instead of throwing a UsageError, so that the full list of
    // subcommands can follow the message.
    std::fprintf(stderr, "contactdata: unknown subcommand \"%s\"\n\n%s", cmd.c_str(), MainHelp().c_str());
    return kExitUsage;
  });
}
