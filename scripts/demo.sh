#!/usr/bin/env bash
# The main job: builds the two libraries, contactkit.jar and the data tool,
# builds the default data with the data tool into build/data (one bundle and
# its manifest), then runs the Java demo on the jar, as an app's classes,
# which registers the bundle's tables with
# libDialmark and libGlyphtone through a FileDescriptor, offset and length as
# an app does with an AssetFileDescriptor, and prints what each lookup
# returns.
#
#   bash scripts/demo.sh                        # 13800138000 010 中
#   bash scripts/demo.sh 13912345678 0755 重庆 U+4E2D
#
# Arguments: numbers (mobile: 7+ digits starting with 1; else an area code
# such as 010), Chinese text (every character's readings) and U+XXXX codes.
# Needs only what `scripts/setup.sh demo` installs. BUILD_DIR (default
# build) chooses the build folder, configured by the preset "default".
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/env.sh
build=${BUILD_DIR:-build}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
quietly() {  # quietly CMD...: its output only when it fails
  "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "demo: failed: $*" >&2; exit 1; }
}
echo "--- building the libraries, contactkit.jar and the data tool in $build/"
quietly cmake --preset default -B "$build"
# The default data (contactnative_default_data) is built from the committed sources by the data tool.
quietly cmake --build "$build" --target Dialmark Glyphtone contactnative_kit_jar contactdata contactnative_default_data
[ -f "$build/contactkit.jar" ] || { echo "demo: $build/contactkit.jar was not built (no jar tool?)" >&2; exit 1; }

# The default data, checked whole.
data="$build/data"
if ! "$build/contactdata" check --quiet "$data/contactdata.bin" >"$data/check.log"; then
  cat "$data/check.log"
  echo "demo: the default data breaks its format (see above)" >&2
  exit 1
fi
echo "--- default data: $data/contactdata.bin ($(wc -c <"$data/contactdata.bin") bytes," \
  "$(grep -c -v '^#' "$data/contactdata.manifest") tables) and its manifest"

# The demo program alone is compiled here; the kit comes from the jar.
classes="$build/demo-classes"
rm -rf "$classes"
mkdir -p "$classes"
quietly javac -encoding UTF-8 -cp "$build/contactkit.jar" -d "$classes" java/demo/com/corvane/contact/demo/DataDemo.java

[ $# -gt 0 ] || set -- 13800138000 010 中
echo "--- lookups through libDialmark and libGlyphtone, as Java receives them"
# The libraries' log lines (logcat's format on standard error) go to a file.
if ! java "${contact_jvm_utf8[@]}" -Djava.library.path="$build" -cp "$build/contactkit.jar:$classes" com.corvane.contact.demo.DataDemo \
    --bundle "$data/contactdata.bin" -- "$@" 2>"$data/demo.log"; then
  cat "$data/demo.log" >&2
  exit 1
fi
echo "--- (library log: $data/demo.log; the same through the tool: $build/contactdata lookup|pinyin ...)"
