#!/usr/bin/env bash
# The short caller-ID form: a table of full texts and their short forms, texts
# of no known shape refused by file:line, and the whole default data
# converted, bundled, checked and looked up.
# usage: short_texts_test.sh SHORT_TEXTS CONTACTDATA SAMPLES DATA_SRC WORKDIR
set -euo pipefail
short=$1 tool=$2 samples=$3 data=$4 work=$5
. "$(dirname "$0")/testlib.sh"
fresh_work
mkdir -p "$work/in/haoduan"
awk -F'\t' '{ print NR "\t" $1 }' "$samples/short-texts.tsv" >"$work/in/city.tsv"
awk -F'\t' '{ print NR "\t" $2 }' "$samples/short-texts.tsv" >"$work/want-city.tsv"
printf '10\t北京市\n755\t广东省深圳市\n' >"$work/in/area.tsv"
printf '0000-0009\t3\t1\t0\n' >"$work/in/haoduan/138.tsv"
expect_status 0 "convert the table" "$short" "$work/in" -o "$work/out"
expect_same "each full text gives its short form" "$work/want-city.tsv" "$work/out/city.tsv"
expect_grep "area texts too" "755	广东 深圳" "$work/out/area.tsv"
expect_same "other files copied as they are" "$work/in/haoduan" "$work/out/haoduan"
for bad in '广东深圳市' '广东省深圳' '广东省自治州'; do
  mkdir -p "$work/bad"; printf '1\t北京市\n2\t%s\n' "$bad" >"$work/bad/city.tsv"
  expect_status 3 "refuse \"$bad\"" "$short" "$work/bad" -o "$work/bad-out"
  expect_grep "file:line for \"$bad\"" "city.tsv:2: \"$bad\"" "$work/last.err"
done
if [ -e "$work/bad-out" ]; then fail "a refused tree left output"; else pass "no output when refused"; fi
expect_status 0 "convert the default data" "$short" "$data" -o "$work/default"
expect_status 0 "bundle it" "$tool" bundle --sources "$work/default" -o "$work/short.bin"
expect_status 0 "check it" "$tool" check --strict --quiet "$work/short.bin"
expect_status 0 "look it up" "$tool" lookup --bundle "$work/short.bin" 13800138000 010 0755
expect_grep "mobile" 'seachMobileNumNative("13800138000", 138) = ["中国移动", "北京"]' "$work/last.out"
expect_grep "area code" 'seachPhoneNumNative("0755") = "广东 深圳"' "$work/last.out"
finish
