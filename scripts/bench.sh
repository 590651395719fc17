#!/usr/bin/env bash
# Runs every benchmark in one go and writes docs/performance.md: the native
# benchmarks (floor, ours, the peer geocoder), then the Java harness of the
# eight JNI methods, each figure with its ratio to the floor and to the peer.
#
#   bash scripts/bench.sh                 # the default data (data/src), else synthetic
#   BENCH_SECONDS=0.5 bash scripts/bench.sh   # shorter run (seconds per figure)
#   BENCH_SYNTHETIC=1 bash scripts/bench.sh  # the synthetic workload of bench/Workload.cpp
#   CONTACT_BENCH_BUNDLE=path/to/bundle.bin bash scripts/bench.sh
#
# Build tree: build-bench/ (the preset "bench"). Needs libbenchmark-dev, libphonenumber-dev, a JDK
# and python3 (bash scripts/setup.sh bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/env.sh
build=$root/build-bench
seconds=${BENCH_SECONDS:-2}

cmake --preset bench >/dev/null
cmake --build "$build" --target contact_bench bench_write_workload JniBenchRef Dialmark Glyphtone >/dev/null
[ -x "$build/bench/contact_bench" ] || { echo "bench: not built (Google Benchmark or libphonenumber missing: bash scripts/setup.sh bench)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "bench: python3 missing (bash scripts/setup.sh bench)" >&2; exit 1; }

work=$(mktemp -d /tmp/contact-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The workload: the default data (built here from data/src with the data
# tool, as scripts/demo.sh does), else a synthetic one.
bundle=${CONTACT_BENCH_BUNDLE:-}
if [ -z "$bundle" ] && [ -z "${BENCH_SYNTHETIC:-}" ] && [ -d data/src ] && cmake --build "$build" --target contactdata >/dev/null 2>&1 \
   && [ -x "$build/contactdata" ]; then
  mkdir -p "$build/data"
  if "$build/contactdata" bundle --sources data/src -o "$build/data/contactdata.bin" >/dev/null; then
    bundle=$build/data/contactdata.bin
  fi
fi
mkdir -p "$work/workload"
if [ -n "$bundle" ]; then
  manifest=${CONTACT_BENCH_BUNDLE_MANIFEST:-${bundle%.*}.manifest}
  echo "bench: workload over $bundle"
  "$build/bench/bench_write_workload" "$work/workload" "$bundle" "$manifest"
else
  echo "bench: no default data (data/src or the data tool missing); synthetic workload"
  "$build/bench/bench_write_workload" "$work/workload"
fi

echo "bench: native benchmarks"
# Log lines of the libraries go to standard error; keep them out of the way.
CONTACT_BENCH_WORKLOAD=$work/workload "$build/bench/contact_bench" \
  --benchmark_min_time="$(python3 -c "print(max(0.05, $seconds / 10))")" \
  --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
  --benchmark_out="$work/native.json" --benchmark_out_format=json >/dev/null 2>"$work/native.err" \
  || { tail -20 "$work/native.err" >&2; exit 1; }

echo "bench: JNI harness"
mkdir -p "$build/jnibench"
javac -Xlint:all -Werror -encoding UTF-8 -d "$build/jnibench" \
  java/src/com/corvane/contact/util/phonenuminfo/Dialmark.java \
  java/src/com/corvane/contact/util/pinyinlib/Glyphtone.java bench/java/JniBench.java bench/java/JniBenchRef.java
java "${contact_jvm_utf8[@]}" -Djava.library.path="$build:$build/bench" -cp "$build/jnibench" JniBench "$work/workload" "$seconds" \
  >"$work/jni.tsv" 2>"$work/jni.err" || { tail -20 "$work/jni.err" >&2; exit 1; }

# The Java kit over a real bundle (none with the synthetic workload): locate
# against the native call it wraps, search keys of 10,000 generated names.
: >"$work/kit.tsv"
if [ -n "$bundle" ]; then
  echo "bench: Java kit"
  cmake --build "$build" --target contactnative_kit_jar >/dev/null
  mkdir -p "$build/kitbench"
  javac -Xlint:all -Werror -encoding UTF-8 -cp "$build/contactkit.jar" -d "$build/kitbench" bench/java/KitBench.java
  java "${contact_jvm_utf8[@]}" -Djava.library.path="$build" -cp "$build/contactkit.jar:$build/kitbench" KitBench "$bundle" "$seconds" \
    >"$work/kit.tsv" 2>"$work/kit.err" || { tail -20 "$work/kit.err" >&2; exit 1; }
fi

python3 - "$work" "$root/docs/performance.md" "$root" <<'EOF'
import json, os, platform, subprocess, sys, datetime
work, out, root = sys.argv[1], sys.argv[2], sys.argv[3]

def sh(cmd):
    try:
        return subprocess.run(cmd, shell=True, capture_output=True, text=True).stdout.strip()
    except Exception:
        return ""

native = {}
extra = {}
for b in json.load(open(os.path.join(work, "native.json")))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name = b["run_name"].split("/")[0]
    native[name] = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
    extra[name] = {k: v for k, v in b.items() if k in ("described", "sections")}
jni = {}
for line in open(os.path.join(work, "jni.tsv")):
    k, v = line.split("\t")
    jni[k] = float(v)
source = ""
for line in open(os.path.join(work, "workload", "manifest.txt")):
    if line.startswith("source "):
        source = line[7:].strip().replace(root + "/", "")
counts = {"mobile": 0, "fixed": 0, "pinyin": 0, "table": 0}
for line in open(os.path.join(work, "workload", "manifest.txt")):
    w = line.split()
    if w and w[0] in counts:
        counts[w[0]] += 1

def ns(v):
    return f"{v:,.0f} ns" if v >= 100 else f"{v:.1f} ns"

peer_m = native["BM_MobilePeerParseDescribe"]
peer_f = native["BM_FixedPeerParseDescribe"]
rows = []
def row(what, ours, floor=None, floor_target=None, peer=None, peer_target=None, note=""):
    r_floor = ours / floor if floor else None
    r_peer = ours / peer if peer else None
    met = []
    if floor_target is not None:
        met.append(("met" if r_floor <= floor_target else "NOT met") + f" (≤ {floor_target} × floor)")
    if peer_target is not None:
        met.append(("met" if r_peer <= peer_target else "NOT met") + f" (≤ {peer_target} × peer)")
    rows.append((what, ns(ours), ns(floor) if floor else "–", f"{r_floor:.2f}" if r_floor else "–",
                 f"{r_peer:.2f}" if r_peer else "–", "; ".join(met) or note))

row("Mobile lookup, native (`SearchMobileEx`)", native["BM_MobileOurs"], native["BM_MobileFloor"], 1.1, peer_m)
row("Mobile lookup, JNI (`seachMobileNumNative`)", jni["jni_seachMobileNumNative"], jni["jni_floor_mobile"], 1.25, peer_m, 0.65)
row("Fixed-line lookup, native (`SearchPhone`)", native["BM_FixedOurs"], native["BM_FixedFloor"], 1.2, peer_f)
row("Fixed-line lookup, JNI (`seachPhoneNumNative`)", jni["jni_seachPhoneNumNative"], jni["jni_floor_fixed"], 1.5, peer_f, 0.23)
gp = native["BM_GetPinyin"]
rows.append(("`GetPinyin`, every section loaded", ns(gp), "–", "–", "–", ("met" if gp < 50 else "NOT met") + " (< 50 ns)"))
r = jni["jni_GetPinyinStr"] / jni["jni_ref_GetPinyinStr_from_memory"]
rows.append(("`GetPinyinStr`, JNI", ns(jni["jni_GetPinyinStr"]), ns(jni["jni_ref_GetPinyinStr_from_memory"]) + " (yardstick)",
             f"{r:.2f}", "–", ("met" if r <= 1.5 else "NOT met") + " (≤ 1.5 × yardstick)"))

others = [
    ("Mobile floor, native: seek + read of haoduan, city and card-type regions", native["BM_MobileFloor"]),
    ("Mobile floor, in the JVM's process (bench-only JNI library, one call per 256)", jni["jni_floor_mobile"]),
    ("Fixed-line floor, native: seek + read of the area region", native["BM_FixedFloor"]),
    ("Fixed-line floor, in the JVM's process", jni["jni_floor_fixed"]),
    ("Our mobile lookup run natively in the JVM's process (bench-only library's copy of the core)", jni["jvm_native_mobile"]),
    ("Our fixed-line lookup run natively in the JVM's process", jni["jvm_native_fixed"]),
    ("`seachMobileNumNative`'s JNI calls alone, around texts in memory (class, array, characters, 2 strings)", jni["jni_mobile_calls_alone"]),
    ("`seachPhoneNumNative`'s JNI calls alone (characters, 1 string)", jni["jni_fixed_calls_alone"]),
    ("the same with `GetStringUTFRegion` into a local buffer instead of `GetStringUTFChars`", jni["jni_fixed_calls_alone_utf_region"]),
    ("the same declared `synchronized`, as the `Dialmark` methods are", jni["jni_fixed_calls_alone_synchronized"]),
    ("Peer, mobile: describe a parsed number", native["BM_MobilePeerDescribe"]),
    ("Peer, mobile: parse + describe the text", peer_m),
    ("Peer, fixed-line: describe a parsed number", native["BM_FixedPeerDescribe"]),
    ("Peer, fixed-line: parse + describe the text", peer_f),
    ("`Instance`/`Init` (header and section index, 4 log lines)", native["BM_InstanceInit"]),
    ("Loading every section once (first lookup into each)", native["BM_LoadEverySection"]),
    ("`GetHanyul`, JNI", jni["jni_GetHanyul"]),
    (f"`initFileHandlerNative` × {int(jni['tables'])} tables + `ReleaseNative`, JNI", jni["jni_initFileHandlerNative_all_tables_and_ReleaseNative"]),
    ("`InitLib` + `Release`, JNI", jni["jni_InitLib_and_Release"]),
]

cpu = sh("lscpu | sed -n 's/^Model name: *//p'")
lines = []
lines.append("# Performance")
lines.append("")
lines.append("Written by `scripts/bench.sh` (do not edit by hand). Every figure is the median of repeated, interleaved")
lines.append("measurements in one run; ratios compare figures of the same run. Lower is better.")
lines.append("")
lines.append("## Targets")
lines.append("")
lines.append("| figure | ours | floor | ratio to floor | ratio to peer parse + describe | target |")
lines.append("|---|---|---|---|---|---|")
for r in rows:
    lines.append("| " + " | ".join(r) + " |")
lines.append("")
lines.append("## All figures")
lines.append("")
lines.append("| figure | median |")
lines.append("|---|---|")
for what, v in others:
    lines.append(f"| {what} | {ns(v)} |")
d = extra.get("BM_FixedPeerParseDescribe", {}).get("described")
if d is not None:
    lines.append("")
    lines.append(f"The peer found a description for {100 * extra['BM_MobilePeerParseDescribe']['described']:.0f}% of the mobile and "
                 f"{100 * d:.0f}% of the fixed-line numbers.")
lines.append("")
kit = {}
for line in open(os.path.join(work, "kit.tsv")):
    k, v = line.split("\t")
    kit[k] = float(v)
if kit:
    lines.append("## The Java kit")
    lines.append("")
    lines.append("`bench/java/KitBench.java` on the same bundle: `NumberLocator.locate` on numbers as they arrive")
    lines.append("(`+86 138 0013 8000`, `0755-12345678`) against the bare native call it makes, in alternating rounds; search keys of")
    lines.append("10,000 generated contact names (common surnames, some compound or with a surname reading, 4% Latin names, 5%")
    lines.append("labels of a place or bank, a surname and a title: 厦门王总); the word table is "
                 + (f"{kit['words_bytes']:,.0f} bytes of the bundle." if "words_bytes" in kit else "the bundle's."))
    lines.append("10,000 contacts' numbers (mobile with separators or +86, fixed-line with area code, local numbers without one)")
    lines.append("indexed by `matchKey`, and incoming numbers in E.164 (a local number's as a call from 010) matched against them.")
    lines.append("")
    lines.append("| figure | median | target |")
    lines.append("|---|---|---|")
    for what, ours, base in (("mobile", "locate_mobile", "native_mobile"), ("fixed-line", "locate_fixed", "native_fixed")):
        r = kit[ours] / kit[base]
        lines.append(f"| `locate`, {what}: {ns(kit[ours])} against {ns(kit[base])} native | {r:.2f} × | "
                     + ("met" if r <= 1.3 else "NOT met") + " (≤ 1.3 × the native call) |")
    for what, ours, base in (("mobile", "locate_mobile_all_fields", "native_mobile"),
                             ("fixed-line", "locate_fixed_all_fields", "native_fixed")):
        if ours in kit:
            r = kit[ours] / kit[base]
            lines.append(f"| `locate`, {what}, every field read (E.164, display form, region, extension, place): "
                         f"{ns(kit[ours])} | {r:.2f} × | " + ("met" if r <= 1.3 else "NOT met") + " (≤ 1.3 × the native call) |")
    if "locate_service" in kit:
        lines.append(f"| `locate`, a service number named by the service table (`95588`, `+86 10086`) | "
                     f"{ns(kit['locate_service'])} | – |")
    if "formatAsYouType_keystroke" in kit:
        lines.append(f"| `formatAsYouType`, one keystroke (the digits typed so far) | {ns(kit['formatAsYouType_keystroke'])} | – |")
    if "locate_international_formatted" in kit:
        lines.append(f"| `locate(...).formatted()` of an international number (`+1 650 253 0000`, `+44 (0)20 7946 0018`, ...) "
                     f"| {ns(kit['locate_international_formatted'])} | – |")
        lines.append(f"| `formatAsYouType`, one keystroke of a number typed with `+` (`+4420794`) "
                     f"| {ns(kit['formatAsYouType_plus_keystroke'])} | – |")
        lines.append(f"| `matchKey` of 10,000 contacts' numbers, the index built once | "
                     f"{kit['index_10000_contact_numbers'] / 1e6:.1f} ms | – |")
        ms = kit["match_incoming_10000_contacts"] / 1e6
        lines.append(f"| one incoming number matched against 10,000 contacts' numbers (its key, the bucket, `sameNumber`) | "
                     f"{ms * 1e3:.1f} µs | " + ("met" if ms < 5 else "NOT met") + " (< 5 ms) |")
        lines.append(f"| the same without the index: `sameNumber` with each of the 10,000 | "
                     f"{kit['match_incoming_10000_contacts_without_index'] / 1e6:.1f} ms | – |")
    for k in sorted(kit):
        if k.startswith("match_10000_keys_"):
            q = k[len("match_10000_keys_"):]
            ms = kit[k] / 1e6
            lines.append(f"| one query `{q}` over 10,000 keys ({int(kit['hits_' + q])} hits) | {ms:.2f} ms | "
                         + ("met" if ms < 5 else "NOT met") + " (< 5 ms) |")
    for k in sorted(kit):
        if k.startswith("ranked_search_10000_keys_"):
            q = k[len("ranked_search_10000_keys_"):]
            ms = kit[k] / 1e6
            lines.append(f"| one keystroke `{q}`: `score` of 10,000 keys with numbers, the {int(kit['ranked_hits_' + q])} hits "
                         f"sorted | {ms:.2f} ms | " + ("met" if ms < 2 else "NOT met") + " (< 2 ms) |")
    lines.append(f"| `searchKey` for 10,000 names | {kit['searchKey_10000_names'] / 1e6:.1f} ms | – |")
    if "searchKey_10000_names_with_numbers" in kit:
        lines.append(f"| `searchKey` for 10,000 names with their numbers (one or two each; `NumberLocator` reads each) | "
                     f"{kit['searchKey_10000_names_with_numbers'] / 1e6:.1f} ms | – |")
    for k, what in (("toPinyin", "`toPinyin`"), ("sortKey", "`sortKey`")):
        lines.append(f"| {what} for 10,000 names, word table loaded / without it | {kit[k + '_10000_names'] / 1e6:.1f} ms / "
                     f"{kit[k + '_10000_names_without_words'] / 1e6:.1f} ms | – |")
    if "register_first" in kit:
        lines.append(f"| `ContactData.register`, the first of the process (loads both libraries) | {kit['register_first'] / 1e6:.1f} ms | – |")
        lines.append(f"| `ContactData.register` again while registered (identity check, swap) | {kit['register_again'] / 1e6:.2f} ms | – |")
        if "register_again_descriptor" in kit:
            lines.append(f"| the same from a `FileDescriptor` on a desktop JVM (read on a thread of the kit's) | "
                         f"{kit['register_again_descriptor'] / 1e6:.2f} ms | – |")
        for phase, what in (("", "alone"), ("_register_waiting", "with a `register` waiting")):
            key = "sortKey_parallel_held_10000_names" + phase
            if key in kit:
                lines.append(f"| `sortKey` of 10,000 names on a parallel stream inside a `hold()`, {what} | "
                             f"{kit[key] / 1e6:.1f} ms | – |")
        lines.append(f"| a `locate` that meets a swap: 200th longest of the calls during 200 registers | "
                     f"{kit['locate_200th_longest_during_register'] / 1e3:.0f} µs | – |")
        lines.append(f"| `locate`, median call: alone / during those registers | {ns(kit['locate_median_alone'])} / "
                     f"{ns(kit['locate_median_during_register'])} | – |")
    lines.append("")
    if "register_first" in kit:
        lines.append("Every kit call holds the registered data for the whole call; `register` reads and checks the new bundle")
        lines.append("first and waits only to release the native tables and register the new ones: calls that arrive while it")
        lines.append("waits go after it (unless an app's `hold()` is open, which lets every call in), so a call that meets a swap")
        lines.append("waits for about that long, the row above, and the libraries never hold two sets of tables. What is held")
        lines.append("twice for a moment: the kit's own descriptor on the old and the new file, and the parsed tables of the")
        lines.append("kinds read in Java until the old registration is let go, "
                     f"{kit['java_tables_bytes'] / 1024:.0f} KiB of heap")
        lines.append("for this bundle (what a registration takes beyond none).")
        lines.append("")
lines.append("## Where the time beyond the floor goes")
lines.append("")
lines.append("- The keyed scan: every lookup scans its text table from the first record to the key, on average half of the")
lines.append("  city or area table. With SSE2 the scan finds the stop positions 64 bytes per step and follows the record chain")
lines.append("  by bit scans (other targets skip 8 bytes per step); that still inspects every byte before the key, while the")
lines.append("  floor only copies it. This is most of what remains, above all for the fixed-line lookup, whose floor is small.")
lines.append("- The reads themselves: one `pread` per region on the stream's descriptor, where the floor makes the `lseek` +")
lines.append("  `read` that the design describes: one system call fewer per region, which can bring a lookup under the floor;")
lines.append("  no stream-layer locking or dispatch around it, and no file position shared with anyone.")
lines.append("- The two result texts (allocation, copy, free) and the segment bisection: small.")
lines.append("- Through JNI: the bridge's JNI calls themselves (see the figure of the mobile bridge's calls alone), the")
lines.append("  modified-UTF-8 check of each text, and the VM's share of the machine: our lookups run natively inside the JVM's")
lines.append("  process cost more than in the native benchmark, as the floors do.")
lines.append("")
lines.append("## What is measured")
lines.append("")
lines.append(f"- Workload: {source}; {counts['table']} tables, {counts['mobile']} mobile numbers, {counts['fixed']} fixed-line numbers "
             f"and {counts['pinyin']} characters, cycled through in order. The files are in the page cache.")
lines.append("- Floor: the reads the design mandates and nothing else, on the same files: `lseek` + `read` of the haoduan, city")
lines.append("  and card-type regions for a mobile lookup, of the area region for a fixed-line one, into a reused buffer.")
lines.append("- Ours, native: the registry's `SearchMobileByKey` (`FindHaoduanFile`, then `PhoneNumTool::SearchMobileEx`) / `SearchAreaCode`")
lines.append("  on the registered tables, as the bridge calls them, freeing the returned texts;")
lines.append("  `Chinese2PinyinManager::GetPinyin` after every section was loaded.")
lines.append("- Ours, JNI: the Java harness `bench/java/JniBench.java` (no JMH: warm-up, then 15 rounds of alternating batches,")
lines.append("  median), calling the `Dialmark` and `Glyphtone` methods on the same workload. The JNI floors run in the same")
lines.append("  process from the bench-only library `libJniBenchRef`, in alternating batches with our calls.")
lines.append("- `GetPinyinStr` yardstick: `libJniBenchRef`'s `fromMemory`, the same JNI calls (class lookup, array, one")
lines.append("  `NewStringUTF` per reading) from readings already in memory.")
lines.append("- Peer: the offline geocoder of libphonenumber (Debian's libphonenumber-dev), locale zh_CN, on the same numbers:")
lines.append("  the mobile number as is, the fixed-line number as area code + an 8-digit subscriber number (we are handed the")
lines.append("  area code, as the app passes it).")
lines.append("")
lines.append("## Machine")
lines.append("")
quota = sh("cat /sys/fs/cgroup/cpu.max 2>/dev/null")
cores = f"{os.cpu_count()} CPUs visible"
if quota and quota.split()[0] != "max":
    q, period = quota.split()[:2]
    cores += f", a CPU quota of {int(q) / int(period):g} cores"
lines.append(f"- CPU: {cpu}, {cores}; load average at the end of the run: {os.getloadavg()[0]:.2f} (other work shares the machine)")
lines.append(f"- {platform.system()} {platform.release()}; {sh('g++ --version | head -1')}; {sh('java -version 2>&1 | head -1')}")
lines.append(f"- Run at {datetime.datetime.utcnow().strftime('%Y-%m-%d %H:%M')} UTC")
lines.append("")
lines.append("## Reproduce")
lines.append("")
lines.append("    bash scripts/setup.sh bench  # packages: scripts/packages.d/demo.txt and bench.txt")
lines.append("    bash scripts/bench.sh        # builds build-bench/, runs everything, rewrites this file")
lines.append("")
lines.append("`BENCH_SECONDS` sets the seconds per figure (default 2); `BENCH_SYNTHETIC=1` takes the synthetic workload instead of")
lines.append("the default data (built from `data/src` into `build-bench/data`); `CONTACT_BENCH_BUNDLE` names another bundle. The native")
lines.append("benchmarks alone: `build-bench/bench/contact_bench` (Google Benchmark flags apply; `CONTACT_BENCH_WORKLOAD=DIR` takes a")
lines.append("workload written by `bench_write_workload DIR [BUNDLE MANIFEST]`, else a synthetic one is written to /tmp).")
os.makedirs(os.path.dirname(out), exist_ok=True)
open(out, "w").write("\n".join(lines) + "\n")
print("\n".join(lines[:20]))
EOF
