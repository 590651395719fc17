#!/usr/bin/env bash
# The kit's contact-list order (PinyinNames.sortKey) against ICU4J's zh
# collation over the name list of the Java tests' resources: the share of
# name pairs both put the same way, the surnames whose names do not stand
# together, and each class of remaining difference with examples. A
# measurement, not a test (the tests hold the ordering rules by cases).
#
#   bash scripts/compare-icu.sh [NAMES_FILE] [EXAMPLES_PER_CLASS]
#
# Needs Debian's libicu4j-java (bash scripts/setup.sh bench) and the build in
# build/ (libraries, contactkit.jar, the data tool).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/env.sh
names=${1:-java/test/resources/contact-names.txt}
icu=/usr/share/java/icu4j.jar
[ -f "$icu" ] || { echo "compare-icu: $icu missing (bash scripts/setup.sh bench)" >&2; exit 1; }
build=build
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --target contactdata contactnative_kit_jar Glyphtone Dialmark >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/compare-icu.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/contactdata" bundle --sources data/src -o "$work/contactdata.bin" >/dev/null
javac -Xlint:all -Werror -encoding UTF-8 -cp "$build/contactkit.jar:$icu" -d "$work/classes" java/compare/IcuCompare.java
java "${contact_jvm_utf8[@]}" -Djava.library.path="$build" -cp "$build/contactkit.jar:$icu:$work/classes" \
  IcuCompare "$work/contactdata.bin" "$names" "${2:-5}" 2>/dev/null
