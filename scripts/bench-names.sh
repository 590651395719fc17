#!/usr/bin/env bash
# A sorted list of 10,000 names as an app builds it: the kit (indexLetter
# and sortKey per name, or both in one pass, then the sort) against ICU4J
# (zh collation keys, AlphabeticIndex, the sort), side by side in one JVM
# (bench/java/NameListBench.java); and toPinyin, sortKey, indexLetter alone.
# A measurement, not a test.
#
#   bash scripts/bench-names.sh [SECONDS_PER_FIGURE]
#
# Needs Debian's libicu4j-java (bash scripts/setup.sh bench); builds in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/env.sh
icu=/usr/share/java/icu4j.jar
[ -f "$icu" ] || { echo "bench-names: $icu missing (bash scripts/setup.sh bench)" >&2; exit 1; }
build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target contactdata contactnative_kit_jar Glyphtone Dialmark >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-names.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/contactdata" bundle --sources data/src -o "$work/contactdata.bin" >/dev/null
javac -Xlint:all -Werror -encoding UTF-8 -cp "$build/contactkit.jar:$icu" -d "$work/classes" \
  bench/java/KitBench.java bench/java/NameListBench.java
java "${contact_jvm_utf8[@]}" -Djava.library.path="$build" -cp "$build/contactkit.jar:$icu:$work/classes" \
  NameListBench "$work/contactdata.bin" "${1:-2}"
