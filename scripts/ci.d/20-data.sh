#!/usr/bin/env bash
# The README's main job on this machine, as a person runs it: builds
# everything, builds and checks the default data, and looks up the three
# default queries through Java; each must give its real answer. Then the same
# data in the short caller-ID text style, built, checked and looked up.
set -euo pipefail
# expect_answers WHAT OUTPUT WANT...: every WANT is a line of OUTPUT.
expect_answers() {
  local what=$1 out=$2
  shift 2
  for want in "$@"; do
    if ! grep -qF -- "$want" <<<"$out"; then
      echo "20-data: $what did not print: $want" >&2
      exit 1
    fi
  done
  echo "20-data: $what gave the $# expected answers"
}

out=$(bash scripts/demo.sh)
echo "$out"
expect_answers "the main job" "$out" \
  'seachMobileNumNative("13800138000", 138) = ["中国移动", "北京市"]' \
  'seachPhoneNumNative("010") = "北京市"' \
  'GetPinyinStr(0x4E2D) 中 = ["zhōng", "zhòng"]'

build=${BUILD_DIR:-build}
short=$build/data/contactdata-short.bin
"$build/contactdata-short-texts" data/src -o "$build/data/src-short"
"$build/contactdata" bundle --sources "$build/data/src-short" -o "$short"
if ! "$build/contactdata" check --strict --quiet "$short" >"$build/data/check-short.log"; then
  cat "$build/data/check-short.log"
  echo "20-data: the short-form bundle breaks its format (see above)" >&2
  exit 1
fi
out=$("$build/contactdata" lookup --bundle "$short" 13800138000 010 0755)
echo "$out"
expect_answers "the short-form bundle" "$out" \
  'seachMobileNumNative("13800138000", 138) = ["中国移动", "北京"]' \
  'seachPhoneNumNative("010") = "北京"' \
  'seachPhoneNumNative("0755") = "广东 深圳"'
