#!/usr/bin/env bash
# The contactdata command line: usage and exit codes, round trips of every
# kind through build and dump, bundles, regions, breaches as check prints
# them, source faults with file and line, and no half-written outputs.
# usage: cli_test.sh CONTACTDATA SAMPLES WORKDIR DATA_SOURCES
set -euo pipefail
tool=$1 samples=$2 work=$3 data=$4
. "$(dirname "$0")/testlib.sh"
fresh_work
src=$samples/phone-expected
pinyin=$samples/unihan-sample.expected.tsv

# Usage.
expect_status 2 "no subcommand is a usage error" "$tool"
expect_status 0 "help" "$tool" help
for sub in build bundle check dump lookup pinyin; do
  expect_status 0 "$sub --help" "$tool" "$sub" --help
  expect_grep "$sub --help names its usage" "usage: contactdata $sub" "$work/last.out"
done
expect_status 2 "unknown subcommand" "$tool" frobnicate
expect_status 2 "unknown kind" "$tool" build nosuchkind "$src/area.tsv" -o "$work/x"
expect_status 2 "unknown option" "$tool" check --bogus "$src/area.tsv"
expect_status 2 "an option of one value given twice" "$tool" build area "$src/area.tsv" -o "$work/first.area" -o "$work/second.area"
expect_grep "both values named" "-o is given twice ($work/first.area, then $work/second.area)" "$work/last.err"
if [ -e "$work/first.area" ] || [ -e "$work/second.area" ]; then fail "a refused command line wrote an output"; else
  pass "a refused command line writes nothing"; fi

# Round trips: source -> build -> dump -> the same source, every kind.
for kind in area cardtype city; do
  "$tool" build $kind "$src/$kind.tsv" -o "$work/$kind.bin"
  "$tool" dump --kind $kind "$work/$kind.bin" >"$work/$kind.tsv"
  expect_same "round trip $kind" "$src/$kind.tsv" "$work/$kind.tsv"
done
for f in "$src"/haoduan/*.tsv; do
  key=$(basename "$f" .tsv)
  "$tool" build haoduan "$f" -o "$work/h$key.haoduan"
  "$tool" dump "$work/h$key.haoduan" -o "$work/h$key.tsv"   # kind from the extension
  expect_same "round trip haoduan $key" "$f" "$work/h$key.tsv"
done
"$tool" build pinyin "$pinyin" -o "$work/dict.pinyin"
"$tool" dump "$work/dict.pinyin" >"$work/pinyin.tsv"
expect_same "round trip pinyin" "$pinyin" "$work/pinyin.tsv"
expect_status 0 "check a sound dictionary" "$tool" check "$work/dict.pinyin"
expect_grep "check names what it found" "pinyin dictionary, base U+7A19, 11 sections, 12 character entries" "$work/last.out"

# A bundle of built tables, then the source tree back out of it.
"$tool" bundle -o "$work/b/data.bin" area="$work/area.bin" cardtype="$work/cardtype.bin" city="$work/city.bin" \
  haoduan:138="$work/h138.haoduan" haoduan:170="$work/h170.haoduan" pinyin="$work/dict.pinyin" >/dev/null
expect_grep "manifest beside the bundle" "haoduan	170	" "$work/b/data.manifest"
expect_status 0 "check the bundle" "$tool" check "$work/b/data.bin"
expect_grep "bundle summary" "bundle, 6 tables" "$work/last.out"
"$tool" dump "$work/b/data.bin" -o "$work/tree"
mkdir -p "$work/want/haoduan"
cp "$src/area.tsv" "$src/cardtype.tsv" "$src/city.tsv" "$work/want/"
cp "$src/haoduan/138.tsv" "$src/haoduan/170.tsv" "$work/want/haoduan/"
cp "$pinyin" "$work/want/pinyin.tsv"
expect_same "bundle dumps to its source tree" "$work/want" "$work/tree"
expect_status 2 "a haoduan item needs its key" "$tool" bundle -o "$work/x.bin" haoduan="$work/h138.haoduan"

# Tables of a newer layout (a newer tool's data): check warns, the kit and dump skip them.
printf '2026-12-29; test data\n' >"$work/version.txt"
"$tool" build version "$work/version.txt" -o "$work/v1.version"
{ head -c 4 "$work/v1.version"; printf '\x02\x00'; tail -c +7 "$work/v1.version"; } >"$work/v2.version"
"$tool" build surnames "$data/surnames.tsv" -o "$work/s.surnames"
"$tool" bundle -o "$work/nv/data.bin" area="$work/area.bin" version="$work/v2.version" surnames="$work/s.surnames" >/dev/null
expect_status 0 "a newer version table is a warning" "$tool" check "$work/nv/data.bin"
expect_grep "the warning" "warning [version-newer]: layout version 2, newer than the 1 this tool reads" "$work/last.out"
expect_status 1 "... that --strict fails" "$tool" check --strict --quiet "$work/nv/data.bin"
expect_status 0 "dump skips it" "$tool" dump "$work/nv/data.bin" -o "$work/nvtree"
expect_grep "dump says so" "the version table is of a newer layout than this tool reads: not dumped" "$work/last.err"
expect_grep "dump's summary" "2 sources in $work/nvtree; data version none" "$work/last.out"
if [ -e "$work/nvtree/version.txt" ]; then fail "a skipped table was dumped"; else pass "no version.txt for it"; fi
expect_same "the surnames dump back" "$data/surnames.tsv" "$work/nvtree/surnames.tsv"
"$tool" bundle -o "$work/v1/data.bin" area="$work/area.bin" version="$work/v1.version" >/dev/null
expect_status 0 "dump prints the data version" "$tool" dump "$work/v1/data.bin" -o "$work/v1tree"
expect_grep "the version" 'data version "2026-12-29; test data"' "$work/last.out"
expect_same "version.txt back" "$work/version.txt" "$work/v1tree/version.txt"

# A table inside a larger file, as an asset lies inside an APK.
len=$(stat -c %s "$work/area.bin")
{ printf 'JUNK123'; cat "$work/area.bin"; printf 'TRAILER'; } >"$work/container"
expect_status 0 "check a region" "$tool" check --kind area --offset 7 --length "$len" "$work/container"
"$tool" dump --kind area --offset 7 --length "$len" "$work/container" >"$work/region.tsv"
expect_same "dump a region" "$src/area.tsv" "$work/region.tsv"
if [ -w /dev/full ]; then
  expect_status 3 "a dump that standard output cannot take" bash -c '"$0" dump --kind area "$1" >/dev/full' "$tool" "$work/area.bin"
  expect_grep "the lost output named" "cannot write standard output" "$work/last.err"
fi
expect_status 3 "a region past the end of the file" "$tool" check --kind area --offset 7 --length 999999 "$work/container"

# Breaches as check prints them: offset from the start of the file.
printf '\x00\x14\x01\x00\x01\x00\x0c\x01\x00\x01' >"$work/unsorted.haoduan"   # segments 5, then 3
expect_status 1 "unsorted haoduan records are a breach" "$tool" check "$work/unsorted.haoduan"
expect_grep "breach with its offset" "offset 5 (0x5): error [haoduan-unsorted]: record 1 (segment 0003) comes after segment 0005" "$work/last.out"
{ printf 'abc'; cat "$work/unsorted.haoduan"; } >"$work/unsorted.container"
expect_status 1 "breach inside a region" "$tool" check --kind haoduan --offset 3 "$work/unsorted.container"
expect_grep "offset counted from the file start" "offset 8 (0x8): error [haoduan-unsorted]" "$work/last.out"
printf '\x0a\x00\x00\x00one\r\n\x0a\x00\x00\x00two\r\n' >"$work/dup.area"
expect_status 0 "a duplicate key is only a warning" "$tool" check "$work/dup.area"
expect_grep "duplicate key warning" "warning [keyed-duplicate-key]" "$work/last.out"
expect_status 1 "--strict fails on warnings" "$tool" check --strict "$work/dup.area"
printf '\x0a\x00\x00\x00a\rb\r\n' >"$work/cr.area"
expect_status 1 "a text with CR is a breach" "$tool" check "$work/cr.area"
expect_grep "CR breach" "offset 5 (0x5): error [keyed-text-cr]" "$work/last.out"
expect_status 2 "a file of unknown kind needs --kind" "$tool" check "$work/container"

# Faults in sources: file and line, exit 3, nothing half-written.
printf '10\tBeijing\n21\tShanghai\n10\tagain\n' >"$work/dupkey.tsv"
expect_status 3 "duplicate key in a source" "$tool" build area "$work/dupkey.tsv" -o "$work/out/area.bin"
expect_grep "file:line of the duplicate" "dupkey.tsv:3: duplicate key: area code 10 is already given on line 1" "$work/last.err"
printf '10\tBeijing\n21\tShang\rhai\n' >"$work/cr.tsv"
expect_status 3 "text with a line break in a source" "$tool" build area "$work/cr.tsv" -o "$work/out/area.bin"
expect_grep "file:line of the CR" "cr.tsv:2: the line holds a CR byte" "$work/last.err"
printf 'U+4E00\t%0300d\n' 0 >"$work/long.tsv"
expect_status 3 "a reading too long" "$tool" build pinyin "$work/long.tsv" -o "$work/out/p.bin"
expect_grep "file:line of the long reading" "long.tsv:1: reading 1 of U+4E00 is 300 bytes long" "$work/last.err"
printf '0001\t1\t1\t0\nnot a line\n' >"$work/badline.tsv"
expect_status 3 "a bad line" "$tool" build haoduan "$work/badline.tsv" -o "$work/out/h.bin"
expect_grep "file:line of the bad line" "badline.tsv:2: expected segment<TAB>citycode<TAB>cardcode<TAB>flag" "$work/last.err"
if [ -z "$(ls -A "$work/out" 2>/dev/null)" ]; then pass "failed builds leave nothing behind"; else
  fail "failed builds left: $(ls -A "$work/out")"; fi
cp "$work/area.bin" "$work/keep.bin"
expect_status 3 "a failed build over an existing output" "$tool" build area "$work/dupkey.tsv" -o "$work/keep.bin"
expect_same "the existing output is untouched" "$work/area.bin" "$work/keep.bin"
if ls "$work"/keep.bin.tmp.* >/dev/null 2>&1; then fail "a temporary file was left behind"; else pass "no temporary file left"; fi

# Lookups through the library's own code, from separate table files.
expect_status 0 "lookup from table files" "$tool" lookup --area "$work/area.bin" --cardtype "$work/cardtype.bin" \
  --city "$work/city.bin" --haoduan 138="$work/h138.haoduan" 13800001234 010 0755 13900001234
expect_grep "mobile lookup" 'seachMobileNumNative("13800001234", 138) = ["中国移动", "北京市"]' "$work/last.out"
expect_grep "area lookup" 'seachPhoneNumNative("010") = "北京市"' "$work/last.out"
expect_grep "area lookup 0755" 'seachPhoneNumNative("0755") = "广东省深圳市"' "$work/last.out"
expect_grep "no table under the key" 'seachMobileNumNative("13900001234", 139) = ["", ""]' "$work/last.out"
# A service table names its numbers; one that breaks its rules, which the kit refuses, names none.
"$tool" build services "$data/services.tsv" -o "$work/s.services"
expect_status 0 "lookup of service numbers" "$tool" lookup --services "$work/s.services" 95588 116114
expect_grep "95588 named" 'services("95588") = "中国工商银行"' "$work/last.out"
expect_grep "and shown as it is" 'Location("116114") = [e164 "", formatted "116114", region "CN"]' "$work/last.out"
{ cat "$work/s.services"; printf 'x'; } >"$work/broken.services"
expect_status 1 "a broken service table names nothing" "$tool" lookup --services "$work/broken.services" 95588
expect_grep "the warning" "the services table breaks its rules" "$work/last.err"
expect_grep "and the refusal" '"95588" is not a bare number' "$work/last.err"
expect_status 0 "pinyin from a dictionary file" "$tool" pinyin --dict "$work/dict.pinyin" 中得 U+3402 x
expect_grep "pinyin 中" 'GetPinyinStr(0x4E2D) 中 = ["zhōng", "zhòng"]' "$work/last.out"
expect_grep "pinyin 得" 'GetPinyinStr(0x5F97) 得 = ["dé", "de", "děi"]' "$work/last.out"
expect_grep "behind a section's range" 'GetPinyinStr(0x3402) 㐂 = ["error"]' "$work/last.out"
expect_grep "not in the dictionary" 'GetPinyinStr(0x0078) x = ["error"]' "$work/last.out"
if [ -s "$work/last.err" ]; then fail "the library's log shown without --log: $(head -2 "$work/last.err")"; else
  pass "the library's log kept out of standard error"; fi
expect_status 0 "pinyin --log" "$tool" pinyin --log --dict "$work/dict.pinyin" 中
expect_grep "the library's log on standard error" "I/Glyphtone_Native: Init in" "$work/last.err"
printf 'U+3400\ta\nU+3403\tb\n' >"$work/gap.tsv"
"$tool" build pinyin "$work/gap.tsv" -o "$work/gap.pinyin"
expect_status 0 "pinyin with a gap" "$tool" pinyin --dict "$work/gap.pinyin" U+3401 U+3403
expect_grep "gap inside a section" 'GetPinyinStr(0x3401) 㐁 = [null]' "$work/last.out"
expect_grep "behind the gap" 'GetPinyinStr(0x3403) 㐃 = ["b"]' "$work/last.out"
expect_status 0 "codes in lower case, Hangul" "$tool" pinyin --dict "$work/dict.pinyin" u+4e2d 한 U+AC00
expect_grep "u+4e2d is U+4E2D" 'GetPinyinStr(0x4E2D) 中 = ["zhōng", "zhòng"]' "$work/last.out"
expect_grep "a Hangul syllable's initial" 'GetHanyul(0xD55C) 한 = 0x314E ㅎ' "$work/last.out"
expect_grep "the first syllable" 'GetHanyul(0xAC00) 가 = 0x3131 ㄱ' "$work/last.out"
for bad in U+110000 U+4E2G "U+ 4E2D" U+-1 U+0004E2D; do
  expect_status 2 "malformed code $bad" "$tool" pinyin --dict "$work/dict.pinyin" "$bad"
done
# The default bundle as the user reaches it: beside the tool, by the same path.
(cd "$(dirname "$tool")" && ./contactdata lookup --help) >"$work/help.txt"
expect_grep "default bundle beside the tool" "(default: ./data/contactdata.bin)" "$work/help.txt"
# Outputs: only regular files are replaced, and no two outputs share a file.
mkfifo "$work/fifo"
ln -s "$work/area.bin" "$work/link.bin"
cp "$work/area.bin" "$work/area.keep"
expect_status 3 "a FIFO as the output is refused" "$tool" build area "$src/area.tsv" -o "$work/fifo"
expect_grep "what stands there" "the output exists and is a FIFO" "$work/last.err"
expect_status 3 "a symbolic link as the output is refused" "$tool" build city "$src/city.tsv" -o "$work/link.bin"
if [ -p "$work/fifo" ] && [ -L "$work/link.bin" ] && cmp -s "$work/area.bin" "$work/area.keep"; then
  pass "the FIFO, the link and the file it names are untouched"; else fail "an output replaced a FIFO or a link"; fi
rm -rf "$work/same"
expect_status 3 "bundle and manifest on one path" "$tool" bundle -o "$work/same/x" --manifest "$work/same/./x" area="$work/area.bin"
expect_grep "names the same file" "name the same file" "$work/last.err"
expect_status 3 "-o naming the manifest" "$tool" bundle -o "$work/same/x.manifest" area="$work/area.bin"
if [ -z "$(ls -A "$work/same" 2>/dev/null)" ]; then pass "refused bundles write nothing"; else
  fail "refused bundles left: $(ls -A "$work/same")"; fi

# The manifest names its bundle; check and lookup refuse another bundle beside it.
size=$(stat -c %s "$work/b/data.bin")
crc=$(gzip -c <"$work/b/data.bin" | tail -c 8 | od -An -tx4 -N4 | tr -d ' ')
expect_same "identity line after the header" <(printf '# contactdata manifest 1\n# identity size=%s crc32=%s tables=\n' "$size" "$crc") \
  <(head -2 "$work/b/data.manifest" | sed 's/tables=.*/tables=/')
mkdir -p "$work/pair"
"$tool" bundle -o "$work/pair/old.bin" area="$work/area.bin" city="$work/city.bin" >/dev/null
cp "$work/b/data.manifest" "$work/pair/old.manifest"
expect_status 1 "check refuses a mismatched pair" "$tool" check "$work/pair/old.bin"
expect_grep "mismatch named" "[manifest-bundle-mismatch]: $work/pair/old.bin is not the bundle that $work/pair/old.manifest describes" "$work/last.out"
expect_status 3 "lookup refuses a mismatched pair" "$tool" lookup --bundle "$work/pair/old.bin" 010
expect_status 3 "dump refuses a mismatched pair" "$tool" dump "$work/pair/old.bin" -o "$work/pair/tree"
grep -v '^# identity ' "$work/b/data.manifest" >"$work/pair/plain.manifest"
cp "$work/b/data.bin" "$work/pair/plain.bin"
expect_status 0 "a manifest without identity passes" "$tool" check "$work/pair/plain.bin"
expect_grep "with a warning" "warning [manifest-no-identity]" "$work/last.out"
expect_status 1 "and fails with --strict" "$tool" check --strict "$work/pair/plain.bin"
# The identity line covers the table lines: two regions swapped are refused,
# and the older identity line (the bundle alone) is read with a warning.
awk -F'\t' -v OFS='\t' 'NR == FNR { if ($1 == "haoduan") at[$2] = $3; next }
  $1 == "haoduan" && $2 == 138 { $3 = at[170] } $1 == "haoduan" && $2 == 170 { $3 = at[138] } { print }' \
  "$work/b/data.manifest" "$work/b/data.manifest">"$work/pair/swapped.manifest"
cp "$work/b/data.bin" "$work/pair/swapped.bin"
expect_status 1 "check refuses a manifest whose table lines were changed" "$tool" check "$work/pair/swapped.bin"
expect_grep "the change named" "error [manifest-tables-mismatch]" "$work/last.out"
expect_status 3 "lookup refuses it too" "$tool" lookup --bundle "$work/pair/swapped.bin" 13800001234
sed 's/^# identity \(.*\) tables=.*/# bundle \1/' "$work/b/data.manifest" >"$work/pair/older.manifest"
cp "$work/b/data.bin" "$work/pair/older.bin"
expect_status 0 "an older identity line passes" "$tool" check "$work/pair/older.bin"
expect_grep "with its warning" "warning [manifest-old-identity]" "$work/last.out"
expect_status 0 "lookup reads it" "$tool" lookup --bundle "$work/pair/older.bin" 010
expect_grep "lookup warns" "the identity line names the bundle but not the table lines" "$work/last.err"

# Interrupted and failed bundle runs leave the previous pair and no temporaries.
"$tool" bundle -o "$work/pair/p.bin" area="$work/area.bin" >/dev/null
cp "$work/pair/p.bin" "$work/pair/p.bin.want"; cp "$work/pair/p.manifest" "$work/pair/p.manifest.want"
expect_status $((128 + 25)) "killed by SIGXFSZ while writing" bash -c 'ulimit -c 0 -f 1024; exec "$0" "$@"' \
  "$tool" bundle -o "$work/pair/p.bin" --sources "$data"
expect_status 3 "a write that fails (file size limit, the signal ignored)" bash -c 'trap "" XFSZ; ulimit -c 0 -f 1024; exec "$0" "$@"' \
  "$tool" bundle -o "$work/pair/p.bin" --sources "$data"
expect_grep "the failed write named" "cannot write: File too large" "$work/last.err"
expect_same "the previous bundle stays" "$work/pair/p.bin.want" "$work/pair/p.bin"
expect_same "the previous manifest stays" "$work/pair/p.manifest.want" "$work/pair/p.manifest"
# The bundle's rename fails after the manifest's (an immutable bundle, where
# the file system has the attribute): the previous manifest is put back.
if chattr +i "$work/pair/p.bin" 2>/dev/null; then
  expect_status 3 "the bundle cannot be replaced" "$tool" bundle -o "$work/pair/p.bin" area="$work/cardtype.bin"
  chattr -i "$work/pair/p.bin"
  expect_grep "the failed rename named" "p.bin: cannot replace it" "$work/last.err"
  expect_same "the manifest renamed first is put back" "$work/pair/p.manifest.want" "$work/pair/p.manifest"
fi
for delay in 0.01 0.05 0.1 0.2; do
  "$tool" bundle -o "$work/pair/p.bin" --sources "$data" >/dev/null 2>&1 & pid=$!
  sleep $delay; kill -TERM $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
  "$tool" check --quiet "$work/pair/p.bin" >/dev/null 2>&1 || fail "a pair torn by SIGTERM after ${delay}s"
done
expect_status 0 "the pair after SIGTERM is whole" "$tool" check --quiet "$work/pair/p.bin"
if ls "$work/pair"/*.tmp.* >/dev/null 2>&1; then fail "temporaries left: $(ls "$work/pair"/*.tmp.*)"; else
  pass "no temporaries after interrupted and failed runs"; fi

# A dump replaces its folder whole, at once: never a tree mixed from two bundles.
"$tool" bundle -o "$work/trees/big.bin" --sources "$data" >/dev/null
"$tool" bundle -o "$work/trees/small.bin" area="$work/area.bin" city="$work/city.bin" >/dev/null
"$tool" dump "$work/trees/big.bin" -o "$work/trees/big.want" >/dev/null
"$tool" dump "$work/trees/small.bin" -o "$work/trees/small.want" >/dev/null
"$tool" dump "$work/trees/big.bin" -o "$work/trees/t" >/dev/null
expect_status 0 "a dump over another bundle's tree" "$tool" dump "$work/trees/small.bin" -o "$work/trees/t/"
expect_same "the folder holds the new tree alone" "$work/trees/small.want" "$work/trees/t"
expect_status 3 "a dump that fails part way (file size limit)" bash -c 'trap "" XFSZ; ulimit -f 64; exec "$0" "$@"' \
  "$tool" dump "$work/trees/big.bin" -o "$work/trees/t"
expect_grep "the failed write named" "cannot write: File too large" "$work/last.err"
expect_same "leaves the previous tree whole" "$work/trees/small.want" "$work/trees/t"
cp -r "$work/trees/small.want" "$work/trees/mine"
printf 'notes\n' >"$work/trees/mine/notes.txt"
expect_status 3 "a folder with more than a source tree is not replaced" "$tool" dump "$work/trees/big.bin" -o "$work/trees/mine"
expect_grep "the refusal names the file" "the folder holds notes.txt, which is no part of a source tree" "$work/last.err"
expect_status 3 "nor the folder of the bundle read" "$tool" dump "$work/trees/small.bin" -o "$work/trees"
if ls -d "$work/trees"/*.tmp.* >/dev/null 2>&1; then fail "temporaries left: $(ls -d "$work/trees"/*.tmp.*)"; else
  pass "no temporary folder after failed dumps"; fi

# Outputs in place, then a report that cannot be written: said, and exit 3.
expect_status 3 "bundle to a full standard output" bash -c '"$0" bundle -o "$1" area="$2" >/dev/full' \
  "$tool" "$work/trees/full.bin" "$work/area.bin"
expect_grep "says the pair is in place" "its outputs are in place, written whole: $work/trees/full.manifest, $work/trees/full.bin" "$work/last.err"
expect_status 0 "and it is" "$tool" check --quiet "$work/trees/full.bin"
expect_status 3 "bundle to a closed pipe" bash -c '{ sleep 0.3; "$0" bundle -o "$1" area="$2"; } | true; exit ${PIPESTATUS[0]}' \
  "$tool" "$work/trees/pipe.bin" "$work/area.bin"
expect_grep "says so too" "cannot write standard output: Broken pipe; its outputs are in place" "$work/last.err"
expect_status 3 "a dump's summary to a closed pipe" bash -c '{ sleep 0.3; "$0" dump "$1" -o "$2"; } | true; exit ${PIPESTATUS[0]}' \
  "$tool" "$work/trees/small.bin" "$work/trees/piped"
expect_same "its tree is in place" "$work/trees/small.want" "$work/trees/piped"
if [ -w /dev/full ]; then
  expect_status 3 "--help to a full device" bash -c '"$0" --help >/dev/full' "$tool"
  expect_status 3 "a subcommand's --help to a full device" bash -c '"$0" dump --help >/dev/full' "$tool"
fi

# Every catchable signal that ends a run removes its temporaries: each is sent
# once the run has one (or has ended), to a bundle and to a dump.
for sig in HUP INT QUIT TERM USR1 USR2 ALRM PIPE XCPU VTALRM PROF IO PWR RTMIN; do
  for run in bundle dump; do
    if [ $run = bundle ]; then
      "$tool" bundle -o "$work/sig/b.bin" --sources "$data" >/dev/null 2>&1 & pid=$!
    else
      "$tool" dump "$work/trees/big.bin" -o "$work/sig/tree" >/dev/null 2>&1 & pid=$!
    fi
    while kill -0 $pid 2>/dev/null && ! compgen -G "$work/sig/*.tmp.*" >/dev/null; do :; done
    kill -$sig $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    if compgen -G "$work/sig/*.tmp.*" >/dev/null; then fail "SIG$sig left $(ls -d "$work/sig"/*.tmp.*)"; rm -rf "$work/sig"/*.tmp.*; fi
  done
done
pass "no temporaries after the signals"
if [ -e "$work/sig/tree" ]; then expect_same "the last tree is whole" "$work/trees/big.want" "$work/sig/tree"; fi

# One run at a time replaces the outputs of a folder: the second waits for
# the lock of the folder (held here by flock(1), as a run holds it).
mkdir -p "$work/lock"
rm -f "$work/lock.held"
flock "$work/lock" -c "touch '$work/lock.held'; sleep 1" & holder=$!
while [ ! -e "$work/lock.held" ]; do sleep 0.05; done
expect_status 0 "a run onto a locked folder waits" "$tool" bundle -o "$work/lock/p.bin" area="$work/area.bin"
expect_grep "and says so" "waiting for another run that writes into" "$work/last.err"
if kill -0 $holder 2>/dev/null; then fail "the run did not wait for the lock"; else pass "it wrote once the lock was free"; fi
wait $holder
# What a run killed outright (SIGKILL) left of its temporaries goes with the next run onto the same output.
printf 'partial' >"$work/lock/p.bin.tmp.AbC123"
expect_status 0 "a run after one killed outright" "$tool" bundle -o "$work/lock/p.bin" area="$work/area.bin"
if [ -e "$work/lock/p.bin.tmp.AbC123" ]; then fail "the temporary of a killed run stays"; else pass "its temporary removed"; fi
expect_grep "the removal named" "removed $work/lock/p.bin.tmp.AbC123, left by a run that was killed" "$work/last.err"
# Runs at once onto one output, both exiting 0: the pair is always whole.
for i in 1 2 3 4 5 6 7 8; do
  "$tool" bundle -o "$work/lock/r.bin" --sources "$data" >/dev/null 2>&1 & a=$!
  "$tool" bundle -o "$work/lock/r.bin" area="$work/area.bin" city="$work/city.bin" >/dev/null 2>&1 & b=$!
  wait $a && wait $b || fail "a run at once with another failed"
  "$tool" check --quiet "$work/lock/r.bin" >/dev/null 2>&1 || fail "runs at once left a torn pair"
done
pass "runs at once leave a whole pair"

# An output that is one of the run's inputs is refused, and nothing is written.
mkdir -p "$work/own/src"
cp "$src/area.tsv" "$src/city.tsv" "$src/cardtype.tsv" "$work/own/src/"
cp -r "$work/own/src" "$work/own/want"
cp "$work/area.bin" "$work/own/a.area"
expect_status 3 "build onto its source" "$tool" build area "$work/own/src/area.tsv" -o "$work/own/src/area.tsv"
expect_grep "the refusal named" "the output is a file this run reads: nothing is written" "$work/last.err"
expect_status 3 "bundle onto a source of its tree" "$tool" bundle --sources "$work/own/src" -o "$work/own/src/city.tsv"
expect_status 3 "a manifest onto a source" "$tool" bundle --sources "$work/own/src" -o "$work/own/b.bin" --manifest "$work/own/src/cardtype.tsv"
expect_status 3 "a manifest onto an item" "$tool" bundle -o "$work/own/b.bin" --manifest "$work/own/a.area" area="$work/own/a.area"
expect_status 3 "a dump onto its own bundle" "$tool" dump --kind area "$work/own/a.area" -o "$work/own/./a.area"
expect_same "the sources are untouched" "$work/own/want" "$work/own/src"
expect_same "the item is untouched" "$work/area.bin" "$work/own/a.area"
if [ -e "$work/own/b.bin" ] || [ -e "$work/own/b.manifest" ]; then fail "a refused run wrote an output"; else
  pass "refused runs write nothing"; fi

# A folder is no source, and options are decimal or 0x.
expect_status 3 "a folder as a source" "$tool" build area "$work/tree" -o "$work/out/f.bin"
expect_grep "folder named" "is a folder, not a file" "$work/last.err"
expect_status 3 "a folder as a bundle item" "$tool" bundle -o "$work/out/f.bin" area="$work/tree"
{ printf 'JUNK12345X'; cat "$work/area.bin"; } >"$work/container10"
expect_status 0 "--offset with a leading zero is decimal" "$tool" check --kind area --offset 010 --length "$len" "$work/container10"
expect_status 0 "--offset in hexadecimal after 0x" "$tool" check --kind area --offset 0x7 --length "$len" "$work/container"
expect_status 2 "--offset in another base" "$tool" check --kind area --offset 7h "$work/container"
expect_status 3 "a second table of one kind" "$tool" bundle -o "$work/out/two.bin" area="$work/area.bin" area="$work/area.bin"
expect_grep "second table named" "a second area table" "$work/last.err"
finish
