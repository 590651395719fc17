#!/usr/bin/env bash
# Checks that an output holds every expected answer, each as a whole line;
# names each one missing and fails then.
#   check-answers.sh WHAT OUTPUT_FILE [ANSWERS_FILE]
# ANSWERS_FILE: one answer a line, '#' starts a comment line; by default
# scripts/main-job.answers, the answers of the main job.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"
what=$1 out=$2 answers_file=${3:-$here/main-job.answers}
mapfile -t answers < <(grep -v '^#' "$answers_file")
missing=0
for want in "${answers[@]}"; do
  if ! grep -qxF -- "$want" "$out"; then
    echo "$what did not print: $want" >&2
    missing=$((missing + 1))
  fi
done
[ $missing -eq 0 ] || exit 1
echo "$what gave the ${#answers[@]} expected answers"
