#!/usr/bin/env bash
# The newsphoto reader and writer beside cat and dd bs=1M on the same bytes on the same
# disk (goal: within 1.2 x). Run by hand after building the native tree, best with
# -DPLATEWELL_SANITIZE=OFF:  bash bench/newsphoto_vs_cat.sh [folder]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-/tmp/platewell-newsphoto-bench}
mkdir -p "$folder"
"${NEWSPHOTO_BENCH:-$ROOT/build/native/bin/newsphoto_bench}" "$folder" 3
# Best of three runs of a command, in seconds; with NEW_FILE set, that file is removed
# before each run, so every write makes a new file as the newsphoto writer's do.
best() {
  local best=999 t
  TIMEFORMAT=%R
  for _ in 1 2 3; do
    [ -n "${NEW_FILE:-}" ] && rm -f "$NEW_FILE"
    t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
  done
  echo "$best"
}
cat "$folder"/written*.IIM >"$folder/written_bytes.bin"
echo "the same bytes by the system's tools, best of 3:"
echo "  cat read:  $(best cat "$folder/raw_rgb.IIM") s"
echo "  dd read:   $(best dd if="$folder/raw_rgb.IIM" of=/dev/null bs=1M) s"
echo "  dd write:  $(NEW_FILE="$folder/copy.bin" best dd if="$folder/written_bytes.bin" of="$folder/copy.bin" bs=1M) s" \
  "($(wc -c <"$folder/written_bytes.bin") bytes, as the three written files)"
rm -f "$folder/written_bytes.bin" "$folder/copy.bin"
