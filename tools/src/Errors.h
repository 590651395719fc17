// The data tool's errors. Tool code, not library code: it may throw.
#ifndef TOOLS_ERRORS_H_
#define TOOLS_ERRORS_H_

#include <stdexcept>
#include <string>

namespace cd {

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

}  // namespace cd

#endif  // TOOLS_ERRORS_H_
