#!/usr/bin/env bash
# Prepares (setup) or removes (cleanup) the folder of the conversion job tests that the
# Win32 side cannot make itself: outputs whose temporary names are a full disk (links
# to /dev/full, where every write fails with "no space left"). Without /dev/full the
# folder is not made and the tests skip those cases.
set -u
action=$1
dir=$2

case "$action" in
  setup)
    rm -rf "$dir"
    if [ -c /dev/full ]; then
      mkdir -p "$dir/full"
      for name in copy.jpg photo.tif; do ln -s /dev/full "$dir/full/$name.tmp"; done
    fi
    ;;
  cleanup) rm -rf "$dir" ;;
esac
exit 0
