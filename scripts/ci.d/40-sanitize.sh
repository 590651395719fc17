#!/usr/bin/env bash
# Everything built with clang, AddressSanitizer + UndefinedBehaviorSanitizer
# (LeakSanitizer with them), no recovery. The native tests (unit tests, seed
# and regression replays, the JVM soak) run with leak checking; then the Java
# end-to-end tests run against the sanitized libraries, in a JVM that
# preloads the sanitizer runtime. About 1 to 2 minutes on two cores.
# The preset "asan" (CMakePresets.json, build tree build-asan) holds the
# flags. Its UBSan checks are those of -fsanitize=undefined but vptr: that
# one needs RTTI, which the libraries are built without; left on, it only
# makes the programs that link third-party C++ libraries need their
# typeinfos.
set -euo pipefail
. scripts/env.sh
cmake --preset asan >/dev/null
cmake --build --preset asan

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Tests that start a JVM carry "java" in their name; the rest run here.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
  ctest --preset asan -E java -j"$(nproc)"

# The JVM tests: the shared sanitizer runtime that every program here links
# is preloaded, so that a java launcher (which lacks it) can load the
# sanitized libraries. The JVM keeps its own SIGSEGV handling
# (handle_segv=0), and its memory, which it never frees before exit, is not
# reported as leaked; the soak above bounds what the libraries would leak.
runtime=$(clang -print-file-name=libclang_rt.asan-x86_64.so)
LD_PRELOAD=$runtime JAVA_TEST_PRELOAD=$runtime \
  ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:abort_on_error=1 \
  ctest --preset asan -R java
