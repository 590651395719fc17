# Shared helpers of the tool's shell tests: `check NAME CMD...` counts a
# passing step, `fail MESSAGE` a failing one; `finish` prints the tally
# ("N passed, N failed") and sets the exit status. `fresh_work` replaces
# $work by a new folder beside it, so that two runs of one build (two ctest at
# once) never clear each other's files; `finish` removes it when every step
# passed and keeps it for a look otherwise.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/env.sh"
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; }
# expect_status WANT NAME CMD...: runs CMD, output into $out/$err files.
expect_status() {
  local want=$1 name=$2
  shift 2
  set +e
  "$@" >"$work/last.out" 2>"$work/last.err"
  local got=$?
  set -e
  if [ "$got" -eq "$want" ]; then pass "$name"; else
    fail "$name: exit status $got, wanted $want"
    sed 's/^/  | /' "$work/last.out" "$work/last.err" | head -20
  fi
}
expect_grep() {  # expect_grep NAME PATTERN FILE
  if grep -qF -- "$2" "$3"; then pass "$1"; else
    fail "$1: no line with: $2"
    sed 's/^/  | /' "$3" | head -20
  fi
}
expect_same() {  # expect_same NAME FILE_A FILE_B (or folders)
  if diff -r "$2" "$3" >"$work/last.diff"; then pass "$1"; else
    fail "$1: $2 and $3 differ"
    head -20 "$work/last.diff" | sed 's/^/  | /'
  fi
}
fresh_work() {
  mkdir -p "$(dirname "$work")"
  work=$(mktemp -d "$work.XXXXXX")
}
finish() {
  echo "$passed passed, $failed failed"
  if [ "$failed" -eq 0 ]; then rm -rf "$work"; else echo "files kept in $work"; false; fi
}
