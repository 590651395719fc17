#!/usr/bin/env bash
# Release build of everything, then every test registered with CTest
# (native unit tests, Java end-to-end tests, tool tests). Warnings are
# errors here, as in every CI build.
set -euo pipefail
. scripts/env.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DCONTACT_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j2
