#ifndef COMMON_HOST_HOSTLOGSINK_H_
#define COMMON_HOST_HOSTLOGSINK_H_

#include <cstddef>

// Host builds only (HostLog.cpp, the stand-in for the Android log): where its
// lines go. By default each line is written to standard error; a program
// that hosts the libraries' code (the data tool) may take the lines instead.
// A sink receives one whole line, "<letter>/<tag>: <message>\n".
// Threads: set it before the libraries' code runs, or while none runs; the
// sink itself may be called from any thread that logs.
using HostLogSink = void (*)(const char* line, size_t size);

// The sink every line goes to from now on; null: standard error again.
void SetHostLogSink(HostLogSink sink);

#endif  // COMMON_HOST_HOSTLOGSINK_H_
