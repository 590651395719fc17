#!/usr/bin/env bash
# The Java demo on the default data, in a real JVM with -Xcheck:jni: it must
# print exactly what the tool's lookups print (the same core code, reached
# through JNI) and the kit's answers, also when the bundle lies at an odd offset inside a larger
# file, as an asset inside an APK; and CheckJNI must stay silent.
# usage: java_demo_test.sh JAVAC JAVA JAVA_ROOT LIBDIR CONTACTDATA DATA_SRC WORKDIR KIT_JAR
set -euo pipefail
javac=$1 java=$2 jroot=$3 libdir=$4 tool=$5 data=$6 work=$7 jar=$8
. "$(dirname "$0")/testlib.sh"
fresh_work
mkdir -p "$work/classes"
bundle=$work/contactdata.bin
"$tool" bundle --sources "$data" -o "$bundle" >/dev/null
# The demo on the jar, as an app has it.
"$javac" -Xlint:all -Werror -encoding UTF-8 -cp "$jar" -d "$work/classes" $(find "$jroot/demo" -name '*.java' | sort)

# The tool takes bare numbers only; the demo reads every form through the
# kit, and for a bare one also makes the native call the tool makes.
numbers=(13800138000 010 0755 021 17001234567 19212345678 14912345678 95588 11185)
dialled=(12 1380013 "+86 138-0013-8000" "(0755) 1234 5678" 999 "+86 10086")
texts=(中重庆行得 曾小明 U+3402 U+3400 U+4DFF u+4e2d x 한글 U+AC00)
{ "$tool" lookup --bundle "$bundle" "${numbers[@]}"; "$tool" pinyin --bundle "$bundle" "${texts[@]}"; } >"$work/tool.txt"
expect_grep "the tool sees a gap as null" 'GetPinyinStr(0x3402) 㐂 = [null]' "$work/tool.txt"

run_demo() {  # run_demo OUT ARGS...: OUT the native calls' lines, OUT.kit the kit's
  local out=$1 rc=0
  shift
  "$java" -Xcheck:jni "${contact_jvm_utf8[@]}" -Djava.library.path="$libdir" -cp "$work/classes:$jar" com.corvane.contact.demo.DataDemo "$@" \
    -- "${numbers[@]}" "${dialled[@]}" "${texts[@]}" >"$out.all" 2>"$out.err" || rc=$?
  grep -v -e '^NumberLocator\.' -e '^PinyinNames\.' "$out.all" >"$out" || true
  grep -e '^NumberLocator\.' -e '^PinyinNames\.' "$out.all" >"$out.kit" || true
  return $rc
}
if run_demo "$work/java.txt" --bundle "$bundle"; then pass "the demo runs"; else fail "the demo failed"; cat "$work/java.txt.err"; fi
expect_same "Java receives what the tool prints" "$work/tool.txt" "$work/java.txt"
for want in 'NumberLocator.locate("13800138000") = MOBILE 13800138000 operator=中国移动 place=北京市' \
    'NumberLocator.locate("+86 138-0013-8000") = MOBILE 13800138000 operator=中国移动 place=北京市' \
    'NumberLocator.locate("(0755) 1234 5678") = FIXED_LINE 075512345678 area=0755 place=广东省深圳市' \
    'NumberLocator.locate("010") = FIXED_LINE 010 area=010 place=北京市' \
    'NumberLocator.locate("95588") = SERVICE 95588 place=中国工商银行' 'NumberLocator.locate("999") = SERVICE 999' \
    'NumberLocator.locate("+86 10086") = SERVICE 10086 place=中国移动' 'NumberLocator.locate("1380013") = UNKNOWN 1380013' \
    'PinyinNames.toPinyin("曾小明", TONE_MARK, " ") = "zēng xiǎo míng", indexLetter "Z"'; do
  expect_grep "the kit: $want" "$want" "$work/java.txt.kit"
done

# The bundle at offset 4099 of a larger file, with bytes behind it.
size=$(stat -c %s "$bundle")
{ head -c 4099 /dev/zero | tr '\0' 'A'; cat "$bundle"; printf 'trailing bytes'; } >"$work/app.apk"
if run_demo "$work/apk.txt" --bundle "$work/app.apk" --manifest "${bundle%.bin}.manifest" --start 4099 --length "$size"
then pass "the demo runs on an asset inside a larger file"; else fail "the demo failed on the container"; cat "$work/apk.txt.err"; fi
expect_same "the same answers from the asset at offset 4099" "$work/tool.txt" "$work/apk.txt"

# Arguments in a locale that is not UTF-8: the JVM decodes them as ASCII, so
# the demo reads its arguments' bytes afresh; the answers stay the same.
if LC_ALL=C run_demo "$work/ascii.txt" --bundle "$bundle"; then pass "the demo runs in the C locale"; else
  fail "the demo failed in the C locale"; cat "$work/ascii.txt.err"; fi
expect_same "the same answers in the C locale" "$work/tool.txt" "$work/ascii.txt"

# A query that cannot be looked up as given is an error, never an answer.
for bad in "$(printf '\xe4\xb8')" "a$(printf '\xff')b" U+110000 U+4E2G; do
  set +e
  "$java" "${contact_jvm_utf8[@]}" -Djava.library.path="$libdir" -cp "$work/classes:$jar" com.corvane.contact.demo.DataDemo \
    --bundle "$bundle" -- 010 "$bad" >"$work/bad.txt" 2>"$work/bad.err"
  rc=$?
  set -e
  if [ $rc -eq 2 ] && [ ! -s "$work/bad.txt" ] && grep -q "^DataDemo: " "$work/bad.err"; then
    pass "query $(printf %q "$bad") refused"; else fail "query $(printf %q "$bad"): exit $rc, output: $(cat "$work/bad.txt")"; fi
done

# No CheckJNI warning (HotSpot prints them on standard output).
if grep -qi "warning" "$work/java.txt.all" "$work/apk.txt.all"; then fail "CheckJNI warned"; else pass "CheckJNI silent"; fi
# One error line per character not found ("error"), and no other.
notfound=$(grep -o '\["error"\]' "$work/java.txt" | wc -l)
errlines=$(grep -c "^E/" "$work/java.txt.err" || true)
if [ "$errlines" -eq "$notfound" ] && ! grep "^E/" "$work/java.txt.err" | grep -qv "GetPinyin(aCode) result NULL"; then
  pass "error log lines only for characters not found"; else fail "unexpected error log lines"; fi
numbers=$(grep -c -E '^(area|cardtype|city|haoduan)	' "${bundle%.bin}.manifest")
expect_grep "the demo registered through initFileHandlerNative" "I/initFileHandlerNative: 1946" "$work/java.txt.err"
registered=$(grep -c "I/initFileHandlerNative: 1946" "$work/java.txt.err")
if [ "$registered" -eq "$numbers" ]; then pass "every number table registered once"; else
  fail "registered $registered number tables, the manifest has $numbers"; fi
expect_grep "the demo loaded the dictionary" "I/Glyphtone_Native: Instance out Init = " "$work/java.txt.err"
finish
