#!/usr/bin/env bash
# The kit held to an Android app's build (tests/android/check.sh): java/src
# compiled against API 23's android.jar, and a small app on the jar shrunk
# by ProGuard with Android's default rules and the jar's own, answering as
# the unshrunk app. Then the jar and its Java tests again with the newest JDK
# on the machine (JDK_NEWEST, default Temurin 25), still Java 8 class files.
# Takes stage 10-unit's build (makes it when missing); a minute or two.
set -euo pipefail
. scripts/env.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DCONTACT_WERROR=ON >/dev/null
cmake --build "$build" --target contactnative_kit_jar Dialmark Glyphtone contactnative_default_data
# Both parts run, so that a failure of one does not hide the other's.
status=0
bash tests/android/check.sh "$build" "$build/android-check" || status=1

newest=${JDK_NEWEST:-/usr/lib/jvm/temurin-25-jdk-amd64}
if [ ! -x "$newest/bin/javac" ]; then
  # No Debian 12 package brings a newer JDK, so a machine without one cannot get it here.
  echo "15-android: no newer JDK at $newest (JDK_NEWEST): the kit was built and tested with $(javac -version 2>&1) only"
  exit $status
fi
echo "15-android: the kit and its Java tests with $("$newest/bin/javac" -version 2>&1)"
out=$build-newest-jdk
JAVA_HOME=$newest cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DCONTACT_WERROR=ON \
  -DCONTACT_JAVAC="$newest/bin/javac" -DCONTACT_JAVA="$newest/bin/java" >/dev/null
# Only what the Java tests need: the libraries, the tool and its bundles.
cmake --build "$out" --target contactnative_kit_jar contactnative_kit_tests
ctest --test-dir "$out" -L java --output-on-failure --no-tests=error -j4 || status=1
exit $status
