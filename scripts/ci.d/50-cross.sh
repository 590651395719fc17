#!/usr/bin/env bash
# Cross builds and native tests under qemu-user: 32-bit ARM, 64-bit ARM and
# big-endian s390x. CROSS_ARCHES overrides the list (i686 is supported too).
set -euo pipefail
# shellcheck disable=SC2086
bash scripts/cross-test.sh ${CROSS_ARCHES:-armhf aarch64 s390x}
