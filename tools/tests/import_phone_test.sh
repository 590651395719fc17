#!/usr/bin/env bash
# The libphonenumber importer on a small sample: a few prefixes and segments,
# a few area codes, carriers from a TSV list and from the npm package's BSON
# form. The expected tree was made with Debian 12's libphonenumber 8.12.57.
# usage: import_phone_test.sh IMPORTER CONTACTDATA SAMPLES WORKDIR
set -euo pipefail
importer=$1 tool=$2 samples=$3 work=$4
. "$(dirname "$0")/testlib.sh"
fresh_work
args=(--virtual "$samples/virtual-sample.tsv" --prefixes 138-170 --segments 0000-0004 --area-codes 10,21,755,852,999,400)
expect_status 0 "import with a BSON carrier list" "$importer" -o "$work/bson" --carriers "$samples/carriers-sample.bson" "${args[@]}"
expect_same "the sample's sources" "$samples/phone-expected" "$work/bson"
expect_status 0 "import with a TSV carrier list" "$importer" -o "$work/tsv" --carriers "$samples/carriers-sample.tsv" "${args[@]}"
expect_same "TSV and BSON carrier lists agree" "$work/bson" "$work/tsv"
expect_status 0 "BSON carriers as TSV" "$importer" carriers "$samples/carriers-sample.bson"
expect_same "the carriers subcommand" "$samples/carriers-sample.tsv" "$work/last.out"
expect_grep "Beijing" "10	北京市" "$work/bson/area.tsv"
expect_grep "virtual operator flag" "1	1	中国电信虚拟运营商" "$work/bson/cardtype.tsv"
expect_grep "a 3-digit area code" "999	新疆伊犁哈萨克自治州" "$work/bson/area.tsv"
if grep -q "^400	" "$work/bson/area.tsv"; then fail "an unused area code was imported"; else pass "unused area codes left out"; fi
# What was imported builds, checks and answers.
expect_status 0 "bundle the imported sources" "$tool" bundle --sources "$work/bson" -o "$work/b.bin"
expect_status 0 "check them" "$tool" check --strict "$work/b.bin"
expect_status 0 "look them up" "$tool" lookup --bundle "$work/b.bin" 13800001234 17000001234 010
expect_grep "Beijing Mobile" 'seachMobileNumNative("13800001234", 138) = ["中国移动", "北京市"]' "$work/last.out"
expect_grep "virtual operator" 'seachMobileNumNative("17000001234", 170) = ["中国电信虚拟运营商", ' "$work/last.out"
# Corrections: a whole text, a leading part, an area code's text or none, a
# block prefix; a row that matches nothing is reported.
note=$'\twhy\tref\t2026-12-18'
printf '%s\n' "text	新疆伊犁哈萨克自治州	新疆维吾尔自治区伊犁哈萨克自治州$note" "lead	新疆	新疆维吾尔自治区$note" \
  "area	755	广东省深圳市南山区$note" "area	21	-$note" "block	1380004	广东省广州市$note" \
  "block	1380000	-$note" "text	湖北省襄樊市	湖北省襄阳市$note" >"$work/fix.tsv"
expect_status 0 "import with corrections" "$importer" -o "$work/fix" --carriers "$samples/carriers-sample.tsv" \
  --corrections "$work/fix.tsv" "${args[@]}"
expect_grep "an unmatched row is reported" "fix.tsv:7: correction of 湖北省襄樊市 matched nothing" "$work/last.err"
expect_grep "a whole text, also an area's" "999	新疆维吾尔自治区伊犁哈萨克自治州" "$work/fix/area.tsv"
expect_grep "a leading part" "新疆维吾尔自治区乌鲁木齐市" "$work/fix/city.tsv"
expect_grep "an area code's text" "755	广东省深圳市南山区" "$work/fix/area.tsv"
if grep -q "^21	" "$work/fix/area.tsv"; then fail "area code 21 was not left out"; else pass "an area code left out"; fi
expect_status 0 "bundle the corrected sources" "$tool" bundle --sources "$work/fix" -o "$work/fix.bin"
expect_status 0 "look them up" "$tool" lookup --bundle "$work/fix.bin" 13800041234 13800001234
expect_grep "a block prefix" 'seachMobileNumNative("13800041234", 138) = ["中国移动", "广东省广州市"]' "$work/last.out"
expect_grep "a block prefix without a city" 'seachMobileNumNative("13800001234", 138) = ["中国移动", ""]' "$work/last.out"
printf 'text\t北京市\t北京\twhy only\n' >"$work/nonote.tsv"
expect_status 3 "a correction without reference and date" "$importer" -o "$work/none" --carriers "$samples/carriers-sample.tsv" \
  --corrections "$work/nonote.tsv" "${args[@]}"
expect_grep "file:line" "nonote.tsv:1: a correction ends with why<TAB>reference<TAB>YYYY-MM-DD" "$work/last.err"
printf '138\t中国移动\n138\t中国联通\n' >"$work/dup.tsv"
expect_status 3 "a duplicate carrier prefix" "$importer" -o "$work/dup" --carriers "$work/dup.tsv" --prefixes 138-138 --segments 0-0 --area-codes none
expect_grep "file:line" "dup.tsv:2: duplicate key: prefix 138 is given twice" "$work/last.err"
# A newer release's blocks (--blocks): the listed blocks are the valid ones,
# with their places ("中国": none finer); the corrections still apply.
printf '%s\n' "1380000	北京市" "1380002	中国" "1380003	天津市" "1380004	江苏省南京市" >"$work/blocks.tsv"
expect_status 0 "import with a newer release's blocks" "$importer" -o "$work/newer" --carriers "$samples/carriers-sample.tsv" \
  --blocks "$work/blocks.tsv" --corrections "$work/fix.tsv" --prefixes 138-138 --segments 0000-0004 --area-codes none
expect_same "blocks as listed, corrected" <(printf '%s\n' "0000	0	1	0" "0002	0	1	0" "0003	1	1	0" "0004	2	1	0") \
  "$work/newer/haoduan/138.tsv"
expect_grep "the block correction's city" "2	广东省广州市" "$work/newer/city.tsv"
printf '1380000\t北京市\n1380000\t天津市\n' >"$work/twice.tsv"
expect_status 3 "a block given twice" "$importer" -o "$work/twice" --carriers "$samples/carriers-sample.tsv" --blocks "$work/twice.tsv" \
  --prefixes 138-138 --segments 0-0 --area-codes none
expect_grep "file:line" "twice.tsv:2: block 1380000 is given twice" "$work/last.err"
finish
