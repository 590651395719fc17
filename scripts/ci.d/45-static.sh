#!/usr/bin/env bash
# Static analysis: clang-tidy of the library code (common/, numlocation/,
# pinyin/) with the committed .clang-tidy, and of the data tool, its
# importers and their tests (tools/) with tools/.clang-tidy (the bugprone and
# cert groups); then cppcheck of the library code. Any finding, and any way
# of the analysis not running, fails. CLANG_TIDY names another clang-tidy.
# A minute or two.
set -euo pipefail
. scripts/env.sh
out=build-tidy
# The whole tree configured (the preset "tidy"; the tool's tests need
# GoogleTest), so that the compile database holds tools/ too; nothing is built
# but the generated headers.
cmake --preset tidy >/dev/null
# Only the generated headers are made: the sources include them.
cmake --build "$out" --target contactnative_tool_generated >/dev/null
# Each file is held to the .clang-tidy nearest to it: tools/ has its own.
mapfile -t sources < <(find common numlocation pinyin tools -name '*.cpp' | sort)
tidy=${CLANG_TIDY:-clang-tidy}
logs=$out/tidy
rm -rf "$logs" && mkdir -p "$logs"

# An analysis that cannot fail proves nothing, so every way of not running
# is a failure: no tool, no sources, a file the compile database lacks (it
# would be analysed without its flags), a crash, any output.
fail() { echo "clang-tidy: $*" >&2; exit 1; }
command -v "$tidy" >/dev/null || fail "$tidy not found (scripts/setup.sh)"
[ ${#sources[@]} -gt 0 ] || fail "no sources found"
db=$out/compile_commands.json
[ -s "$db" ] || fail "no compile database $db"
for src in "${sources[@]}"; do
  grep -qF "\"file\": \"$PWD/$src\"" "$db" || fail "$src is not in $db"
done
# The committed configuration reports a plain finding as an error.
canary=$logs/canary.cpp
echo 'int* canary() { return 0; }' >"$canary"
if "$tidy" --quiet "$canary" -- -std=c++17 >"$canary.log" 2>&1 || ! grep -q 'modernize-use-nullptr' "$canary.log"; then
  cat "$canary.log"
  fail "a known finding in $canary was not reported as an error"
fi

echo "clang-tidy: ${#sources[@]} files"
tidy_one() {
  "$tidy" -p "$out" --quiet --warnings-as-errors='*' "$1" >"$logs/${1//\//_}.log" 2>&1
  echo $? >"$logs/${1//\//_}.rc"
}
export -f tidy_one
export tidy out logs
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} bash -c 'tidy_one "$1"' _ {}
bad=0
for src in "${sources[@]}"; do
  log=$logs/${src//\//_}.log
  rc=$(cat "$logs/${src//\//_}.rc" 2>/dev/null) || rc="no status"
  if [ "$rc" != 0 ] || grep -q 'warning:\|error:\|compilation database' "$log"; then
    echo "--- $src (exit status $rc)"
    cat "$log"
    bad=$((bad + 1))
  fi
done
[ $bad -eq 0 ] || fail "$bad of ${#sources[@]} files failed, output above"

echo "cppcheck: common numlocation pinyin"
# JNIEXPORT and JNICALL come from jni.h, which is not analysed.
cppcheck --enable=warning,style,performance,portability --std=c++17 --language=c++ --inline-suppr \
  --error-exitcode=1 -q -I common -I common/host -I numlocation -I pinyin \
  -DJNIEXPORT= -DJNICALL= common numlocation pinyin
echo "static analysis: no findings"
