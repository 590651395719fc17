#!/usr/bin/env bash
# The README's main job on a fresh machine: a minimal Debian 12 made with
# debootstrap, in a chroot, in a bare environment (no locale, no PATH),
# set up and run as a new user runs it, with its answers checked
# (scripts/fresh-machine.sh). Needs root and the Debian archive.
set -euo pipefail
bash scripts/fresh-machine.sh
