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

# The library defines what its version script exports, no more (unless
# LEAVE_ONE_OUT drops the last), and one helper that must stay hidden. The
# first function copies through a stack buffer: canary and checked calls.
mapfile -t exports < <(bash "$checker" --exports libGlyphtone.so)
[ ${#exports[@]} -gt 0 ] || { echo "selftest: no exports for libGlyphtone.so"; exit 1; }
{
  echo '#include <cstdio>'
  echo '#include <cstring>'
  echo '#define API extern "C" __attribute__((visibility("default")))'
  echo "API int ${exports[0]}(char* d, const char* s) {"
  echo '  char local[64];'
  echo '  std::strcpy(local, s);'
  echo '  return std::snprintf(d, 8, "%s", local);'
  echo '}'
  last=$((${#exports[@]} - 1))
  for name in "${exports[@]:1:last-1}"; do echo "API void $name() {}"; done
  echo '#ifndef LEAVE_ONE_OUT'
  echo "API void ${exports[$last]}() {}"
  echo '#endif'
  echo 'int HelperOutsideTheMap(int v) { return v + 1; }'
  # Test-only code that a shipped library must not hold.
  echo '#ifdef TEST_VIEW'
  echo 'namespace registryview { int SingleTable(int kind) { return kind + 2; } }'
  echo 'int (*keep)(int) = registryview::SingleTable;'
  echo '#endif'
  # The note the NDK puts in Android binaries: owner "Android", type 1.
  echo '#ifdef ANDROID_NOTE'
  echo 'asm(".pushsection .note.android.ident,\"a\",%note\n.balign 4\n.long 8, 4, 1\n"'
  echo '    ".asciz \"Android\"\n.balign 4\n.long 21\n.popsection\n");'
  echo '#endif'
} >"$work/lib.cpp"
# Stand-ins for an unexpected dependency and for liblog, which only an
# Android build may need.
echo 'int __android_log_print(int, const char*, const char*, ...) { return 0; }' >"$work/log.cpp"
for dep in log extra; do
  "$cxx" -shared -fPIC -o "$work/lib$dep.so" "$work/log.cpp" || { echo "selftest: cannot build lib$dep.so"; exit 1; }
done

good="-O2 -fPIC -shared -fvisibility=hidden -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro,-z,now,-z,noexecstack,-z,max-page-size=16384"

# verdict <case> <message> <library>: the checker fails on the library with
# the message; an empty message: it accepts the library
verdict() {
  local name=$1 message=$2 lib=$3
  local report
  report=$(bash "$checker" "$lib")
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

# expect <case> <message> <extra flags...>: built with the flags, the library
# gets that verdict
expect() {
  local name=$1 message=$2
  shift 2
  mkdir -p "$work/$name"
  # shellcheck disable=SC2086
  "$cxx" $good "$@" -o "$work/$name/libGlyphtone.so" "$work/lib.cpp" || { echo "selftest: cannot build $name"; status=1; return; }
  verdict "$name" "$message" "$work/$name/libGlyphtone.so"
}

expect sound ""
expect extra-export "exports differ" -fvisibility=default
expect extra-needed "unexpected dependency libextra.so" -Wl,--no-as-needed -L"$work" -lextra
expect lazy "no BIND_NOW" -Wl,-z,lazy
expect no-relro "no RELRO" -Wl,-z,norelro
expect exec-stack "executable stack" -Wl,-z,execstack
expect no-canary "no stack protector" -fno-stack-protector
expect no-fortify "no _FORTIFY_SOURCE" -U_FORTIFY_SOURCE
expect small-pages "below 16 KiB" -Wl,-z,max-page-size=4096
expect missing-export "exports differ" -DLEAVE_ONE_OUT
expect rpath "RPATH/RUNPATH set" -Wl,-rpath,/opt/lib
expect log-off-android "liblog.so needed=1 on an Android build=0" -Wl,--no-as-needed -L"$work" -llog
expect android-with-log "" -DANDROID_NOTE -Wl,--no-as-needed -L"$work" -llog
expect android-without-log "liblog.so needed=0 on an Android build=1" -DANDROID_NOTE
expect test-view "test-only code of RegistryView.h shipped" -DTEST_VIEW

# Not a library at all.
mkdir -p "$work/not-elf" && echo 'not a library' >"$work/not-elf/libGlyphtone.so"
verdict not-elf "not an ELF file" "$work/not-elf/libGlyphtone.so"
exit $status
