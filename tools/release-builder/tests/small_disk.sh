#!/usr/bin/env bash
# The small disk of the disk-full end-to-end cases: a 128 MiB ext4 file system
# in an image file ("<folder>.img"), loop-mounted (room for a game folder with
# the engine built with its debug information, about 31 MiB, and the chunked
# cases' 50 MiB update). Not a tmpfs: a full tmpfs
# still creates folders, a full ext4 (like NTFS) does not, and the cases need
# that. 1 KiB blocks, no blocks reserved for root, 8192 inodes.
#
#   small_disk.sh mount <folder>     mounts it there and marks it with
#                                     "small-disk.mounted"
#   small_disk.sh unmount <folder>   unmounts it and deletes the image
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
    image="$dir.img"
    rm -f "$image"
    if truncate -s 128M "$image" && mkfs.ext4 -q -F -m 0 -b 1024 -N 8192 "$image" 2>/dev/null &&
      mount -o loop "$image" "$dir" 2>/dev/null; then
      echo mounted >"$dir/small-disk.mounted"
      echo "small disk: a 128 MiB ext4 image loop-mounted at $dir"
    else
      rm -f "$image"
      echo "small disk: no ext4 image could be loop-mounted at $dir (needs root): the disk-full cases skip themselves"
    fi
    ;;
  unmount)
    if mountpoint -q "$dir"; then umount "$dir" 2>/dev/null || umount -l "$dir"; fi
    rm -f "$dir.img"
    echo "small disk: $dir unmounted"
    ;;
  *)
    echo "usage: $0 mount|unmount <folder>" >&2
    exit 2
    ;;
esac
