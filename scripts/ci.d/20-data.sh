#!/usr/bin/env bash
# The README's main job on this machine, as a person runs it: builds the
# libraries and the tool, builds and checks the default data, and looks up
# the default queries through Java; each must give its real answer
# (scripts/main-job.answers). Then the same data in the short caller-ID text
# style, built, checked and looked up.
set -euo pipefail
. scripts/env.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash scripts/demo.sh | tee "$work/main.txt"
bash scripts/check-answers.sh "20-data: the main job" "$work/main.txt"

build=${BUILD_DIR:-build}
cmake --build "$build" --target contactdata-short-texts >/dev/null
short=$build/data/contactdata-short.bin
"$build/contactdata-short-texts" data/src -o "$build/data/src-short"
"$build/contactdata" bundle --sources "$build/data/src-short" -o "$short"
if ! "$build/contactdata" check --strict --quiet "$short" >"$build/data/check-short.log"; then
  cat "$build/data/check-short.log"
  echo "20-data: the short-form bundle breaks its format (see above)" >&2
  exit 1
fi
"$build/contactdata" lookup --bundle "$short" 13800138000 010 0755 | tee "$work/short.txt"
bash scripts/check-answers.sh "20-data: the short-form bundle" "$work/short.txt" <(printf '%s\n' \
  'seachMobileNumNative("13800138000", 138) = ["中国移动", "北京"]' \
  'seachPhoneNumNative("010") = "北京"' \
  'seachPhoneNumNative("0755") = "广东 深圳"')
