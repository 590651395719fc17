#!/usr/bin/env bash
# Regenerates the kit's check tables from libphonenumber, Debian's
# libphonenumber8-java of its development suite (fetched as
# tools/import/sid-packages.sh says), run by tools/import/PhoneOracle.java:
#   java/test/resources/libphonenumber-numbers.tsv  valid numbers, E.164, national format, region
#   java/test/resources/libphonenumber-typing.tsv   the as-you-type formatter for region CN
#   java/test/resources/libphonenumber-international.tsv  every region's display form, bracketed trunk
#                                                    prefixes, local lengths by area code, typing with + and 00
# The tables are committed: the kit's test (LibphonenumberTest) needs no
# libphonenumber. Rerun after a libphonenumber update, then review the diff
# and the test's list of deliberate differences.
#
#   bash tools/import/oracle-tables.sh [--jars DIR]   (DIR: libphonenumber.jar, geocoder.jar, prefixmapper.jar)
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/env.sh
. tools/import/sid-packages.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
jars=
if [ "${1:-}" = --jars ]; then jars=$2; shift 2; fi
sid_oracle_jars "$tmp" "$jars"
command -v java >/dev/null || { echo "oracle-tables: java missing (bash scripts/setup.sh demo)" >&2; exit 1; }
out=java/test/resources
sid_oracle_java "$tmp" numbers >"$tmp/numbers.tsv"
sid_oracle_java "$tmp" typing >"$tmp/typing.tsv"
sid_oracle_java "$tmp" international >"$tmp/international.tsv"
mv "$tmp/numbers.tsv" "$out/libphonenumber-numbers.tsv"
mv "$tmp/typing.tsv" "$out/libphonenumber-typing.tsv"
mv "$tmp/international.tsv" "$out/libphonenumber-international.tsv"
echo "oracle-tables: $out/libphonenumber-numbers.tsv ($(grep -vc '^#' "$out/libphonenumber-numbers.tsv") numbers)," \
  "$out/libphonenumber-typing.tsv ($(grep -vc '^#' "$out/libphonenumber-typing.tsv") typed numbers)"
