#!/usr/bin/env bash
# Runs one of the README's two commands as a new user would: on a freshly
# made minimal Debian 12 (debootstrap --variant=minbase bookworm) in a
# chroot, in a bare environment (env -i: no locale, no PATH), on a copy of
# this tree's files as git sees them (tracked and untracked, not ignored).
# The first command must exit 0 and print every answer of
# scripts/main-job.answers; the second must exit 0.
#
#   bash scripts/fresh-machine.sh [--user] [--command N]
#
#   --user        run it as a normal user "dev" who has sudo (else as root)
#   --command N   the README's Nth command (default 1, the main job)
#
# Needs root (it asks sudo otherwise) and debootstrap (scripts/setup.sh test).
# The chroot lives in build-fresh/; /proc and /dev are mounted into it and
# always unmounted again. Kept between runs in FRESH_CACHE (default
# /var/cache/contact-fresh): the debootstrapped base as a tarball (made anew
# when 30 days old) and the packages apt downloaded, so that only the first
# run downloads everything; every run still asks the archive for its index.
# FRESH_KEEP=1 leaves the chroot in build-fresh/root after the run.
# FRESH_MIRROR: the Debian archive (default: the one this machine's apt is
# configured with, as tools/import/sid-packages.sh finds it). FRESH_TREE: another tree to copy in (default: this one).
# FRESH_WORK: the folder of the chroot (default build-fresh), for runs side by side.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"
cd "$here/.."
. tools/import/sid-packages.sh
me=fresh-machine

user=0
command=1
while [ $# -gt 0 ]; do
  case $1 in
    --user) user=1 ;;
    --command) command=${2:?--command needs N}; shift ;;
    *) echo "usage: $0 [--user] [--command N]" >&2; exit 2 ;;
  esac
  shift
done

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "$me: making a chroot needs root, and sudo is not installed" >&2; exit 1; }
  exec sudo env ${FRESH_CACHE:+FRESH_CACHE="$FRESH_CACHE"} ${FRESH_MIRROR:+FRESH_MIRROR="$FRESH_MIRROR"} \
    ${FRESH_TREE:+FRESH_TREE="$FRESH_TREE"} ${FRESH_KEEP:+FRESH_KEEP="$FRESH_KEEP"} ${FRESH_WORK:+FRESH_WORK="$FRESH_WORK"} bash "$0" "$@"
fi
command -v debootstrap >/dev/null || { echo "$me: debootstrap missing (bash scripts/setup.sh test)" >&2; exit 1; }

tree=${FRESH_TREE:-$PWD}
cache=${FRESH_CACHE:-/var/cache/contact-fresh}
suite=bookworm
arch=$(dpkg --print-architecture)
mirror=${FRESH_MIRROR:-$(debian_archive)} || { echo "$me: set FRESH_MIRROR to a Debian archive" >&2; exit 1; }
work=${FRESH_WORK:-$PWD/build-fresh}
root=$work/root

# The README's Nth command: the Nth line of its first sh block, without its comment.
line=$(awk '/^```sh$/ {inside = 1; next} /^```/ {if (inside) exit} inside' "$tree/README.md" | sed -n "${command}p")
readme_command=$(sed 's/[[:space:]]*#.*$//' <<<"$line")
[ -n "$readme_command" ] || { echo "$me: the README has no command $command in its first sh block" >&2; exit 1; }

# Without the archive no fresh machine can be set up: say so, never pass.
if ! wget -q -T 30 -t 2 -O /dev/null "$mirror/dists/$suite/InRelease"; then
  echo "$me: the Debian archive $mirror cannot be reached (dists/$suite/InRelease);" \
       "a fresh machine cannot be set up without it" >&2
  exit 1
fi

mounted=()
cleanup() {
  local i
  for (( i = ${#mounted[@]} - 1; i >= 0; i-- )); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  mounted=()
  if [ -z "${FRESH_KEEP:-}" ] && ! awk -v r="$root/" 'index($2, r) == 1 {found = 1} END {exit !found}' /proc/mounts; then
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Leftovers of a run that was killed: unmount, then remove, never across a mount.
while read -r m; do umount "$m" 2>/dev/null || umount -l "$m"; done < <(awk -v r="$root/" 'index($2, r) == 1 {print $2}' /proc/mounts | sort -r)
rm -rf --one-file-system "$root"
mkdir -p "$work" "$cache/archives"

base=$cache/$suite-minbase-$arch.tar.gz
if [ -z "$(find "$base" -mtime -30 2>/dev/null)" ]; then
  echo "$me: making the base: debootstrap --variant=minbase $suite ($mirror)"
  start=$(date +%s)
  new=$(mktemp -d "$cache/base.XXXXXX")  # runs of other trees may make one at the same time
  if ! debootstrap --variant=minbase "$suite" "$new/root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 20 "$work/debootstrap.log" >&2
    echo "$me: debootstrap failed (log: $work/debootstrap.log)" >&2
    exit 1
  fi
  tar --numeric-owner -C "$new/root" -czf "$new/base.tar.gz" .
  mv "$new/base.tar.gz" "$base"
  rm -rf --one-file-system "$new"
  echo "$me: base made and kept in $base in $(( $(date +%s) - start )) s"
fi
mkdir -p "$root"
tar --numeric-owner -C "$root" -xzf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_into() {  # mount_into TARGET MOUNT-ARGS...
  local target=$root$1
  shift
  mount "$@" "$target"
  mounted+=("$target")
}
mount_into /proc -t proc proc
mount_into /dev --bind /dev
# The packages downloaded before, copied in (linked where the file system
# allows) rather than mounted: apt locks its archives folder, and runs of
# other trees may share the cache.
copy_debs() {  # copy_debs FROM TO: each .deb that TO lacks, whole or not at all
  local deb name
  for deb in "$1"/*.deb; do
    name=${deb##*/}
    [ -e "$deb" ] && [ ! -e "$2/$name" ] || continue
    { ln "$deb" "$2/.$name.$$" 2>/dev/null || cp "$deb" "$2/.$name.$$"; } && mv "$2/.$name.$$" "$2/$name"
  done
}
copy_debs "$cache/archives" "$root/var/cache/apt/archives"

home=/root
as=()
if [ $user -eq 1 ]; then
  echo "$me: installing sudo and adding the user dev who may use it"
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin bash -c \
    'apt-get -qq update && DEBIAN_FRONTEND=noninteractive apt-get -qq install --yes sudo >/dev/null &&
     useradd --create-home --shell /bin/bash dev && echo "dev ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/dev' \
    >"$work/user.log" 2>&1 || { cat "$work/user.log" >&2; echo "$me: could not set up the user" >&2; exit 1; }
  home=/home/dev
  as=(--userspec=dev:dev)
fi
mkdir -p "$root$home/contact"
if git -C "$tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' listed < <(git -C "$tree" ls-files -z --cached --others --exclude-standard)
  files=()
  for f in "${listed[@]}"; do [ ! -e "$tree/$f" ] || files+=("$f"); done  # not the deleted ones
  printf '%s\0' "${files[@]}" | tar -C "$tree" --null -T - -cf - | tar -C "$root$home/contact" -xf -
else  # a copy without git (this script run on a fresh machine itself): all but the build folders
  tar -C "$tree" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$root$home/contact" -xf -
fi
[ $user -eq 0 ] || chroot "$root" chown -R dev:dev "$home/contact"

echo "$me: on a fresh $suite (minbase, env -i, as $([ $user -eq 1 ] && echo "dev, with sudo" || echo root)):"
echo "$me: \$ $readme_command"
start=$(date +%s)
set +e
chroot "${as[@]}" "$root" /usr/bin/env -i bash -c "cd $home/contact && $readme_command" 2>&1 | tee "$work/run.log"
rc=${PIPESTATUS[0]}
set -e
seconds=$(( $(date +%s) - start ))
copy_debs "$root/var/cache/apt/archives" "$cache/archives"
find "$cache/archives" -maxdepth 1 -name '*.deb' -mtime +60 -delete  # bounds the cache
echo "$me: the README's command $command exited $rc after $seconds s, printing $(wc -l <"$work/run.log") lines"
[ "$rc" -eq 0 ] || { echo "$me: the README's command $command failed on a fresh machine" >&2; exit 1; }
if [ "$command" -eq 1 ]; then bash scripts/check-answers.sh "$me: the main job" "$work/run.log"; fi
