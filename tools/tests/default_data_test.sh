#!/usr/bin/env bash
# The default data: data/src built whole into a bundle, checked whole
# (--strict: not even a warning), dumped back to data/src byte for byte, and
# looked up through the libraries' core code.
# usage: default_data_test.sh CONTACTDATA DATA_SRC WORKDIR
set -euo pipefail
tool=$1 data=$2 work=$3
rm -rf "$work"; mkdir -p "$work"
. "$(dirname "$0")/testlib.sh"
bundle=$work/contactdata.bin

expect_status 0 "bundle the default sources" "$tool" bundle --sources "$data" -o "$bundle"
expect_status 0 "check the default data whole" "$tool" check --strict --all "$bundle"
cp "$work/last.out" "$work/check.txt"
expect_grep "every table checked" "bundle, " "$work/check.txt"
if grep -q "error \[" "$work/check.txt"; then fail "the default data breaks a rule"; else pass "no breach in the default data"; fi
"$tool" dump "$bundle" -o "$work/dump"
expect_same "build then dump gives data/src back exactly" "$data" "$work/dump"

expect_status 0 "lookup through the default bundle" "$tool" lookup --bundle "$bundle" 13800138000 010 0755 021
expect_grep "Beijing Mobile" 'seachMobileNumNative("13800138000", 138) = ["中国移动", "北京市"]' "$work/last.out"
expect_grep "010" 'seachPhoneNumNative("010") = "北京市"' "$work/last.out"
expect_grep "0755" 'seachPhoneNumNative("0755") = "广东省深圳市"' "$work/last.out"
expect_grep "021" 'seachPhoneNumNative("021") = "上海市"' "$work/last.out"
expect_status 0 "pinyin through the default bundle" "$tool" pinyin --bundle "$bundle" 中重庆
expect_grep "中 with both readings" 'GetPinyinStr(0x4E2D) 中 = ["zhōng", "zhòng"]' "$work/last.out"
expect_grep "重" 'GetPinyinStr(0x91CD) 重 = ["zhòng", "chóng", "tóng"]' "$work/last.out"
expect_grep "庆" 'GetPinyinStr(0x5E86) 庆 = ["qìng"]' "$work/last.out"
finish
