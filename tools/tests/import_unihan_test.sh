#!/usr/bin/env bash
# The Unihan importer on a small sample of the real Unihan_Readings.txt:
# kMandarin first, then the other readings by kHanyuPinlu frequency, BMP only.
# usage: import_unihan_test.sh IMPORTER SAMPLES WORKDIR
set -euo pipefail
importer=$1 samples=$2 work=$3
rm -rf "$work"; mkdir -p "$work"
. "$(dirname "$0")/testlib.sh"
expect_status 0 "import the sample" "$importer" "$samples/unihan-sample.txt" -o "$work/pinyin.tsv"
expect_same "the sample's pinyin source" "$samples/unihan-sample.expected.tsv" "$work/pinyin.tsv"
expect_grep "中 has both readings" "U+4E2D	zhōng	zhòng" "$work/pinyin.tsv"
expect_grep "得: kMandarin first, then by frequency" "U+5F97	dé	de	děi" "$work/pinyin.tsv"
if grep -q "^U+2000" "$work/pinyin.tsv"; then fail "a supplementary character was imported"; else pass "BMP only"; fi
bzip2 -c "$samples/unihan-sample.txt" >"$work/sample.txt.bz2"
expect_status 0 "import a .bz2 file" "$importer" "$work/sample.txt.bz2" -o "$work/from-bz2.tsv"
expect_same "the .bz2 gives the same" "$samples/unihan-sample.expected.tsv" "$work/from-bz2.tsv"
expect_status 0 "import from standard input" sh -c "'$importer' - <'$samples/unihan-sample.txt' >'$work/stdin.tsv'"
expect_same "standard input gives the same" "$samples/unihan-sample.expected.tsv" "$work/stdin.tsv"
printf 'not unihan\n' >"$work/bad.txt"
expect_status 3 "a bad line" "$importer" "$work/bad.txt" -o "$work/none.tsv"
expect_grep "file:line" "bad.txt:1: expected U+XXXX<TAB>field<TAB>value" "$work/last.err"
finish
