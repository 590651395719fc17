#!/usr/bin/env bash
# The kit held to an Android app's build (tests/android/check.sh): java/src
# compiled against API 23's android.jar, and a small app on the jar shrunk
# by ProGuard with Android's default rules and the jar's own, answering as
# the unshrunk app. Takes stage 10-unit's build (makes it when missing).
set -euo pipefail
. scripts/env.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DCONTACT_WERROR=ON >/dev/null
cmake --build "$build" --target contactnative_kit_jar Dialmark Glyphtone contactnative_default_data
bash tests/android/check.sh "$build" "$build/android-check"

