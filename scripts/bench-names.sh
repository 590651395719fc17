#!/usr/bin/env bash
# A sorted list of 10,000 names as an app builds it: the kit (indexLetter
# and sortKey per name, or both in one pass, then the sort) against ICU4J
# (zh collation keys, AlphabeticIndex, the sort), side by side in one JVM
# (bench/java/NameListBench.java); and toPinyin, sortKey, indexLetter alone.
# A measurement, not a test: it rewrites docs/performance-names.md.
#
#   bash scripts/bench-names.sh [SECONDS_PER_FIGURE]
#
# Needs Debian's libicu4j-java (bash scripts/setup.sh bench); builds in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/env.sh
icu=/usr/share/java/icu4j.jar
[ -f "$icu" ] || { echo "bench-names: $icu missing (bash scripts/setup.sh bench)" >&2; exit 1; }
build=build
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --target contactdata contactnative_kit_jar Glyphtone Dialmark >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-names.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/contactdata" bundle --sources data/src -o "$work/contactdata.bin" >/dev/null
javac -Xlint:all -Werror -encoding UTF-8 -cp "$build/contactkit.jar:$icu" -d "$work/classes" \
  bench/java/KitBench.java bench/java/NameListBench.java
java "${contact_jvm_utf8[@]}" -Djava.library.path="$build" -cp "$build/contactkit.jar:$icu:$work/classes" \
  NameListBench "$work/contactdata.bin" "${1:-2}" 2>/dev/null | grep -v '^sink' >"$work/figures.tsv"
cat "$work/figures.tsv"
python3 - "$work/figures.tsv" docs/performance-names.md <<'EOF'
import datetime, os, sys
rows = [l.rstrip('\n').split('\t') for l in open(sys.argv[1], encoding='utf-8') if '\t' in l]
f = {k: float(v) for k, v in rows}
out = ['# A contact list of 10,000 names against ICU4J', '',
       'Written by `bash scripts/bench-names.sh` (`bench/java/NameListBench.java`): 10,000 generated names (KitBench\'s),',
       'the kit and ICU4J (Debian libicu4j-java, `zh` collation, `AlphabeticIndex`) in one JVM, their rounds alternating;',
       'each figure the median of 15 rounds after a warm-up, for the whole pass of 10,000 names.', '',
       '| figure | ms per 10,000 names |', '|---|---|']
for k, v in f.items():
    out.append('| `%s` | %.2f |' % (k, v / 1e6))
icu = f['list_10000_names_icu4j']
out += ['', 'The sorted list, the kit against ICU4J: %.2f x with `listForms` (both forms in one pass), %.2f x with'
        % (f['list_10000_names_kit_one_pass'] / icu, f['list_10000_names_kit_calls'] / icu),
        '`indexLetter` and `sortKey` called apart. Target: at most ICU4J\'s time.', '',
        'Run at %s UTC, load average %.2f (other work shares the machine).'
        % (datetime.datetime.utcnow().strftime('%Y-%m-%d %H:%M'), os.getloadavg()[0])]
open(sys.argv[2], 'w', encoding='utf-8').write('\n'.join(out) + '\n')
EOF
