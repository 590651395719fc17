#!/usr/bin/env bash
# contactkit.jar as an app gets it: the kit's classes and resources and
# nothing else (no tests, no demo), Java 8 class files, and enough on its own
# beside the two .so files: a program with only the jar on its class path, in
# a JVM started without any environment, registers the bundle and gets the
# kit's answers, CheckJNI silent.
# usage: jar_test.sh JAR JAR_TOOL JAVAC JAVA LIBDIR BUNDLE WORKDIR
set -euo pipefail
jar=$1 jartool=$2 javac=$3 java=$4 libdir=$5 bundle=$6 work=$7
. "$(dirname "$0")/../tools/tests/testlib.sh"
fresh_work

mkdir -p "$work/x"
(cd "$work/x" && "$jartool" --extract --file "$jar")
find "$work/x" -type f | sed "s|^$work/x/||" | sort >"$work/entries.txt"
if grep -v -E '^(META-INF/MANIFEST\.MF|META-INF/proguard/contactkit\.pro|com/corvane/contact/util/.+\.class|com/corvane/contact/util/phonenuminfo/regions\.tsv)$' \
    "$work/entries.txt" >"$work/extra.txt"; then
  fail "entries that are not the kit's"; sed 's/^/  | /' "$work/extra.txt"
else pass "only the kit's classes and resources"; fi
missing=
for cls in ContactData phonenuminfo/Dialmark phonenuminfo/NumberLocator phonenuminfo/Location \
    pinyinlib/Glyphtone pinyinlib/PinyinNames pinyinlib/SearchKey; do
  case $cls in *.*) entry=com/corvane/contact/util/$cls ;; *) entry=com/corvane/contact/util/$cls.class ;; esac
  grep -qxF "$entry" "$work/entries.txt" || missing="$missing $entry"
done
if [ -z "$missing" ]; then pass "the public classes"; else fail "missing:$missing"; fi
# Bytes 6 and 7 of a class file: its major version, 52 for Java 8.
newer=$(find "$work/x" -name '*.class' -exec sh -c 'od -An -j6 -N2 -tu1 "$1" | tr -s " " | grep -qx " 0 52" || echo "$1"' _ {} \;)
if [ -z "$newer" ]; then pass "Java 8 class files"; else fail "class files newer than Java 8: $newer"; fi

mkdir -p "$work/app"
# The consumer test's program (tests/consumer/App.java).
"$javac" --release 8 -Xlint:all,-options -Werror -encoding UTF-8 -cp "$jar" -d "$work/app" \
  "$(dirname "$0")/../tests/consumer/App.java"
manifest=${bundle%.*}.manifest
# Only a sanitizer's runtime and options get through (libraries built with one).
keep=()
if [ -n "${JAVA_TEST_PRELOAD:-}" ]; then keep+=("LD_PRELOAD=$JAVA_TEST_PRELOAD"); fi
for v in ASAN_OPTIONS UBSAN_OPTIONS; do if [ -n "${!v:-}" ]; then keep+=("$v=${!v}"); fi; done
if (cd "$work/app" && env -i "${keep[@]}" "$java" -Xcheck:jni "-Djava.library.path=$libdir" -cp "$jar:." App "$bundle" "$manifest") \
    >"$work/app.out" 2>"$work/app.err"; then pass "a program with the jar alone runs"; else
  fail "a program with the jar alone failed"; sed 's/^/  | /' "$work/app.out" "$work/app.err" | head -20; fi
expect_grep "its answers" 'MOBILE 13800138000 operator=\u4e2d\u56fd\u79fb\u52a8 place=\u5317\u4eac\u5e02|zeng1 xiao3 ming2|M|2' "$work/app.out"
if grep -E -q 'WARNING in native method|FATAL ERROR in native method|WARNING: JNI ' "$work/app.out" "$work/app.err"; then
  fail "CheckJNI reported problems"; else pass "CheckJNI silent"; fi
finish
