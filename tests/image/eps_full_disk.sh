#!/usr/bin/env bash
# Prepares (setup) or removes (cleanup) the small disk of the EPS writer's full-disk
# test: a 64 KB memory file system that a DCS job cannot fill. Where it cannot be
# mounted, a marker beside it tells the test to skip.
set -u
action=$1
dir=$2
cleanup() {
  mountpoint -q "$dir" 2>/dev/null && umount "$dir"
  rm -rf "$dir" "$dir-unavailable"
}
case "$action" in
  setup)
    cleanup
    mkdir -p "$dir"
    mount -t tmpfs -o size=64k platewell-eps-full "$dir" 2>/dev/null || touch "$dir-unavailable"
    ;;
  cleanup) cleanup ;;
esac
exit 0
