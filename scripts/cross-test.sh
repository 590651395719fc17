#!/usr/bin/env bash
# Cross-builds both JNI libraries and the native test suite with Debian's
# cross compilers and runs the tests under qemu-user, one architecture after
# the other:
#   armhf    32-bit ARM, the word size of armeabi-v7a
#   aarch64  64-bit ARM, arm64-v8a
#   i686     32-bit x86 with SSSE3, the x86 ABI
#   s390x    64-bit big-endian
# Usage: scripts/cross-test.sh [arch...]   (default: armhf aarch64 s390x)
# CROSS_SANITIZE=undefined builds everything with UBSan instead, into
# build-cross-<arch>-undefined/ (AddressSanitizer does not run under
# qemu-user). CROSS_JOBS sets the build parallelism; CONTACT_WERROR=ON
# builds with warnings as errors, as CI does.
# Build trees: build-cross-<arch>/ (GoogleTest is built into it once, with
# the same toolchain, from /usr/src/googletest), configured by the preset
# cross-<arch> (CMakePresets.json), cross-<arch>-undefined with UBSan.
# Besides the tests it checks each library as shipped: ELF class and byte
# order, tests/shipping/check-libraries.sh (exports, dependencies,
# hardening, alignment), and that the target's loader can load it and find
# the functions its version script exports.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/env.sh

arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(armhf aarch64 s390x)
jobs=${CROSS_JOBS:-$(nproc)}
sanitize=${CROSS_SANITIZE:-}
gtest_src=${GTEST_SOURCE_DIR:-/usr/src/googletest}

# arch -> triplet, qemu binary, expected "readelf -h" class and data lines
describe() {
  case "$1" in
    armhf)   echo "arm-linux-gnueabihf qemu-arm ELF32 little" ;;
    aarch64) echo "aarch64-linux-gnu qemu-aarch64 ELF64 little" ;;
    i686)    echo "i686-linux-gnu qemu-i386 ELF32 little" ;;
    s390x)   echo "s390x-linux-gnu qemu-s390x ELF64 big" ;;
    *) return 1 ;;
  esac
}

fail() { echo "cross-test: $*" >&2; exit 1; }
[ -z "$sanitize" ] || [ "$sanitize" = undefined ] ||
  fail "CROSS_SANITIZE=$sanitize: only undefined has a preset (AddressSanitizer does not run under qemu-user)"

checker=$root/tests/shipping/check-libraries.sh

# What the shipping checker leaves to the target: ELF class and byte order.
check_target() {
  local lib=$1 class=$2 data=$3
  [ -f "$lib" ] || fail "$lib was not built"
  local header
  header=$(readelf -h "$lib")
  grep -q "Class:.*$class" <<<"$header" || fail "$lib: not $class"
  grep -q "Data:.*$data endian" <<<"$header" || fail "$lib: not $data-endian"
}

# Loads both libraries with the target's own loader (under qemu) and looks
# up each exported function, as System.loadLibrary and the VM's binding do.
check_loading() {
  local dir=$1 triplet=$2 qemu=$3
  local probe=$dir/load-probe
  "$triplet-gcc" -O1 -o "$probe" -x c - -ldl <<'EOF'
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
int main(int argc, char** argv) {
  /* argv: library, then the names it must export */
  void* h = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (h == NULL) { fprintf(stderr, "dlopen: %s\n", dlerror()); return 1; }
  for (int i = 2; i < argc; ++i) {
    if (dlsym(h, argv[i]) == NULL) { fprintf(stderr, "missing %s\n", argv[i]); return 1; }
  }
  return argc > 2 ? 0 : 1;
}
EOF
  local lib exports
  for lib in "$dir/libDialmark.so" "$dir/libGlyphtone.so"; do
    mapfile -t exports < <(bash "$checker" --exports "$lib")
    "$qemu" -L "/usr/$triplet" "$probe" "$lib" "${exports[@]}" ||
      fail "$(basename "$lib") does not load on the target"
  done
}

build_gtest() {
  local arch=$1 dir=$2
  local prefix=$dir/googletest-install
  [ -f "$prefix/.complete" ] && return 0
  [ -f "$gtest_src/CMakeLists.txt" ] || fail "no GoogleTest sources in $gtest_src (package googletest)"
  cmake -S "$gtest_src" -B "$dir/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON >/dev/null
  cmake --build "$dir/googletest-build" -j "$jobs" >/dev/null
  cmake --install "$dir/googletest-build" >/dev/null
  touch "$prefix/.complete"
}

summary=()
for arch in "${arches[@]}"; do
  read -r triplet qemu class data < <(describe "$arch") || fail "unknown architecture '$arch' (armhf, aarch64, i686, s390x)"
  command -v "$triplet-g++" >/dev/null || fail "$triplet-g++ missing: run scripts/setup.sh test"
  command -v "$qemu" >/dev/null || fail "$qemu missing: run scripts/setup.sh test"
  start=$(date +%s)
  # GoogleTest needs no sanitizer, so a sanitizer build shares the plain one.
  plain=$root/build-cross-$arch
  dir=$plain${sanitize:+-$sanitize}
  label=$arch${sanitize:+ ($sanitize)}
  echo "--- $label: GoogleTest"
  build_gtest "$arch" "$plain"
  echo "--- $label: configure and build"
  preset=cross-$arch${sanitize:+-$sanitize}
  cmake --preset "$preset" -DCONTACT_WERROR="${CONTACT_WERROR:-OFF}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ -z "$sanitize" ]; then
    echo "--- $label: libraries as shipped"
    check_target "$dir/libDialmark.so" "$class" "$data"
    check_target "$dir/libGlyphtone.so" "$class" "$data"
    bash "$checker" "$dir/libDialmark.so" "$dir/libGlyphtone.so" || fail "$label: shipping checks failed"
    check_loading "$dir" "$triplet" "$qemu"
  fi
  echo "--- $label: native tests under $qemu"
  log=$dir/ctest.log
  # A stage that ran no test would prove nothing.
  ctest --preset "$preset" -j "$jobs" | tee "$log"
  # gtest's own totals, summed over the test programs.
  cases=$(awk '/^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran/ { n += $2 } END { print n + 0 }' \
    "$dir"/Testing/Temporary/LastTest.log)
  programs=$(grep -Eo 'tests failed out of [0-9]+' "$log" | awk '{ print $NF }')
  summary+=("$label: ${programs:-?} test programs, $cases test cases passed, $(( $(date +%s) - start ))s")
done
echo "--- summary"
printf '%s\n' "${summary[@]}"
