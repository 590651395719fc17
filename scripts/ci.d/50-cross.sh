#!/usr/bin/env bash
# Cross builds and native tests under qemu-user: 32-bit ARM, 64-bit ARM,
# big-endian s390x and 32-bit x86. CROSS_ARCHES overrides the list.
set -euo pipefail
# shellcheck disable=SC2086
bash scripts/cross-test.sh ${CROSS_ARCHES:-armhf aarch64 s390x i686}
