/*
 * Redraws a percentage line in place on a terminal: the constructor claims the one display slot,
 * Update writes only when the whole percent changes, and Finish ends the line and frees the slot.
 */
#include "Progress.h"

#include <unistd.h>

#include <cstdio>

namespace cd {

namespace {
int gProgressShown = 0;  // a progress line inside another stays silent
}  // namespace

Progress::Progress(std::string label, int64_t total)
    : label_(std::move(label)), total_(total > 0 ? total : 1),
      active_(gProgressShown == 0 && isatty(STDERR_FILENO) == 1) {
  if (active_) ++gProgressShown;
}

Progress::~Progress() { Finish(); }

void Progress::Update(int64_t done) {
  if (!active_) return;
  int percent = static_cast<int>(done * 100 / total_);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  std::fprintf(stderr, "\r%s: %3d%% (%lld/%lld)", label_.c_str(), percent, static_cast<long long>(done),
               static_cast<long long>(total_));
  std::fflush(stderr);
}

void Progress::Finish() {
  if (!active_) return;
  // lastPercent_ stays -1 until the first redraw, so a line that was never drawn gets no done
  // message.
  if (lastPercent_ >= 0) {
    std::fprintf(stderr, "\r%s: done%*s\n", label_.c_str(), 24, "");
    std::fflush(stderr);
  }
  --gProgressShown;
  active_ = false;
}

}  // namespace cd
