#!/usr/bin/env bash
# Installs what a Debian 12 machine lacks for one job (apt-get; through sudo
# when not root):
#
#   bash scripts/setup.sh demo         the main job, scripts/demo.sh
#   bash scripts/setup.sh test         every test stage, scripts/test-all.sh (the default)
#   bash scripts/setup.sh bench        scripts/bench.sh
#   bash scripts/setup.sh regenerate   tools/import/regenerate.sh
#
# Several jobs may be named at once. Each job takes the package lists of
# scripts/packages.d named below (names separated by white space, '#' starts a
# comment). An entry sid:PACKAGE=VERSION is a package that only Debian's
# development suite ships (API 23's android.jar): it is downloaded from the
# sid suite of the Debian archive apt is configured with
# (tools/import/sid-packages.sh) and installed from the file. It says what it
# installs and how much it downloads; apt's own output goes to a log that is
# shown only when something fails. Safe to run again: present packages are
# not touched.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

lists_of() {
  case $1 in
    demo) echo demo ;;
    test) echo demo unit data bench reliability cross fresh android ;;
    bench) echo demo bench ;;
    regenerate) echo demo data regenerate ;;
    *) return 1 ;;
  esac
}

[ $# -gt 0 ] || set -- test
lists=()
for job in "$@"; do
  names=$(lists_of "$job") || { echo "setup: unknown job \"$job\" (demo, test, bench or regenerate)" >&2; exit 2; }
  read -r -a more <<<"$names"
  lists+=("${more[@]}")
done
mapfile -t wanted < <(for l in "${lists[@]}"; do sed 's/#.*//' "$here/packages.d/$l.txt"; done |
                      tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=() missing_sid=()
for p in "${wanted[@]}"; do
  case $p in
    sid:*)
      p=${p#sid:}
      [ "$(dpkg-query -W -f='${Status} ${Version}' "${p%%=*}" 2>/dev/null)" = "install ok installed ${p#*=}" ] ||
        missing_sid+=("$p") ;;
    *) dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p") ;;
  esac
done
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_sid[@]} -eq 0 ]; then
  echo "setup ($*): all ${#wanted[@]} packages present"
  exit 0
fi

root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup ($*): missing ${missing[*]} ${missing_sid[*]}" >&2
    echo "setup: installing packages needs root, and sudo is not installed here; run the same as root" \
         "(su -c 'bash scripts/setup.sh $*'), or have these packages installed" >&2
    exit 1
  fi
  root=(sudo)
fi
apt=("${root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -o quiet=1)
install=(install --yes --no-install-recommends)

log=$(mktemp "${TMPDIR:-/tmp}/setup.XXXXXX")
trap 'rm -f "$log"' EXIT
failed() {  # failed MESSAGE: apt's last words, then the message
  grep -E '^(E|W|Err):' "$log" | tail -n 15 >&2 || true
  echo "setup: $1" >&2
  trap - EXIT
  echo "setup: apt's whole output is in $log" >&2
  exit 1
}

shown=("${missing[@]}")
for p in "${missing_sid[@]}"; do shown+=("$p (from sid)"); done
echo "setup ($*): installing ${shown[*]}"
if [ ${#missing_sid[@]} -gt 0 ]; then
  . "$here/../tools/import/sid-packages.sh"
  sid=$(mktemp -d "${TMPDIR:-/tmp}/setup-sid.XXXXXX")
  trap 'rm -f "$log"; rm -rf "$sid"' EXIT
  sid_download "$sid" "${missing_sid[@]}" >>"$log" 2>&1 ||
    failed "cannot download ${missing_sid[*]} from the sid suite of the configured Debian archive"
  missing+=("$sid"/apt/deb/*.deb)
fi
"${apt[@]}" update >"$log" 2>&1 || failed "apt-get update failed: is the package archive reachable?"
if grep -qE '^(W|E): (Failed to fetch|Some index files failed)' "$log"; then
  failed "the package archive cannot be reached (apt-get update)"
fi

# How much: the packages with what they pull in, and the bytes to download.
count=$("${apt[@]}" "${install[@]}" --simulate "${missing[@]}" 2>>"$log" | grep -c '^Inst ') ||
  failed "apt-get cannot install these packages"
bytes=$("${apt[@]}" "${install[@]}" --print-uris -qq "${missing[@]}" 2>>"$log" | awk '{s += $3} END {print s + 0}') ||
  bytes=0
echo "setup: $count packages with their dependencies, $(( (bytes + 524288) / 1048576 )) MB to download"

start=$(date +%s)
"${apt[@]}" "${install[@]}" "${missing[@]}" >>"$log" 2>&1 || failed "apt-get install failed"
disk=$(sed -n 's/^After this operation, \(.*\) of additional disk space will be used\./\1/p' "$log" | tail -n 1)
echo "setup: installed in $(( $(date +%s) - start )) s${disk:+, $disk on disk}"
