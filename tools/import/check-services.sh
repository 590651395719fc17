#!/usr/bin/env bash
# Checks the service table data/src/services.tsv, which is kept by hand, and
# regenerates the kit's check table of it from libphonenumber's short-number
# metadata (Debian's libphonenumber8-java of its development suite, fetched as
# tools/import/sid-packages.sh says, run by tools/import/PhoneOracle.java):
#   java/test/resources/libphonenumber-services.tsv
# The source must build with the data tool; then the script lists where
# libphonenumber disagrees: numbers of the table it does not take for valid
# short numbers, and emergency numbers it knows that the table lacks. The
# table is committed: the kit's test (LibphonenumberTest) needs no
# libphonenumber. Rerun after a change of services.tsv or a libphonenumber
# update, then review the diff.
#
#   bash tools/import/check-services.sh [--jars DIR] [BUILD_DIR]   (DIR: libphonenumber.jar, geocoder.jar, prefixmapper.jar)
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/env.sh
. tools/import/sid-packages.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
jars=
if [ "${1:-}" = --jars ]; then jars=$2; shift 2; fi
sid_oracle_jars "$tmp" "$jars"
build=${1:-build}
source=data/src/services.tsv
[ -x "$build/contactdata" ] || { echo "check-services: $build/contactdata missing (build first)" >&2; exit 1; }
"$build/contactdata" build services "$source" -o "$tmp/services.bin"
"$build/contactdata" check --strict --kind services "$tmp/services.bin" >/dev/null
command -v java >/dev/null || { echo "check-services: java missing (bash scripts/setup.sh demo)" >&2; exit 1; }
out=java/test/resources/libphonenumber-services.tsv
sid_oracle_java "$tmp" services "$source" >"$tmp/services.tsv"
mv "$tmp/services.tsv" "$out"
echo "check-services: $out"
awk -F'\t' '$1 == "short" && $3 == "false" { n++; s = s " " $2 } END { printf "  %d numbers of the table are no valid short number to libphonenumber:%s\n", n, s }' "$out"
awk -F'\t' 'NR == FNR { if (!/^#/) have[$1] = 1; next }
  $1 == "emergency" && !($2 in have) { n++; s = s " " $2 } END { printf "  %d emergency numbers of libphonenumber not in the table:%s\n", n, s }' "$source" "$out"
awk -F'\t' '$1 == "short" && $4 == "true" { s = s " " $2 } END { printf "  emergency to libphonenumber among the table:%s\n", s }' "$out"
