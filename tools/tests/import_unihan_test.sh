#!/usr/bin/env bash
# The Unihan importer on a small sample of the real Unihan_Readings.txt:
# kMandarin first, then the other readings by kHanyuPinlu frequency, BMP only.
# usage: import_unihan_test.sh IMPORTER SAMPLES WORKDIR
set -euo pipefail
importer=$1 samples=$2 work=$3
. "$(dirname "$0")/testlib.sh"
fresh_work
expect_status 0 "import the sample" "$importer" "$samples/unihan-sample.txt" -o "$work/pinyin.tsv"
expect_same "the sample's pinyin source" "$samples/unihan-sample.expected.tsv" "$work/pinyin.tsv"
expect_grep "中 has both readings" "U+4E2D	zhōng	zhòng" "$work/pinyin.tsv"
expect_grep "得: kMandarin first, then by frequency" "U+5F97	dé	de	děi" "$work/pinyin.tsv"
if grep -q "^U+2000" "$work/pinyin.tsv"; then fail "a supplementary character was imported"; else pass "BMP only"; fi
# --readings: the characters of planes 2 and 3 by the same rules, at most 8 readings each; the pinyin source the same.
printf 'U+2B5AC\tkMandarin\thuì\nU+2B5AC\tkHanyuPinyin\t10.1:huì,suì\nU+1F600\tkMandarin\txiào\nU+40000\tkMandarin\ta\n' >"$work/planes.txt"
printf 'U+2A6D6\tkHanyuPinyin\t1.1:a,ā,á,ǎ,à,e,ē,é,ě,è\n' >>"$work/planes.txt"
cat "$samples/unihan-sample.txt" "$work/planes.txt" >"$work/with-planes.txt"
expect_status 0 "import with --readings" "$importer" "$work/with-planes.txt" -o "$work/pinyin2.tsv" --readings "$work/readings.tsv"
expect_same "the pinyin source unchanged" "$samples/unihan-sample.expected.tsv" "$work/pinyin2.tsv"
expect_grep "a character of plane 2, its readings merged" "U+2B5AC	huì	suì" "$work/readings.tsv"
expect_same "at most 8 readings" <(printf 'U+2A6D6\ta\tā\tá\tǎ\tà\te\tē\té\n') <(grep "^U+2A6D6" "$work/readings.tsv")
expect_grep "the sample's supplementary characters" "U+20000	hē" "$work/readings.tsv"
if grep -q "^U+1F600\|^U+40000\|^U+4E" "$work/readings.tsv"; then fail "--readings outside planes 2 and 3"; else pass "planes 2 and 3 only"; fi
bzip2 -c "$samples/unihan-sample.txt" >"$work/sample.txt.bz2"
expect_status 0 "import a .bz2 file" "$importer" "$work/sample.txt.bz2" -o "$work/from-bz2.tsv"
expect_same "the .bz2 gives the same" "$samples/unihan-sample.expected.tsv" "$work/from-bz2.tsv"
expect_status 0 "import from standard input" sh -c "'$importer' - <'$samples/unihan-sample.txt' >'$work/stdin.tsv'"
expect_same "standard input gives the same" "$samples/unihan-sample.expected.tsv" "$work/stdin.tsv"
# kSMSZD2003Readings only where no other field reads the character.
printf 'U+45AC\tkSMSZD2003Readings\tjiǎ粵gaap3\nU+4E09\tkMandarin\tsān\nU+4E09\tkSMSZD2003Readings\tsān粵saam1 sān,sàn粵saam3\n' \
  >"$work/smszd.txt"
expect_status 0 "import kSMSZD2003Readings" "$importer" "$work/smszd.txt" -o "$work/smszd.tsv"
expect_same "kSMSZD2003Readings as the last resort" <(printf 'U+45AC\tjiǎ\nU+4E09\tsān\n') "$work/smszd.tsv"
# First readings decided by hand: moved first, added where Unihan lacks them.
note=$'\twhy\tref\t2026-12-18'
printf '%s\n' "U+535C	卜	bǔ$note" "U+4E2D	中	zhòng$note" "U+3007	〇	líng$note" >"$work/first.tsv"
expect_status 0 "import with first readings" "$importer" --first-readings "$work/first.tsv" "$samples/unihan-sample.txt" -o "$work/first-out.tsv"
expect_grep "a reading moved first" "U+535C	bǔ	bo	pū" "$work/first-out.tsv"
expect_grep "the others keep their order" "U+4E2D	zhòng	zhōng" "$work/first-out.tsv"
expect_grep "a character Unihan lacks" "U+3007	líng" "$work/first-out.tsv"
bad_rows=("U+535C	下	bǔ$note" "U+535C	卜	bǔ	why" "U+20000	𠀀	hē$note")
bad_errors=("U+535C is 卜, not 下" "a correction ends with why<TAB>reference<TAB>YYYY-MM-DD" "bad code U+20000")
for i in 0 1 2; do
  printf '%s\n' "${bad_rows[$i]}" >"$work/bad-first.tsv"
  expect_status 3 "refuse: ${bad_errors[$i]}" "$importer" --first-readings "$work/bad-first.tsv" "$samples/unihan-sample.txt" -o "$work/none.tsv"
  expect_grep "file:line" "bad-first.tsv:1: ${bad_errors[$i]}" "$work/last.err"
done
printf 'not unihan\n' >"$work/bad.txt"
expect_status 3 "a bad line" "$importer" "$work/bad.txt" -o "$work/none.tsv"
expect_grep "file:line" "bad.txt:1: expected U+XXXX<TAB>field<TAB>value" "$work/last.err"
finish
