/*
 * Parses command lines against a CommandSpec, builds the help from the same spec, and turns the
 * way a main's body ends into an exit status. ParseArgs files each value under its option's first
 * name and maps every name to that one, which the lookups of ParsedArgs rely on. A UsageError
 * thrown inside the body given to RunMain becomes status 2.
 */
#include "Options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Output.h"

namespace cd {

namespace {

// The size test guards s[1] and makes an empty argument an operand. An option named like "-1"
// could never be matched.
bool IsOperand(const std::string& s) {
  return s.size() < 2 || s[0] != '-' || (s[1] >= '0' && s[1] <= '9');
}

// Names match whole, with no abbreviations. The pointer leads into command.options and is good
// only while that lives unchanged.
const OptionSpec* FindSpec(const CommandSpec& command, const std::string& name) {
  for (const OptionSpec& o : command.options) {
    for (const std::string& n : o.names) {
      if (n == name) return &o;
    }
  }
  return nullptr;
}

}  // namespace

// Fills lines greedily: "one two three" at width 10 gives "one two" and "three", as 7 + 1 + 5 is
// over 10. A word longer than the width stays whole, runs of spaces shrink to one, and empty text
// gives a lone LF.
std::string Wrap(const std::string& text, size_t width) {
  std::string out, line, word;
  auto flush = [&]() {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') {
      flush();
    } else {
      word += c;
    }
  }
  // The last word has no space after it to flush it.
  flush();
  return out + line + "\n";
}

std::string HelpText(const CommandSpec& command) {
  std::string out;
  for (size_t i = 0; i < command.forms.size(); ++i) {
    out += (i == 0 ? "usage: " : "       ") + command.name + (command.forms[i].empty() ? "" : " ") +
           command.forms[i] + "\n";
  }
  if (!command.about.empty()) out += "\n" + command.about;
  if (command.options.empty()) return out;
  std::vector<std::string> heads;
  size_t width = 0;
  for (const OptionSpec& o : command.options) {
    std::string head;
    for (const std::string& n : o.names) head += (head.empty() ? "" : ", ") + n;
    if (!o.value.empty()) head += " " + o.value;
    width = std::max(width, head.size());
    heads.push_back(head);
  }
  out += "\noptions:\n";
  for (size_t i = 0; i < heads.size(); ++i) {
    // Wrapped to 79 columns, continuation lines under the help's first column.
    const size_t indent = width + 4;
    // The indent is 2 before the head, the widest head, and 2 after it. With a widest head of 20
    // the indent is 24 and the help gets 55 columns; from 40 on it keeps 39, so lines may then
    // pass column 79.
    std::string help = Wrap(command.options[i].help, indent < 40 ? 79 - indent : 39);
    // Stops at the closing LF, which Wrap always writes, so find always has a hit and nothing is
    // indented after the end.
    for (size_t at = help.find('\n'); at + 1 < help.size(); at = help.find('\n', at + 1)) {
      help.insert(at + 1, std::string(indent, ' '));
    }
    out += "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + help;
  }
  return out;
}

const std::string& ParsedArgs::Canonical(const std::string& name) const {
  auto it = canonical_.find(name);
  // A name missing from the spec is a mistake in the calling code, hence not a UsageError: RunMain
  // gives 3 for it.
  if (it == canonical_.end()) throw ToolError("internal: no option " + name);
  return it->second;
}

bool ParsedArgs::Has(const std::string& name) const { return values_.count(Canonical(name)) > 0; }

std::string ParsedArgs::Get(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(Canonical(name));
  // A stored option has at least one value, so front() is valid; for a repeatable option this is
  // the first one given.
  return it == values_.end() ? fallback : it->second.front();
}

std::vector<std::string> ParsedArgs::All(const std::string& name) const {
  auto it = values_.find(Canonical(name));
  return it == values_.end() ? std::vector<std::string>() : it->second;
}

ParsedArgs ParseArgs(const CommandSpec& command, int argc, char** argv, int start) {
  ParsedArgs a;
  for (const OptionSpec& o : command.options) {
    for (const std::string& n : o.names) a.canonical_[n] = o.names.front();
  }
  // A pass of its own, so that help wins over errors: "--bogus --help" prints the help instead of
  // failing.
  for (int i = start; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      a.help = true;
      return a;
    }
  }
  for (int i = start; i < argc; ++i) {
    const std::string s = argv[i];
    if (s == "--") {
      for (++i; i < argc; ++i) a.operands.push_back(argv[i]);
      break;
    }
    if (IsOperand(s)) {
      a.operands.push_back(s);
      continue;
    }
    std::string name = s, value;
    bool inlineValue = false;
    const size_t eq = s.find('=');
    // Only long names split, at the first '=': "--out=a=b" gives "a=b", while "-o=x" is looked up
    // whole.
    if (s.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = s.substr(0, eq);
      value = s.substr(eq + 1);
      inlineValue = true;
    }
    const OptionSpec* o = FindSpec(command, name);
    if (o == nullptr || (o->value.empty() && inlineValue)) throw UsageError("unknown option " + s);
    if (!o->value.empty() && !inlineValue) {
      if (i + 1 >= argc) throw UsageError(name + " needs a value");
      // The next word is taken whatever it looks like, even one that starts with "-".
      value = argv[++i];
    }
    // Filed by first name, so "-o a --output b" counts as given twice.
    std::vector<std::string>& values = a.values_[o->names.front()];
    if (o->value.empty() && !values.empty()) continue;  // a flag said twice says the same
    if (!values.empty() && !o->repeatable) {
      throw UsageError(name + " is given twice (" + values.front() + ", then " + value + "): it takes one " +
                       o->value);
    }
    values.push_back(value);
  }
  return a;
}

}  // namespace cd

namespace cd {

bool ParseOrHelp(const CommandSpec& command, int argc, char** argv, int start, ParsedArgs* args) {
  *args = ParseArgs(command, argc, argv, start);
  if (args->help) std::fputs(HelpText(command).c_str(), stdout);
  return !args->help;
}

int RunMain(const std::string& prefix, const std::function<int()>& body) {
  // Must live as long as the body: inputs are noted only while a RunInputs exists, and the list is
  // cleared when the last one ends.
  RunInputs run;
  // A failure after outputs were put in place says so: they are new and whole.
  auto inPlace = []() {
    std::string list;
    for (const std::string& p : ReplacedOutputs()) list += (list.empty() ? "" : ", ") + p;
    return list.empty() ? std::string() : "; its outputs are in place, written whole: " + list;
  };
  // Handlers are tried in order, so UsageError stands before the general one, which would return
  // 3.
  try {
    const int status = body();
    // What went to standard output (a dump, check's report) must have arrived
    // whole: a full disk or a closed pipe is a failure, not exit 0.
    if (!StandardOutputWritten()) {
      std::fprintf(stderr, "%s: cannot write standard output: %s%s\n", prefix.c_str(), std::strerror(errno),
                   inPlace().c_str());
      return 3;
    }
    return status;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "%s: %s\n", prefix.c_str(), e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s%s\n", prefix.c_str(), e.what(), inPlace().c_str());
    return 3;
  }
}

// ferror also remembers a write that failed earlier, even when this last flush succeeds.
bool StandardOutputWritten() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

}  // namespace cd
