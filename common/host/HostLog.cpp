// Host stand-in for the Android log: one line per call on standard error,
// "<letter>/<tag>: <message>", written with a single write() so that lines
// from one process never interleave or wait in a buffer; or handed to the
// sink of HostLogSink.h.
#include <android/log.h>

#include "HostLogSink.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<HostLogSink> gSink{nullptr};

char PriorityLetter(int prio) {
  switch (prio) {
    case ANDROID_LOG_VERBOSE: return 'V';
    case ANDROID_LOG_DEBUG: return 'D';
    case ANDROID_LOG_INFO: return 'I';
    case ANDROID_LOG_WARN: return 'W';
    case ANDROID_LOG_ERROR: return 'E';
    case ANDROID_LOG_FATAL: return 'F';
    default: return '?';
  }
}

}  // namespace

void SetHostLogSink(HostLogSink sink) { gSink.store(sink); }

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
  char line[1024];
  if (tag == nullptr) tag = "";
  int head = std::snprintf(line, sizeof(line), "%c/%s: ", PriorityLetter(prio), tag);
  if (head < 0) return -1;
  size_t used = static_cast<size_t>(head) < sizeof(line) ? static_cast<size_t>(head) : sizeof(line) - 1;
  va_list args;
  va_start(args, fmt);
  // The analyzer loses va_start behind the fortified vsnprintf wrapper.
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
  int body = std::vsnprintf(line + used, sizeof(line) - used, fmt, args);
  va_end(args);
  if (body > 0) used += static_cast<size_t>(body);
  // Long messages are cut, as logcat cuts them; the line end always stays.
  if (used > sizeof(line) - 2) used = sizeof(line) - 2;
  line[used++] = '\n';
  if (HostLogSink sink = gSink.load()) {
    sink(line, used);
    return static_cast<int>(used);
  }
  size_t done = 0;
  while (done < used) {
    ssize_t n = write(STDERR_FILENO, line + done, used - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<int>(used);
}
