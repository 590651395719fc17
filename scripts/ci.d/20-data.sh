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
