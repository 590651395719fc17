#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan+UBSan) in build-fuzz and runs
# each for the given number of seconds, as many at once as there are cores.
#   scripts/fuzz.sh [seconds] [target...]
# Targets: keyed haoduan pinyin mutf8, keyed_portable haoduan_portable
# (the same on the keyed scan's word-at-a-time path, which ARM runs), and
# pinyin_check (the data tool's model of the dictionary reader against it),
# region_check (the region table's checker against its encoder) and
# words_check (the data tool's check and dump of the word table),
# surnames_check, version_check, services_check, formats_check,
# readings_check and simplified_check (those tables' checkers against their
# encoders).
# Each target starts from its committed seeds (fuzz/corpus) and regressions;
# new inputs go to build-fuzz/corpus, crashes to build-fuzz/artifacts. A
# crash fails the run: fix it and commit the input under fuzz/regressions/.
# CONTACT_WERROR=ON builds with warnings as errors, as CI does. The preset
# "fuzz" (CMakePresets.json) holds the flags.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/env.sh
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(keyed haoduan pinyin mutf8 keyed_portable haoduan_portable pinyin_check region_check words_check surnames_check version_check services_check formats_check readings_check simplified_check)
out=build-fuzz

cmake --preset fuzz -DCONTACT_WERROR="${CONTACT_WERROR:-OFF}" >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

declare -A max_len=([keyed]=4096 [haoduan]=4096 [pinyin]=8192 [mutf8]=1024 [pinyin_check]=8192 [region_check]=8192 [words_check]=4096 [surnames_check]=8192 [version_check]=512 [services_check]=4096 [formats_check]=4096 [readings_check]=16384 [simplified_check]=4096)
# Token lists by format: the model's target reads the reader's dictionaries.
declare -A dict_of=([pinyin_check]=pinyin [words_check]=mutf8)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local t=$1 corpus=$out/corpus/$1 art=$out/artifacts/$1
  local base=${t%_portable}
  mkdir -p "$corpus" "$art"
  local seeds=(fuzz/corpus/"$base")
  [ -d fuzz/regressions/"$base" ] && seeds+=(fuzz/regressions/"$base")
  # The library's log lines go to standard error with the fuzzer's report.
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len[$base]}" -dict="fuzz/dict/${dict_of[$base]:-$base}.dict" -print_final_stats=1 \
    -artifact_prefix="$art/" "$corpus" "${seeds[@]}" >"$out/logs/$t.log" 2>&1
}

mkdir -p "$out/logs"
jobs=$(nproc)
pids=()
names=()
status=0
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$t" &
  pids+=($!)
  names+=("$t")
done
for i in "${!pids[@]}"; do
  t=${names[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/logs/$t.log" | awk '{print $2}' | tail -1)
  files=$(find "$out/corpus/$t" -type f | wc -l)
  bytes=$(du -sb "$out/corpus/$t" | cut -f1)
  echo "fuzz $t: $result, ${runs:-?} executions in ${seconds}s, corpus $files files ($bytes bytes)"
  if [ "$result" = FAILED ]; then
    grep -v '^[IE]/' "$out/logs/$t.log" | tail -40
    ls -1 "$out/artifacts/$t"
  fi
done
exit $status
