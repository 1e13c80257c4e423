#!/usr/bin/env bash
# The newsphoto reader and writer beside cat and dd bs=1M on the same bytes on the same
# disk (goal: within 1.2 x). Run by hand after building the native tree, best with
# -DPLATEWELL_SANITIZE=OFF:  bash bench/newsphoto_vs_cat.sh [folder]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-/tmp/platewell-newsphoto-bench}
mkdir -p "$folder"
ours=$("${NEWSPHOTO_BENCH:-$ROOT/build/native/bin/newsphoto_bench}" "$folder" 10)
echo "$ours"
# Best of ten runs of a command, in seconds to the microsecond (process start included);
# with NEW_FILE set, that file is removed before each run, so every write makes a new
# file as the newsphoto writer's do.
best() {
  python3 - "$@" <<'TIMER'
import os, subprocess, sys, time
best = 1e9
for _ in range(10):
    if os.environ.get("NEW_FILE"):
        try:
            os.remove(os.environ["NEW_FILE"])
        except FileNotFoundError:
            pass
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    best = min(best, time.perf_counter() - start)
print(f"{best:.4f}")
TIMER
}
cat "$folder"/written*.IIM >"$folder/written_bytes.bin"
cat_read=$(best cat "$folder/raw_rgb.IIM")
dd_read=$(best dd if="$folder/raw_rgb.IIM" of=/dev/null bs=1M)
dd_write=$(NEW_FILE="$folder/copy.bin" best dd if="$folder/written_bytes.bin" of="$folder/copy.bin" bs=1M)
echo "the same bytes by the system's tools, best of 10:"
echo "  cat read:  $cat_read s"
echo "  dd read:   $dd_read s"
echo "  dd write:  $dd_write s ($(wc -c <"$folder/written_bytes.bin") bytes, as the three written files)"
rm -f "$folder/written_bytes.bin" "$folder/copy.bin"
read_s=$(echo "$ours" | awk '/^read/ { print $(NF-1) }')
decode_s=$(echo "$ours" | awk '/^decode/ { print $(NF-1) }')
write_s=$(echo "$ours" | awk '/^write/ { print $(NF-1) }')
awk -v r="$read_s" -v c="$cat_read" -v d="$dd_read" -v w="$write_s" -v dw="$dd_write" -v k="$decode_s" 'BEGIN {
  printf "ratios (goal: at most 1.2): read %.2f x cat, %.2f x dd; write %.2f x dd\n", r / c, r / d, w / dw
  printf "the decoding alone, of bytes held in memory: %.2f x cat\n", k / c }'
