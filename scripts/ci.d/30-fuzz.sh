#!/usr/bin/env bash
# Every fuzz target for 60 seconds on its seeds (about 2 to 3 minutes on
# two cores, the clang build included).
set -euo pipefail
bash "$(dirname "$0")/../fuzz.sh" 60
