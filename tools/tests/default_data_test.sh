#!/usr/bin/env bash
# The default data: data/src built whole into a bundle, checked whole
# (--strict: not even a warning), dumped back to data/src byte for byte, and
# looked up through the libraries' core code: the bare numbers of the Java
# kit's case table give the kit's answers, every other form is refused.
# usage: default_data_test.sh CONTACTDATA DATA_SRC WORKDIR NUMBER_FORMS_TSV
set -euo pipefail
tool=$1 data=$2 work=$3 forms=$4
. "$(dirname "$0")/testlib.sh"
fresh_work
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
expect_status 0 "a service number through the default bundle" "$tool" lookup --bundle "$bundle" 95588
expect_grep "95588 named" 'services("95588") = "中国工商银行"' "$work/last.out"
# The case table (input, kind, number, areaCode, operator, place): a row whose
# input is its own normalised mobile number, bare area code or named service
# number is what lookup takes, with the same answer; any other input is
# refused, on standard error.
taken='$1 "" == $3 "" && ($2 == "MOBILE" || ($2 == "FIXED_LINE" && $4 "" == $3 "") || ($2 == "SERVICE" && $6 != ""))'
awk -F'\t' "!/^#/ && $taken"' {
  if ($2 == "MOBILE") printf "seachMobileNumNative(\"%s\", %d) = [\"%s\", \"%s\"]\n", $1, substr($1, 1, 3), $5, $6
  else if ($2 == "SERVICE") printf "services(\"%s\") = \"%s\"\n", $1, $6
  else printf "seachPhoneNumNative(\"%s\") = \"%s\"\n", $1, $6
  printf "Location(\"%s\") = [e164 \"%s\", formatted \"%s\", region \"%s\"]\n", $1, $7, $8, $9
}' "$forms" >"$work/bare.want"
bare=$(grep -v '^Location(' "$work/bare.want" | cut -d'"' -f2)
# shellcheck disable=SC2086
expect_status 0 "the bare numbers of the case table" "$tool" lookup --bundle "$bundle" $bare
expect_same "lookup answers the bare numbers as the kit does" "$work/bare.want" "$work/last.out"
refused=0
while IFS= read -r input; do
  set +e
  "$tool" lookup --bundle "$bundle" "$input" >"$work/refused.out" 2>"$work/refused.err"
  status=$?
  set -e
  if [ "$status" -ne 1 ] || [ -s "$work/refused.out" ] || ! grep -qF "is not a bare number" "$work/refused.err"; then
    fail "lookup \"$input\" is refused (exit $status)"; cat "$work/refused.out" "$work/refused.err"
  else refused=$((refused + 1)); fi
done < <(awk -F'\t' "!/^#/ && !($taken)"' { print $1 }' "$forms")
if [ "$refused" -gt 0 ]; then pass "the $refused other forms of the case table are refused"; else fail "no other forms"; fi
expect_status 1 "a number under another table's key" "$tool" lookup --bundle "$bundle" --mobile 138 +8613800138000
expect_status 0 "a key that is not the number's own warns" "$tool" lookup --bundle "$bundle" --mobile 139 13800138000
expect_grep "the warning" "table 139 is not the table of 13800138000" "$work/last.err"

expect_status 0 "pinyin through the default bundle" "$tool" pinyin --bundle "$bundle" 中重庆
expect_grep "中 with both readings" 'GetPinyinStr(0x4E2D) 中 = ["zhōng", "zhòng"]' "$work/last.out"
expect_grep "重" 'GetPinyinStr(0x91CD) 重 = ["zhòng", "chóng", "tóng"]' "$work/last.out"
expect_grep "庆" 'GetPinyinStr(0x5E86) 庆 = ["qìng"]' "$work/last.out"
finish
