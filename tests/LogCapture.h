#ifndef TESTS_LOGCAPTURE_H_
#define TESTS_LOGCAPTURE_H_

#include <string>

// Sends standard error, where the host log writes its lines, to a file of
// its own while the object lives; Take() answers what arrived since the
// previous Take().
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Take();

 private:
  int saved_ = -1;  // the original standard error
  int file_ = -1;
  long taken_ = 0;
};

#endif  // TESTS_LOGCAPTURE_H_
