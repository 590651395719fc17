#!/usr/bin/env bash
# The README's main job on a fresh machine: a minimal Debian 12 made with
# debootstrap, in a chroot, in a bare environment (no locale, no PATH),
# set up and run as a new user runs it, with its answers checked
# (scripts/fresh-machine.sh). Needs root and the Debian archive. On two
# cores about 1 minute with the base and the packages cached, about 2.5 the
# first time on a machine (debootstrap, then 217 MB of packages).
set -euo pipefail
. scripts/env.sh
bash scripts/fresh-machine.sh
