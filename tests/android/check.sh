#!/usr/bin/env bash
# The kit as an Android app's build takes it, checked on the host:
# - API level 23: java/src compiled with API 23's android.jar as the boot
#   class path, so that a class or method the platform lacks there (Map.merge
#   came in 24) fails. The jar has no java.lang.invoke, which javac names in
#   every lambda; D8 desugars lambdas away, so a stub of those few classes
#   (stubs/) stands in at compile time. Two canaries show that the check can
#   fail and that lambdas pass.
# - the shrinker: ShrinkApp.java on contactkit.jar, shrunk, optimized and
#   obfuscated by ProGuard with Android's default rules, the jar's own rules
#   (META-INF/proguard/contactkit.pro, taken from the jar as R8 takes them)
#   and the app's (app.pro), API 23's android.jar with the stub as its
#   library; again with the jar's rules alone and every optimization. The
#   shrunk app must give the unshrunk one's answers line for line, CheckJNI
#   silent.
#
#   bash tests/android/check.sh BUILD_DIR WORKDIR
#
# BUILD_DIR holds contactkit.jar, the two .so files and data/contactdata.bin
# with its manifest. Environment: ANDROID_JAR (default: where Debian's
# libandroid-23-java puts it), PROGUARD (default proguard), JAVAC and JAVA
# (default: on PATH; jar beside that javac).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd) root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd) work=$2
. "$root/tools/tests/testlib.sh"
android_jar=${ANDROID_JAR:-/usr/lib/android-sdk/platforms/android-23/android.jar}
proguard=${PROGUARD:-proguard}
javac=${JAVAC:-javac} java=${JAVA:-java}
jartool=$(dirname "$(readlink -f "$(command -v "$javac")")")/jar
[ -f "$android_jar" ] || { echo "android check: no $android_jar (bash scripts/setup.sh test)" >&2; exit 1; }
command -v "$proguard" >/dev/null || { echo "android check: $proguard missing (bash scripts/setup.sh test)" >&2; exit 1; }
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

# The kit's sources as the build compiles them: java/src and what the build generates (the mobile ranges).
mapfile -t sources < <(find "$root/java/src" "$build/java/generated" -name '*.java' | sort)
mkdir -p "$work/api23"
if "${javac23[@]}" -d "$work/api23" "${sources[@]}" >"$work/api23.log" 2>&1; then
  pass "java/src (${#sources[@]} files) compiles against API 23"
else
  fail "java/src uses what API 23 lacks:"
  sed 's/^/  | /' "$work/api23.log"
fi

# The jar's own rules, where R8 and the Android Gradle plugin look for them.
mkdir -p "$work/x"
(cd "$work/x" && "$jartool" --extract --file "$jar" META-INF/proguard/contactkit.pro) || true
rules=$work/x/META-INF/proguard/contactkit.pro
expect_same "the jar carries META-INF/proguard/contactkit.pro" "$root/java/resources/META-INF/proguard/contactkit.pro" "$rules"

mkdir -p "$work/app"
expect_status 0 "the app compiles against the jar and API 23" \
  "${javac23[@]}" -cp "$jar" -d "$work/app" "$here/ShrinkApp.java"
run() {  # run CLASSPATH OUT: the app on the default bundle, standard error to OUT.err
  "$java" -Xcheck:jni --enable-native-access=ALL-UNNAMED "${contact_jvm_utf8[@]}" "-Djava.library.path=$build" \
    -cp "$1" ShrinkApp "$bundle" "${bundle%.*}.manifest" >"$2" 2>"$2.err"
}
if run "$jar:$work/app" "$work/plain.out"; then pass "the unshrunk app runs"; else
  fail "the unshrunk app failed"; sed 's/^/  | /' "$work/plain.out.err" | head -20; fi
if grep -q ' => threw ' "$work/plain.out"; then
  fail "the unshrunk app's answers hold exceptions"; grep ' => threw ' "$work/plain.out" | head -5 | sed 's/^/  | /'
fi

# shrink NAME WHAT RULES...: the app and the jar through ProGuard with the
# given rules (besides the jar's and the app's), then run; every step is one
# result. A warning (a reference the library lacks) fails the run by itself.
shrink() {
  local name=$1 what=$2 r
  shift 2
  {
    echo "-injars $work/app"
    echo "-injars $jar"
    echo "-outjars $work/$name.jar"
    echo "-libraryjars $android_jar"
    echo "-libraryjars $work/stubs"
    for r in "$@" "$rules" "$here/app.pro"; do echo "-include $r"; done
    echo "-printmapping $work/$name.map"
  } >"$work/$name.pro"
  if "$proguard" "@$work/$name.pro" >"$work/$name.log" 2>&1 && ! grep -q '^Warning' "$work/$name.log"; then
    pass "$what: ProGuard shrinks the app without a warning"
  else
    fail "$what: ProGuard failed or warned"
    grep -E -i '^(warning|error)|exception' "$work/$name.log" | head -20 | sed 's/^/  | /'
    return
  fi
  # Shrunk for real: the kit's other classes renamed into the unnamed
  # package, the two native classes where the libraries look for them.
  "$jartool" --list --file "$work/$name.jar" | sort >"$work/$name.entries"
  if grep -qx 'com/corvane/contact/util/phonenuminfo/Dialmark.class' "$work/$name.entries" &&
     grep -qx 'com/corvane/contact/util/pinyinlib/Glyphtone.class' "$work/$name.entries" &&
     ! grep -q 'NumberLocator\|PinyinNames\|ContactData' "$work/$name.entries"; then
    pass "$what: the kit obfuscated and repackaged, the native classes kept by name"
  else fail "$what: the shrunk jar's classes are not as expected"; sed 's/^/  | /' "$work/$name.entries" | head -30; fi
  if run "$work/$name.jar" "$work/$name.out"; then
    expect_same "$what: the shrunk app answers as the unshrunk one ($(wc -l <"$work/plain.out") lines)" \
      "$work/plain.out" "$work/$name.out"
  else
    fail "$what: the shrunk app failed"; sed 's/^/  | /' "$work/$name.out.err" | head -20
  fi
}
# As an app's release build shrinks it; then with the jar's rules alone and
# every optimization, so that Android's own keep rule for native methods
# cannot stand in for the jar's.
shrink android "Android's default rules" "$here/proguard-android-optimize.txt"
printf '%s\n' '-optimizationpasses 5' '-allowaccessmodification' >"$work/optimize-all.pro"
shrink alone "the jar's rules alone" "$work/optimize-all.pro"
if grep -E -q 'WARNING in native method|FATAL ERROR in native method|WARNING: JNI ' "$work"/*.out "$work"/*.out.err; then
  fail "CheckJNI reported problems"; else pass "CheckJNI silent"; fi
finish
