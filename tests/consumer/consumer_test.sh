#!/usr/bin/env bash
# The build as an app consumes it: `cmake --install` of this build into a
# fresh prefix (its layout); the app project beside this script built once
# through find_package on that install tree and once through
# add_subdirectory of the source tree (then only the two libraries and what
# they need are built, and no test is registered); and a plain Java program
# run on the install tree alone, in a bare environment.
# usage: consumer_test.sh CMAKE GENERATOR CXX BUILD_DIR SOURCE_DIR JAVAC JAVA WORKDIR
set -euo pipefail
cmake=$1 generator=$2 cxx=$3 build=$4 src=$5 javac=$6 java=$7 work=$8
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/tests/testlib.sh"
fresh_work
export CMAKE_BUILD_PARALLEL_LEVEL=2

prefix=$work/prefix
expect_status 0 "cmake --install" "$cmake" --install "$build" --prefix "$prefix"
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/installed.txt"
libdir=$(sed -n 's|/libDialmark\.so$||p' "$work/installed.txt")
for f in "$libdir/libDialmark.so" "$libdir/libGlyphtone.so" "$libdir/cmake/ContactNative/ContactNativeConfig.cmake" \
    "$libdir/cmake/ContactNative/ContactNativeConfigVersion.cmake" "$libdir/cmake/ContactNative/ContactNativeTargets.cmake" \
    share/java/contactkit.jar share/contactdata/contactdata.bin share/contactdata/contactdata.manifest; do
  if grep -qxF "$f" "$work/installed.txt"; then pass "installed $f"; else fail "not installed: $f"; fi
done
if grep -v -E '^lib[^/]*/(libDialmark\.so|libGlyphtone\.so|cmake/ContactNative/ContactNative[A-Za-z-]*\.cmake)$|^share/(java/contactkit\.jar|contactdata/contactdata\.(bin|manifest))$' \
    "$work/installed.txt" >"$work/extra.txt"; then
  fail "installed besides"; sed 's/^/  | /' "$work/extra.txt"
else pass "nothing else installed"; fi

# app_build NAME CMAKE-ARGS...: configures and builds the app, runs its probe.
app_build() {
  local name=$1
  shift
  expect_status 0 "$name: configure" "$cmake" -S "$here" -B "$work/$name" -G "$generator" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release "$@"
  expect_status 0 "$name: build" "$cmake" --build "$work/$name"
  expect_status 0 "$name: the probe runs" env -i "$work/$name/consumer_probe"
  expect_grep "$name: both libraries linked" "Dialmark linked, Glyphtone linked" "$work/last.out"
}
app_build installed "-DCMAKE_PREFIX_PATH=$prefix"
expect_status 0 "installed: the probe runs on the installed libraries" \
  bash -c 'ldd "$1" | grep -F "$2/libDialmark.so" && ldd "$1" | grep -F "$2/libGlyphtone.so"' _ \
  "$work/installed/consumer_probe" "$prefix/$libdir"

app_build subdirectory "-DCONTACT_SOURCE_DIR=$src"
# Object files by target: the probe's and those of the libraries and their static parts only.
(cd "$work/subdirectory" && find . -name '*.o' | sed -E 's|.*CMakeFiles/([^/]+)\.dir/.*|\1|' | sort -u) >"$work/objects.txt"
if grep -v -x -E 'consumer_probe|Dialmark|Glyphtone|contactnative_(common|jni|hostlog|dialmark_core|glyphtone_core)' \
    "$work/objects.txt" >"$work/extra.txt"; then
  fail "subdirectory: targets built besides the libraries"; sed 's/^/  | /' "$work/extra.txt"
else pass "subdirectory: only the libraries and their parts built ($(tr '\n' ' ' <"$work/objects.txt"))"; fi
(cd "$work/subdirectory" && ctest -N) >"$work/ctest.txt" 2>&1 || true
expect_grep "subdirectory: no test registered" "Total Tests: 0" "$work/ctest.txt"

# A plain Java program with the install tree alone.
mkdir -p "$work/java"
expect_status 0 "javac on the installed jar" "$javac" --release 8 -Xlint:all,-options -Werror -encoding UTF-8 \
  -cp "$prefix/share/java/contactkit.jar" -d "$work/java" "$here/App.java"
expect_status 0 "java on the install tree" env -i "$java" -Xcheck:jni "-Djava.library.path=$prefix/$libdir" \
  -cp "$prefix/share/java/contactkit.jar:$work/java" App \
  "$prefix/share/contactdata/contactdata.bin" "$prefix/share/contactdata/contactdata.manifest"
expect_grep "its answers" 'MOBILE 13800138000 operator=\u4e2d\u56fd\u79fb\u52a8 place=\u5317\u4eac\u5e02|zeng1 xiao3 ming2|M|2' \
  "$work/last.out"
if grep -E -q 'WARNING in native method|FATAL ERROR in native method|WARNING: JNI ' "$work/last.out" "$work/last.err"; then
  fail "CheckJNI reported problems"; else pass "CheckJNI silent"; fi
finish
