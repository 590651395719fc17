// The command lines of the tool and its importers: one parser, driven by a
// table of the options a command takes, and the help built from that table.
//
// An option is --name VALUE, --name=VALUE, -o VALUE or a flag. "--" ends the
// options; "-" alone and a word starting with "-" and a digit (-5) are
// operands. --help or -h anywhere before "--" asks for the help. An option
// that takes one value may be given once: a second one is refused, never
// silently dropped.
#ifndef TOOLS_OPTIONS_H_
#define TOOLS_OPTIONS_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Errors.h"

namespace cd {

// Wrong usage: exit status 2.
class UsageError : public ToolError {
 public:
  explicit UsageError(const std::string& m) : ToolError(m) {}
};

struct OptionSpec {
  std::vector<std::string> names;  // the first is the one reported: {"-o", "--output"}
  std::string value;               // what it takes ("OUT"); empty for a flag
  std::string help;                // for the option list
  bool repeatable = false;         // a value option that may be given more than once
};

struct CommandSpec {
  std::string name;                // "contactdata build"
  std::vector<std::string> forms;  // what follows the name on each usage line
  std::string about;               // paragraphs, each line ending in LF
  std::vector<OptionSpec> options;
};

// Usage lines, the text, then one line per option, its help wrapped:
//   -o, --output OUT       the table written
std::string HelpText(const CommandSpec& command);

// A paragraph wrapped at `width` columns, each line ending in LF.
std::string Wrap(const std::string& text, size_t width = 74);

class ParsedArgs {
 public:
  std::vector<std::string> operands;
  bool help = false;

  // Each of these takes any of an option's names.
  bool Has(const std::string& name) const;
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  std::vector<std::string> All(const std::string& name) const;

 private:
  friend ParsedArgs ParseArgs(const CommandSpec&, int, char**, int);
  const std::string& Canonical(const std::string& name) const;
  std::map<std::string, std::string> canonical_;               // every name -> the option's first name
  std::map<std::string, std::vector<std::string>> values_;     // by first name; a flag: one empty value
};

// Parses argv[start..argc) against the command's options. Throws UsageError.
ParsedArgs ParseArgs(const CommandSpec& command, int argc, char** argv, int start);

// The parsed options, or false when --help asked for the help (printed).
bool ParseOrHelp(const CommandSpec& command, int argc, char** argv, int start, ParsedArgs* args);

// Runs a main's body as one run (RunInputs: no output replaces an input): a
// UsageError gives exit status 2, any other exception 3, each printed as
// "PREFIX: message"; so does standard output that could not be written. A
// failure after the run put outputs in place says which are (ReplacedOutputs).
int RunMain(const std::string& prefix, const std::function<int()>& body);

// Standard output flushed without an error so far (a full disk, a closed pipe).
bool StandardOutputWritten();

}  // namespace cd

#endif  // TOOLS_OPTIONS_H_
