// A progress line for the tool's long steps.
#ifndef TOOLS_PROGRESS_H_
#define TOOLS_PROGRESS_H_

#include <cstdint>
#include <string>

namespace cd {

// "label: 42% (420/1000)" redrawn on standard error, only when standard error
// is a terminal; Finish() ends the line. Silent otherwise.
class Progress {
 public:
  Progress(std::string label, int64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Update(int64_t done);
  void Finish();

 private:
  std::string label_;
  int64_t total_;
  int lastPercent_ = -1;
  bool active_;
};

}  // namespace cd

#endif  // TOOLS_PROGRESS_H_
