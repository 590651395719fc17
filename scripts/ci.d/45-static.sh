#!/usr/bin/env bash
# Static analysis of the library code (common/, numlocation/, pinyin/):
# clang-tidy with the committed .clang-tidy, then cppcheck; any finding fails.
# Under a minute.
set -euo pipefail
out=build-tidy
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCONTACT_NATIVE_ONLY=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
mapfile -t sources < <(find common numlocation pinyin -name '*.cpp' | sort)

echo "clang-tidy: ${#sources[@]} files"
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$out" --quiet --warnings-as-errors='*' 2>/dev/null >"$out/tidy.log" || {
    cat "$out/tidy.log"
    echo "clang-tidy: findings above"
    exit 1
  }
if grep -q 'warning:\|error:' "$out/tidy.log"; then
  cat "$out/tidy.log"
  exit 1
fi

echo "cppcheck: common numlocation pinyin"
# JNIEXPORT and JNICALL come from jni.h, which is not analysed.
cppcheck --enable=warning,style,performance,portability --std=c++17 --language=c++ --inline-suppr \
  --error-exitcode=1 -q -I common -I common/host -I numlocation -I pinyin \
  -DJNIEXPORT= -DJNICALL= common numlocation pinyin
echo "static analysis: no findings"
