#!/usr/bin/env bash
# data/src holds what the correction tables in data/import say: a changed
# table without a regeneration (or a hand edit of data/src) shows here, without
# the importers' packages. usage: correction_tables_test.sh IMPORT SRC WORKDIR
set -euo pipefail
import=$1 src=$2 work=$3
. "$(dirname "$0")/testlib.sh"
fresh_work
# Every first reading of the table is the first of its character.
awk -F'\t' 'NR == FNR { if ($0 !~ /^#/ && NF) want[$1] = $3; next }
            ($1 in want) { if ($2 != want[$1]) print $1 " has " $2 " first, the table says " want[$1]; delete want[$1] }
            END { for (c in want) print c " is missing" }' "$import/first-readings.tsv" "$src/pinyin.tsv" >"$work/first.out"
expect_same "first readings as the table says" /dev/null "$work/first.out"
# Area rows give the code's text or leave it out; a replaced text or leading
# part is gone.
awk -F'\t' 'NR == FNR { if ($1 == "area") area[$2] = $3; else if ($1 == "text") old[$2] = 1; else if ($1 == "lead") lead[$2] = $3; next }
            FILENAME ~ /area.tsv$/ && ($1 in area) { if ($2 != area[$1]) print "area " $1 ": " $2; delete area[$1] }
            ($2 in old) { print FILENAME ": " $2 " is still there" }
            { for (l in lead) if (index($2, l) == 1 && index($2, lead[l]) != 1) print FILENAME ": " $2 " still starts with " l }
            END { for (c in area) if (area[c] != "-") print "area " c " is missing" }' \
  "$import/place-corrections.tsv" "$src/area.tsv" "$src/city.tsv" >"$work/place.out"
expect_same "place texts as the table says" /dev/null "$work/place.out"
# Every word of the word-reading and given-name tables reads as the table says.
awk -F'\t' 'FILENAME != ARGV[ARGC - 1] { if ($0 !~ /^#/ && NF) want[$1] = $2; next }
            ($1 in want) { if ($2 != want[$1]) print $1 " reads " $2 ", the table says " want[$1]; delete want[$1] }
            END { for (w in want) print w " is missing" }' "$import/word-readings.tsv" "$import/given-names.tsv" \
  "$src/words.tsv" >"$work/words.out"
expect_same "word readings as the table says" /dev/null "$work/words.out"
# A place character reads as its row says in every word but the decided ones: a corrected or given name
# (乐清, 华阴), a label word (音乐) and a place name with such a row at its start (乐清市).
declare -A decided=()
while IFS=$'\t' read -r w _; do
  case $w in ''|'#'*) continue ;; esac
  decided[$w]=1
done < <(cat "$import/word-readings.tsv" "$import/given-names.tsv" "$import/label-words.txt")
declare -A place_reading=()
while IFS=$'\t' read -r c r _; do
  case $c in ''|'#'*) continue ;; esac
  place_reading[$c]=$r
done <"$import/place-characters.tsv"
while IFS=$'\t' read -r word reading; do
  skip=0
  for ((n = ${#word}; n >= 2; n--)); do [ -n "${decided[${word:0:n}]:-}" ] && skip=1 && break; done
  [ $skip -eq 1 ] && continue
  read -r -a syl <<<"$reading"
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    if [ -n "${place_reading[$c]:-}" ] && [ "${syl[i]}" != "${place_reading[$c]}" ]; then echo "$word reads $c ${syl[i]}"; fi
  done
done <"$src/words.tsv" >"$work/place-chars.out"
expect_same "place characters as their table says" /dev/null "$work/place-chars.out"
finish
