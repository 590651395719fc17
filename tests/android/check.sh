#!/usr/bin/env bash
# The kit as an Android app's build takes it, checked on the host:
# - API level 23: java/src compiled with API 23's android.jar as the boot
#   class path, so that a class or method the platform lacks there (Map.merge
#   came in 24) fails. The jar has no java.lang.invoke, which javac names in
#   every lambda; D8 desugars lambdas away, so a stub of those few classes
#   (stubs/) stands in at compile time. Two canaries show that the check can
#   fail and that lambdas pass.
#
#   bash tests/android/check.sh BUILD_DIR WORKDIR
#
# BUILD_DIR holds contactkit.jar, the two .so files and data/contactdata.bin
# with its manifest. Environment: ANDROID_JAR (default: where Debian's
# libandroid-23-java puts it), JAVAC and JAVA
# (default: on PATH; jar beside that javac).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd) root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd) work=$2
. "$root/tools/tests/testlib.sh"
android_jar=${ANDROID_JAR:-/usr/lib/android-sdk/platforms/android-23/android.jar}
javac=${JAVAC:-javac} java=${JAVA:-java}
jartool=$(dirname "$(readlink -f "$(command -v "$javac")")")/jar
[ -f "$android_jar" ] || { echo "android check: no $android_jar (bash scripts/setup.sh test)" >&2; exit 1; }
jar=$build/contactkit.jar bundle=$build/data/contactdata.bin
for f in "$jar" "$bundle" "${bundle%.*}.manifest" "$build/libDialmark.so" "$build/libGlyphtone.so"; do
  [ -f "$f" ] || { echo "android check: $f missing (build $build first)" >&2; exit 1; }
done
fresh_work
work=$(cd "$work" && pwd)  # ProGuard takes paths in its configuration as relative to that file

# javac for API 23: --release cannot be given with a boot class path; the
# release-8 warning is the only one let through.
javac23=("$javac" -source 8 -target 8 -bootclasspath "$android_jar:$work/stubs" -Xlint:all,-options -Werror -encoding UTF-8)
mkdir -p "$work/stubs"
expect_status 0 "the java.lang.invoke stub compiles against API 23" \
  "$javac" -source 8 -target 8 -bootclasspath "$android_jar" -Xlint:all,-options -Werror -d "$work/stubs" "$here"/stubs/java/lang/invoke/*.java

mkdir -p "$work/canary/ok" "$work/canary/new"
cat >"$work/canary/ok/Lambdas.java" <<'JAVA'
import java.util.Comparator;
class Lambdas {
    static final Comparator<String> BY_LENGTH = (a, b) -> Integer.compare(a.length(), b.length());
    static final Runnable REF = System.out::println;
}
JAVA
cat >"$work/canary/new/Merge.java" <<'JAVA'
import java.util.Map;
class Merge {
    static void count(Map<String, Integer> m) { m.merge("a", 1, Integer::sum); }
}
JAVA
expect_status 0 "a canary with lambdas and method references compiles" \
  "${javac23[@]}" -d "$work/canary/ok" "$work/canary/ok/Lambdas.java"
if "${javac23[@]}" -d "$work/canary/new" "$work/canary/new/Merge.java" >"$work/canary/new.log" 2>&1; then
  fail "a canary calling Map.merge (API 24) compiled: the boot class path is not API 23's"
elif grep -q 'cannot find symbol' "$work/canary/new.log"; then pass "a canary calling Map.merge (API 24) is refused"
else fail "the Map.merge canary failed otherwise"; sed 's/^/  | /' "$work/canary/new.log" | head -20; fi

mapfile -t sources < <(find "$root/java/src" -name '*.java' | sort)
mkdir -p "$work/api23"
if "${javac23[@]}" -d "$work/api23" "${sources[@]}" >"$work/api23.log" 2>&1; then
  pass "java/src (${#sources[@]} files) compiles against API 23"
else
  fail "java/src uses what API 23 lacks:"
  sed 's/^/  | /' "$work/api23.log"
fi

finish
