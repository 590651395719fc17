#!/usr/bin/env bash
# Checks built JNI libraries as an app store or a security review would:
#   check-libraries.sh libDialmark.so libGlyphtone.so
# - dynamic symbols: exactly the library's four JNI functions are exported
# - NEEDED: only libc, libm, libstdc++ and libgcc_s (liblog on Android)
# - full RELRO and BIND_NOW, no text relocations, a non-executable stack
# - stack protector and _FORTIFY_SOURCE: the checked libc entry points are used
# - every LOAD segment aligned to 16 KiB or a multiple of it
set -uo pipefail
readelf=${READELF:-readelf}
failures=0

fail() {
  echo "FAIL $lib: $*"
  failures=$((failures + 1))
}

check() {
  local lib=$1
  local base
  base=$(basename "$lib" .so)
  base=${base#lib}
  local dyn syms prog
  dyn=$("$readelf" -dW "$lib") || { fail "not an ELF file"; return; }
  syms=$("$readelf" --dyn-syms -W "$lib")
  prog=$("$readelf" -lW "$lib")

  # Exported: defined (not UND) global or weak dynamic symbols.
  local exported expected
  exported=$(awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {sub(/@.*/, "", $8); print $8}' \
    <<<"$syms" | sort)
  case $base in
    Dialmark)
      expected=$(printf '%s\n' initFileHandlerNative seachPhoneNumNative seachMobileNumNative ReleaseNative |
        sed 's/^/Java_com_corvane_contact_util_phonenuminfo_Dialmark_/' | sort) ;;
    Glyphtone)
      expected=$(printf '%s\n' InitLib GetPinyinStr Release GetHanyul |
        sed 's/^/Java_com_corvane_contact_util_pinyinlib_Glyphtone_/' | sort) ;;
    *) fail "unknown library"; return ;;
  esac
  [ "$exported" = "$expected" ] || fail "exports differ from the four JNI functions: $(echo $exported)"

  local needed
  needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dyn")
  for n in $needed; do
    case $n in
      libc.so*|libm.so*|libstdc++.so*|libgcc_s.so*|libdl.so*|liblog.so) ;;
      *) fail "unexpected dependency $n" ;;
    esac
  done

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

  local type offset vaddr rest align
  while read -r type offset vaddr rest; do
    [ "$type" = LOAD ] || continue
    align=${rest##* }
    (( align % 16384 == 0 )) || fail "LOAD segment at $offset aligned to $align, below 16 KiB"
    (( (offset - vaddr) % 16384 == 0 )) || fail "LOAD segment at $offset: offset and address differ modulo 16 KiB"
  done <<<"$prog"

}

[ $# -gt 0 ] || { echo "usage: $0 lib.so..." >&2; exit 2; }
for lib in "$@"; do
  before=$failures
  check "$lib"
  [ "$failures" -eq "$before" ] && echo "ok $lib"
done
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all shipping checks passed"
