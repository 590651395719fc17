#!/usr/bin/env bash
# Runs every test stage in scripts/ci.d in name order; stops at the first
# that fails. One stage by name: scripts/test-all.sh 10-unit
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/.."
. scripts/env.sh
stages=("$here"/ci.d/*.sh)
if [ $# -gt 0 ]; then stages=(); for s in "$@"; do stages+=("$here/ci.d/$s.sh"); done; fi
for stage in "${stages[@]}"; do
  name=$(basename "$stage" .sh)
  echo "=== $name"
  start=$(date +%s)
  bash "$stage"
  echo "=== $name passed in $(( $(date +%s) - start ))s"
done
echo "=== all stages passed"
