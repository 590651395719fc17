#!/usr/bin/env bash
# Everything built with clang, AddressSanitizer + UndefinedBehaviorSanitizer
# (LeakSanitizer with them), no recovery. The native tests (unit tests, seed
# and regression replays, the JVM soak) run with leak checking; then the Java
# end-to-end tests run against the sanitized libraries, in a JVM that
# preloads the sanitizer runtime. About 1 to 2 minutes on two cores.
set -euo pipefail
. scripts/env.sh
out=build-asan
# UBSan's checks are those of -fsanitize=undefined but vptr: that one needs
# RTTI, which the libraries are built without; left on, it only makes the
# programs that link third-party C++ libraries need their typeinfos.
ubsan=alignment,bool,builtin,bounds,enum,float-cast-overflow,function,integer-divide-by-zero
ubsan=$ubsan,nonnull-attribute,null,object-size,pointer-overflow,return,returns-nonnull-attribute
ubsan=$ubsan,shift,signed-integer-overflow,unreachable,vla-bound
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DCONTACT_SANITIZE="address,$ubsan" -DCONTACT_WERROR=ON >/dev/null
cmake --build "$out"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Tests that start a JVM carry "java" in their name; the rest run here.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
  ctest --test-dir "$out" -E java --no-tests=error --output-on-failure -j"$(nproc)"

# The JVM tests: the shared sanitizer runtime that every program here links
# is preloaded, so that a java launcher (which lacks it) can load the
# sanitized libraries. The JVM keeps its own SIGSEGV handling
# (handle_segv=0), and its memory, which it never frees before exit, is not
# reported as leaked; the soak above bounds what the libraries would leak.
runtime=$(clang -print-file-name=libclang_rt.asan-x86_64.so)
LD_PRELOAD=$runtime JAVA_TEST_PRELOAD=$runtime \
  ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:abort_on_error=1 \
  ctest --test-dir "$out" -R java --no-tests=error --output-on-failure
