#!/usr/bin/env bash
# Runs JUnit 5 tests of the JNI libraries in one JVM with CheckJNI on.
#
#   java/run-tests.sh <libdir> <classes dir> <test class or package>...
#
# <libdir> holds libDialmark.so and libGlyphtone.so; <classes dir> (or a
# colon-separated class path) holds the compiled Java classes and tests. Each
# further argument selects a test class (last name part starts in upper case)
# or a package, or, as -Dname=value, sets a system property of the JVM.
#
# The JVM's standard error goes to a file whose path the tests get as the
# system property native.log: the host log writes one line per call there,
# and the tests read the new bytes after each call. Its standard output is
# captured and scanned: any CheckJNI warning fails the run even when every
# test passed (HotSpot prints them on standard output).
#
# Environment:
#   JAVA_TEST_PRELOAD  put into LD_PRELOAD for the JVM only (a sanitizer
#                      runtime for libraries built with one, say)
#   JAVA_TEST_OPTS     extra JVM options, split at white space
#   JAVA               the java launcher (default: java on PATH)
#   JUNIT_CONSOLE_JAR  the JUnit console launcher (default: Debian's junit5)
#
# Libraries built with -DCONTACT_SANITIZE=address,undefined run with, e.g.,
#   JAVA_TEST_PRELOAD=$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)
#   ASAN_OPTIONS=handle_segv=0:detect_leaks=0
# (the JVM handles SIGSEGV itself, and its own allocations would swamp a leak
# report). A sanitizer report aborts the JVM; its text lands in the log file,
# whose tail is shown on failure.
set -uo pipefail
. "$(dirname "$0")/../scripts/env.sh"

if [ $# -lt 3 ]; then
  echo "usage: $0 <libdir> <classes dir> <test class or package>..." >&2
  exit 2
fi
libdir=$1
classes=$2
shift 2

java=${JAVA:-java}
junit=${JUNIT_CONSOLE_JAR:-/usr/share/java/junit-platform-console-standalone.jar}
if [ ! -f "$junit" ]; then
  echo "run-tests: JUnit console launcher not found at $junit" >&2
  exit 2
fi

selectors=()
props=()
for s in "$@"; do
  last=${s##*.}
  case $s in -D*) props+=("$s"); continue ;; esac
  case $last in
    [A-Z]*) selectors+=(--select-class "$s") ;;
    *) selectors+=(--select-package "$s") ;;
  esac
done

extra=()
if [ -n "${JAVA_TEST_OPTS:-}" ]; then read -r -a extra <<<"$JAVA_TEST_OPTS"; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/java-tests.XXXXXX")
trap 'rm -rf "$work"' EXIT
out=$work/stdout.txt
err=$work/stderr.txt
: >"$err"

preload=${LD_PRELOAD:-}
if [ -n "${JAVA_TEST_PRELOAD:-}" ]; then preload=$JAVA_TEST_PRELOAD${preload:+:$preload}; fi

launcher=("$java")
if [ -n "$preload" ]; then launcher=(env "LD_PRELOAD=$preload" "$java"); fi

# JDK 24 and later warn at System.loadLibrary unless native access is granted
# (JDK 17 takes the option silently); the warning would be a failure here.
"${launcher[@]}" -Xcheck:jni --enable-native-access=ALL-UNNAMED "${contact_jvm_utf8[@]}" "-Djava.library.path=$libdir" "-Dnative.log=$err" "${props[@]}" "${extra[@]}" \
  -cp "$classes:$junit" org.junit.platform.console.ConsoleLauncher \
  --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests \
  "${selectors[@]}" >"$out" 2>>"$err"
rc=$?
cat "$out"

# HotSpot's CheckJNI lines: "WARNING in native method: ...", "FATAL ERROR in
# native method: ...", "WARNING: JNI local refs: ...". Standard error is
# scanned too, for runs that send VM output there.
pattern='WARNING in native method|FATAL ERROR in native method|WARNING: JNI '
if grep -E -q "$pattern" "$out" "$err"; then
  echo "run-tests: CheckJNI reported problems:" >&2
  grep -E -h -A3 "$pattern" "$out" "$err" >&2
  [ $rc -ne 0 ] || rc=1
fi
if [ $rc -ne 0 ]; then
  echo "run-tests: failed (exit $rc); last lines of the JVM's standard error:" >&2
  tail -n 40 "$err" >&2
fi
exit $rc
