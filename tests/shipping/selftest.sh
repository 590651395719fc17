#!/usr/bin/env bash
# The checker must reject what it is there to catch: builds deliberately bad
# libraries under the shipped names and expects each fault to be reported.
#   selftest.sh <c++ compiler> <checker>
set -uo pipefail
cxx=$1
checker=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

cat >"$work/lib.cpp" <<'SRC'
#include <cstdio>
#include <cstring>
extern "C" __attribute__((visibility("default"))) int Java_com_corvane_contact_util_pinyinlib_Glyphtone_InitLib(char* d, const char* s) {
  char local[64];
  std::strcpy(local, s);
  return std::snprintf(d, 8, "%s", local);
}
extern "C" __attribute__((visibility("default"))) void Java_com_corvane_contact_util_pinyinlib_Glyphtone_GetPinyinStr() {}
extern "C" __attribute__((visibility("default"))) void Java_com_corvane_contact_util_pinyinlib_Glyphtone_Release() {}
extern "C" __attribute__((visibility("default"))) int Java_com_corvane_contact_util_pinyinlib_Glyphtone_GetHanyul() { return 0; }
int HelperOutsideTheMap(int v) { return v + 1; }
SRC

good="-O2 -fPIC -shared -fvisibility=hidden -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro,-z,now,-z,noexecstack,-z,max-page-size=16384"

# expect <case> <message> <extra flags...>: the checker fails with the message
expect() {
  local name=$1 message=$2
  shift 2
  mkdir -p "$work/$name"
  # shellcheck disable=SC2086
  "$cxx" $good "$@" -o "$work/$name/libGlyphtone.so" "$work/lib.cpp" || { echo "selftest: cannot build $name"; status=1; return; }
  local report
  report=$(bash "$checker" "$work/$name/libGlyphtone.so")
  if [ $? -eq 0 ] && [ -n "$message" ]; then
    echo "selftest $name: accepted, expected \"$message\""; status=1
  elif [ -n "$message" ] && ! grep -q "$message" <<<"$report"; then
    echo "selftest $name: expected \"$message\", got: $report"; status=1
  elif [ -z "$message" ] && ! grep -q '^ok ' <<<"$report"; then
    echo "selftest $name: a sound library was rejected: $report"; status=1
  else
    echo "selftest $name: ok"
  fi
}

expect sound ""
expect extra-export "exports differ" -fvisibility=default
expect extra-needed "unexpected dependency libz" -Wl,--no-as-needed -lz
expect lazy "no BIND_NOW" -Wl,-z,lazy
expect no-relro "no RELRO" -Wl,-z,norelro
expect exec-stack "executable stack" -Wl,-z,execstack
expect no-canary "no stack protector" -fno-stack-protector
expect no-fortify "no _FORTIFY_SOURCE" -U_FORTIFY_SOURCE
expect small-pages "below 16 KiB" -Wl,-z,max-page-size=4096
exit $status
