// The one option parser of the tool and its importers: what each command
// line means, and which ones are refused.
#include <gtest/gtest.h>

#include "Options.h"

namespace cd {
namespace {

// Checks the option parser against one small command with a single-value option, a repeatable
// option and a flag. Meaning turns a line into an argument array, parses it with this
// specification and renders the result or the usage error as one string, so each case is a plain
// pair of strings. The help test formats the same specification, so changing an option here
// affects both tests.
CommandSpec Command() {
  return {"tool",
          {"[OPTIONS] FILE..."},
          "",
          {{{"-o", "--output"}, "OUT", "the output"},
           {{"--haoduan"}, "KEY=FILE", "a table", true},
           {{"--all"}, "", "everything"}}};
}

// Parses `line` (words split at spaces) and renders what it means:
// "o=X haoduan=A,B all ops=F,G", or "usage: message".
std::string Meaning(const std::string& line) {
  std::vector<std::string> words{"tool"};
  for (size_t pos = 0; pos <= line.size();) {
    // Empty stretches between spaces add no word, so a case cannot express an empty argument.
    size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    if (end > pos) words.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  std::vector<char*> argv;
  argv.reserve(words.size());
  // These pointers refer to the strings inside words, which must not grow or change until parsing
  // is done.
  for (std::string& w : words) argv.push_back(w.data());
  try {
    ParsedArgs a = ParseArgs(Command(), static_cast<int>(argv.size()), argv.data(), 1);
    // Help is rendered before anything else, so "f --bogus --help" means help even though --bogus
    // is unknown.
    if (a.help) return "help";
    std::string m;
    // Presence is asked by the long name and the value by the short one, so both must lead to the
    // same option.
    if (a.Has("--output")) m += "o=" + a.Get("-o") + " ";
    std::string hd;
    for (const std::string& h : a.All("--haoduan")) hd += (hd.empty() ? "" : ",") + h;
    if (!hd.empty()) m += "haoduan=" + hd + " ";
    if (a.Has("--all")) m += "all ";
    std::string ops;
    for (const std::string& o : a.operands) ops += (ops.empty() ? "" : ",") + o;
    return m + "ops=" + ops;
  } catch (const UsageError& e) {
    return std::string("usage: ") + e.what();
  }
}

TEST(ParseArgs, CommandLines) {
  // A lone dash and -5 count as operands, as does everything after "--". The form with an equals
  // sign works for --output but is refused for -o and for the flag --all.
  const std::pair<const char*, const char*> cases[] = {
      {"-o x a b", "o=x ops=a,b"},
      {"--output=x a", "o=x ops=a"},
      {"a --output x", "o=x ops=a"},
      {"--haoduan 1=a --haoduan 2=b", "haoduan=1=a,2=b ops="},
      {"--all --all f", "all ops=f"},
      {"- -5 f", "ops=-,-5,f"},
      {"-o x -- -o --all", "o=x ops=-o,--all"},
      {"f --bogus --help", "help"},
      {"-- --help", "ops=--help"},
      // A single-value option given twice is refused, whichever names it has.
      {"-o first -o second", "usage: -o is given twice (first, then second): it takes one OUT"},
      {"-o first --output=second", "usage: --output is given twice (first, then second): it takes one OUT"},
      {"--bogus f", "usage: unknown option --bogus"},
      {"--all=1 f", "usage: unknown option --all=1"},
      {"-o=x f", "usage: unknown option -o=x"},
      {"f -o", "usage: -o needs a value"},
  };
  for (const auto& [line, meaning] : cases) EXPECT_EQ(Meaning(line), meaning) << line;
}

TEST(HelpText, UsageLinesTextAndOneLinePerOption) {
  EXPECT_EQ(HelpText(Command()),
            "usage: tool [OPTIONS] FILE...\n"
            "\n"
            "options:\n"
            "  -o, --output OUT    the output\n"
            "  --haoduan KEY=FILE  a table\n"
            "  --all               everything\n");
}

}  // namespace
}  // namespace cd
