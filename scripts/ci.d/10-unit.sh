#!/usr/bin/env bash
# Release build of everything, then every test registered with CTest
# (native unit tests, Java end-to-end tests, tool tests). Warnings are
# errors here, as in every CI build. The preset "ci" (CMakePresets.json)
# holds the flags.
set -euo pipefail
. scripts/env.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j2
