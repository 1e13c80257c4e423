#!/usr/bin/env bash
# Prepares (setup) or removes (cleanup) the folders of the configuration file-store
# tests that the Win32 side cannot make itself: a folder that even an administrator
# cannot write to (immutable flag) and a folder on a disk too small for a
# configuration file (a 64 KB memory file system). Where either cannot be made, a
# marker file tells the test to skip that case.
set -u
action=$1
dir=$2
name="Platewell CONFIGURATION DATA"

cleanup() {
  [ -d "$dir/readonly" ] && chattr -i "$dir/readonly" 2>/dev/null
  mountpoint -q "$dir/full" 2>/dev/null && umount "$dir/full"
  rm -rf "$dir"
}

case "$action" in
  setup)
    cleanup
    mkdir -p "$dir/readonly" "$dir/full"
    printf 'old configuration bytes' >"$dir/readonly/$name"
    chattr +i "$dir/readonly" 2>/dev/null || touch "$dir/readonly-unavailable"
    if mount -t tmpfs -o size=64k platewell-full "$dir/full" 2>/dev/null; then
      printf 'old configuration bytes' >"$dir/full/$name"
    else
      touch "$dir/full-unavailable"
    fi
    ;;
  cleanup) cleanup ;;
esac
exit 0
