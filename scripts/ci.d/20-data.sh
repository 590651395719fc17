#!/usr/bin/env bash
# The README's main job on this machine, as a person runs it: builds
# everything, builds and checks the default data, and looks up the three
# default queries through Java; each must give its real answer.
set -euo pipefail
out=$(bash scripts/demo.sh)
echo "$out"
for want in 'seachMobileNumNative("13800138000", 138) = ["中国移动", "北京市"]' \
            'seachPhoneNumNative("010") = "北京市"' \
            'GetPinyinStr(0x4E2D) 中 = ["zhōng", "zhòng"]'; do
  if ! grep -qF -- "$want" <<<"$out"; then
    echo "20-data: the main job did not print: $want" >&2
    exit 1
  fi
done
echo "20-data: the main job gave the 3 expected answers"

# The other text style: the short caller-ID form (广东 深圳), built from the
# same sources, checked whole and looked up.
build=${BUILD_DIR:-build}
"$build/contactdata-short-texts" data/src -o "$build/data/src-short"
"$build/contactdata" bundle --sources "$build/data/src-short" -o "$build/data/contactdata-short.bin"
if ! "$build/contactdata" check --strict --quiet "$build/data/contactdata-short.bin" >"$build/data/check-short.log"; then
  cat "$build/data/check-short.log"
  echo "20-data: the short-form bundle breaks its format (see above)" >&2
  exit 1
fi
out=$("$build/contactdata" lookup --bundle "$build/data/contactdata-short.bin" 13800138000 010 0755)
echo "$out"
for want in 'seachMobileNumNative("13800138000", 138) = ["中国移动", "北京"]' \
            'seachPhoneNumNative("010") = "北京"' \
            'seachPhoneNumNative("0755") = "广东 深圳"'; do
  if ! grep -qF -- "$want" <<<"$out"; then
    echo "20-data: the short-form bundle did not answer: $want" >&2
    exit 1
  fi
done
echo "20-data: the short-form bundle gave the 3 expected answers"
