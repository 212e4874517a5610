#!/usr/bin/env bash
# The small disk of the disk-full end-to-end cases: a size-limited tmpfs.
#
#   small_disk.sh mount <folder>     mounts a 64 MiB tmpfs there and marks it
#                                     with "small-disk.mounted"
#   small_disk.sh unmount <folder>   unmounts it again
#
# Mounting needs root (the test command runs as root where it can); elsewhere
# the folder stays an ordinary one without the mark and the cases skip
# themselves. Both actions always succeed.
set -u
action=${1:-} dir=${2:-}
if [ -z "$dir" ]; then
  echo "usage: $0 mount|unmount <folder>" >&2
  exit 2
fi
case "$action" in
  mount)
    mkdir -p "$dir"
    if mountpoint -q "$dir"; then umount "$dir" 2>/dev/null || umount -l "$dir"; fi
    rm -rf "${dir:?}"/* 2>/dev/null
    if mount -t tmpfs -o size=64m,mode=0755 tessaria-small-disk "$dir" 2>/dev/null; then
      echo mounted >"$dir/small-disk.mounted"
      echo "small disk: a 64 MiB tmpfs at $dir"
    else
      echo "small disk: no tmpfs could be mounted at $dir (needs root): the disk-full cases skip themselves"
    fi
    ;;
  unmount)
    if mountpoint -q "$dir"; then umount "$dir" 2>/dev/null || umount -l "$dir"; fi
    echo "small disk: $dir unmounted"
    ;;
  *)
    echo "usage: $0 mount|unmount <folder>" >&2
    exit 2
    ;;
esac
