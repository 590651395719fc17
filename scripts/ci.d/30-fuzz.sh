#!/usr/bin/env bash
# Every fuzz target (six) for 60 seconds on its seeds: about 3.5 minutes on
# two cores, the clang build included.
set -euo pipefail
CONTACT_WERROR=ON bash "$(dirname "$0")/../fuzz.sh" 60
