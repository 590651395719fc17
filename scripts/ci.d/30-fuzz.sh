#!/usr/bin/env bash
# Every fuzz target for 60 seconds on its seeds: about 4 minutes on
# two cores, the clang build included.
set -euo pipefail
. scripts/env.sh
CONTACT_WERROR=ON bash "$(dirname "$0")/../fuzz.sh" 60
