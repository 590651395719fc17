#!/usr/bin/env bash
# The build as an app consumes it: `cmake --install` of this build into a
# fresh prefix (its layout); the app project beside this script built once
# through find_package on that install tree and once through
# add_subdirectory of the source tree (then only the two libraries and what
# they need are built, and no test is registered); the installed data tool
# and the jars an IDE attaches; and a plain Java program run on the install
# tree alone, in a bare environment.
# usage: consumer_test.sh CMAKE GENERATOR CXX BUILD_DIR SOURCE_DIR JAVAC JAVA JAR WORKDIR
set -euo pipefail
cmake=$1 generator=$2 cxx=$3 build=$4 src=$5 javac=$6 java=$7 jartool=$8 work=$9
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
    bin/contactdata share/java/contactkit.jar share/java/contactkit-javadoc.jar share/java/contactkit-sources.jar \
    share/contactdata/contactdata.bin share/contactdata/contactdata.manifest; do
  if grep -qxF "$f" "$work/installed.txt"; then pass "installed $f"; else fail "not installed: $f"; fi
done
if grep -v -E '^lib[^/]*/(libDialmark\.so|libGlyphtone\.so|cmake/ContactNative/ContactNative[A-Za-z-]*\.cmake)$|^bin/contactdata$|^share/(java/contactkit(-javadoc|-sources)?\.jar|contactdata/contactdata\.(bin|manifest))$' \
    "$work/installed.txt" >"$work/extra.txt"; then
  fail "installed besides"; sed 's/^/  | /' "$work/extra.txt"
else pass "nothing else installed"; fi

# The data tool runs from the install tree alone.
expect_status 0 "the installed tool runs" env -i "$prefix/bin/contactdata" --help
expect_grep "the installed tool's usage" "usage: contactdata SUBCOMMAND" "$work/last.out"

# The jars an IDE attaches: the Javadoc with its start page and a page for
# every public class of the API, the sources with a .java file for every
# class of the kit's jar and nothing else.
jar_entries() {  # jar_entries JAR OUT: its file entries, one a line
  "$jartool" --list --file "$1" | grep -v '/$' | sort >"$2"
}
jar_entries "$prefix/share/java/contactkit.jar" "$work/kit.txt"
jar_entries "$prefix/share/java/contactkit-javadoc.jar" "$work/javadoc.txt"
jar_entries "$prefix/share/java/contactkit-sources.jar" "$work/sources.txt"
expect_status 0 "javadoc: index.html at the top" grep -qx index.html "$work/javadoc.txt"
missing=
for cls in ContactData NumberLocator Location PinyinNames SearchKey Dialmark Glyphtone; do
  grep -q "^com/.*/$cls\.html$" "$work/javadoc.txt" || missing="$missing $cls"
done
if [ -z "$missing" ]; then pass "javadoc: a page for each public class"; else fail "javadoc: no page for:$missing"; fi
sed -n 's/^\(com\/[^$]*\)\.class$/\1.java/p' "$work/kit.txt" >"$work/kit-sources.txt"
[ -s "$work/kit-sources.txt" ] || fail "no classes in contactkit.jar"
if comm -23 "$work/kit-sources.txt" "$work/sources.txt" >"$work/missing.txt" && [ -s "$work/missing.txt" ]; then
  fail "sources: missing"; sed 's/^/  | /' "$work/missing.txt"
else pass "sources: a .java file for each class of the kit ($(wc -l <"$work/kit-sources.txt"))"; fi
if grep -v -E '^(META-INF/MANIFEST\.MF|com/.+\.java)$' "$work/sources.txt" >"$work/extra.txt"; then
  fail "sources: entries that are not sources"; sed 's/^/  | /' "$work/extra.txt"
else pass "sources: nothing but .java files"; fi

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
