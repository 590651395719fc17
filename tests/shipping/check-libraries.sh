#!/usr/bin/env bash
# Checks built JNI libraries as an app store or a security review would:
#   check-libraries.sh libDialmark.so libGlyphtone.so
#   check-libraries.sh --exports libGlyphtone.so   (prints the expected exports)
# - dynamic symbols: exactly the global names of the library's version script
#   (<name>.map in the source tree: Dialmark.map for libDialmark.so)
# - NEEDED: only libc, libm, libdl, libstdc++, libgcc_s and the loader;
#   liblog on Android builds (the NDK's note) and only there
# - full RELRO and BIND_NOW, no text relocations, no RPATH, a non-executable
#   stack
# - stack protector and _FORTIFY_SOURCE: the checked libc entry points are used
# - every LOAD segment aligned to 16 KiB or a multiple of it
# - no code of the read-only views for tests (the *View.h headers of the
#   source tree: RegistryView, PinyinManagerView), not even as local symbols
# It reads any ELF machine and byte order, so it checks cross and NDK builds
# too; what is specific to a target (class, byte order, loading) is the
# caller's.
set -uo pipefail
readelf=${READELF:-readelf}
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
# The read-only views that tests and fuzz checks use: never in a shipped library.
mapfile -t views < <(find "$root"/common "$root"/numlocation "$root"/pinyin -name '*View.h' -exec basename {} .h \; 2>/dev/null |
  sort)

fail() {
  echo "FAIL $lib: $*"
  failures=$((failures + 1))
}

# The version script of a library, found by its name anywhere one level down.
map_of() {
  local base
  base=$(basename "$1" .so)
  base=${base#lib}
  local maps=("$root"/*/"$base".map)
  [ ${#maps[@]} -eq 1 ] && [ -f "${maps[0]}" ] || return 1
  echo "${maps[0]}"
}

# The names a version script exports: its global: section, one a line.
map_exports() {
  awk '/^[[:space:]]*global:/ { g = 1; sub(/^[[:space:]]*global:/, "") }
       /^[[:space:]]*local:/ { g = 0 }
       g { gsub(/[;[:space:]]/, ""); if ($0 != "") print }' "$1" | sort
}

check() {
  local lib=$1
  local map expected
  map=$(map_of "$lib") || { fail "no version script for it in $root"; return; }
  expected=$(map_exports "$map")
  [ -n "$expected" ] || { fail "$map exports nothing"; return; }
  local dyn syms prog notes
  dyn=$("$readelf" -dW "$lib" 2>&1) || { fail "not an ELF file"; return; }
  syms=$("$readelf" --dyn-syms -W "$lib")
  prog=$("$readelf" -lW "$lib")
  notes=$("$readelf" -nW "$lib")

  # Exported: defined (not UND) global or weak dynamic symbols.
  local exported
  exported=$(awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {sub(/@.*/, "", $8); print $8}' \
    <<<"$syms" | sort)
  [ "$exported" = "$expected" ] ||
    fail "exports differ from $(basename "$map"): exported $(paste -sd' ' <<<"$exported"), expected $(paste -sd' ' <<<"$expected")"

  local android=0 needs_log=0 n
  grep -q 'Android' <<<"$notes" && android=1
  for n in $(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dyn"); do
    case $n in
      libc.so*|libm.so*|libstdc++.so*|libgcc_s.so*|libdl.so*) ;;
      # The loader itself, where the target's stack canary lives (32-bit ARM).
      ld-linux*.so*|ld64.so*|ld.so*) ;;
      liblog.so) needs_log=1 ;;
      *) fail "unexpected dependency $n" ;;
    esac
  done
  # The real liblog on Android, the stand-in linked in statically elsewhere.
  [ $android = $needs_log ] || fail "liblog.so needed=$needs_log on an Android build=$android"

  grep -q 'GNU_RELRO' <<<"$prog" || fail "no RELRO segment"
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dyn" || fail "no BIND_NOW"
  grep -q 'TEXTREL' <<<"$dyn" && fail "text relocations"
  grep -Eq '\((RPATH|RUNPATH)\)' <<<"$dyn" && fail "RPATH/RUNPATH set"
  local stack
  stack=$(awk '$1 == "GNU_STACK" {print $7}' <<<"$prog")
  [ -n "$stack" ] || fail "no GNU_STACK header"
  [[ $stack == *E* ]] && fail "executable stack ($stack)"

  local imports
  imports=$(awk '$1 ~ /^[0-9]+:$/ && $7 == "UND" {sub(/@.*/, "", $8); print $8}' <<<"$syms")
  grep -qx '__stack_chk_fail' <<<"$imports" || fail "no stack protector (__stack_chk_fail not used)"
  grep -E '^__[a-z0-9_]+_chk$' <<<"$imports" | grep -vqx '__stack_chk_fail' ||
    fail "no _FORTIFY_SOURCE checked functions used"

  # Test-only code: symbols named after a view header, in any case
  # (namespace registryview, class PinyinManagerView), local ones included.
  local view leaked
  for view in "${views[@]}"; do
    leaked=$("$readelf" -sW "$lib" | awk '{print $8}' | grep -i -- "$view" | head -3 | paste -sd' ')
    [ -z "$leaked" ] || fail "test-only code of $view.h shipped: $leaked"
  done

  local type offset vaddr rest align
  while read -r type offset vaddr rest; do
    [ "$type" = LOAD ] || continue
    align=${rest##* }
    (( align % 16384 == 0 )) || fail "LOAD segment at $offset aligned to $align, below 16 KiB"
    (( (offset - vaddr) % 16384 == 0 )) || fail "LOAD segment at $offset: offset and address differ modulo 16 KiB"
  done <<<"$prog"
}

if [ "${1:-}" = "--exports" ]; then
  [ $# -eq 2 ] || { echo "usage: $0 --exports lib.so" >&2; exit 2; }
  map=$(map_of "$2") || { echo "$0: no version script for $2 in $root" >&2; exit 1; }
  map_exports "$map"
  exit 0
fi

[ $# -gt 0 ] || { echo "usage: $0 lib.so..." >&2; exit 2; }
for lib in "$@"; do
  before=$failures
  if [ -f "$lib" ]; then check "$lib"; else fail "no such file"; fi
  [ "$failures" -eq "$before" ] && echo "ok $lib"
done
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all shipping checks passed"
