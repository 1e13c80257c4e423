#!/bin/sh
# Makes a folder tree that holds a symbolic link to a folder outside it, which Wine
# shows as a reparse-point folder (Wine cannot create one itself):
#   top/a.bin (10 bytes), top/sub/b.bin (20), top/link -> ../target,
#   target/t.bin (300), target/inner/u.bin (600)
set -eu
root=$1
rm -rf "$root"
mkdir -p "$root/top/sub" "$root/target/inner"
head -c 10 /dev/zero >"$root/top/a.bin"
head -c 20 /dev/zero >"$root/top/sub/b.bin"
head -c 300 /dev/zero >"$root/target/t.bin"
head -c 600 /dev/zero >"$root/target/inner/u.bin"
ln -s ../target "$root/top/link"
