#!/usr/bin/env bash
# Cross builds and native tests under qemu-user: 32-bit ARM, 64-bit ARM,
# big-endian s390x and 32-bit x86; then once more with UBSan on the 32-bit
# ARM and the big-endian machine, where undefined behaviour that the host's
# word size and byte order hide would show. CROSS_ARCHES and
# CROSS_UBSAN_ARCHES override the lists (empty: skip).
set -euo pipefail
. scripts/env.sh
export CONTACT_WERROR=ON
# shellcheck disable=SC2086
bash scripts/cross-test.sh ${CROSS_ARCHES:-armhf aarch64 s390x i686}
# shellcheck disable=SC2086
if [ -n "${CROSS_UBSAN_ARCHES-armhf s390x}" ]; then
  CROSS_SANITIZE=undefined bash scripts/cross-test.sh ${CROSS_UBSAN_ARCHES-armhf s390x}
fi
