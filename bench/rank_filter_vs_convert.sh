#!/usr/bin/env bash
# The dust filter's 3 x 3 median on a 3000 x 2000 RGB photo beside ImageMagick's
# `-statistic median 3x3` on one thread, less what convert spends reading and writing
# the file; then radius 4 and 14 (growth with the window) and the web-palette
# mappings beside a memcpy. Builds an optimised native tree without the sanitizers in
# build/bench. Run by hand:  bash bench/rank_filter_vs_convert.sh [folder]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-/tmp/platewell-filter-bench}
mkdir -p "$folder"
cmake -S "$ROOT" -B "$ROOT/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLATEWELL_SANITIZE=OFF >/dev/null
cmake --build "$ROOT/build/bench" --target filter_bench >/dev/null

ours=$("$ROOT/build/bench/bin/filter_bench" "$folder")
echo "$ours"

# Best of three wall-clock runs of a command, in seconds.
best() {
  local best_time=
  for _ in 1 2 3; do
    local start end t
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then best_time=$t; fi
  done
  echo "$best_time"
}
median=$(best convert "$folder/in.ppm" -limit thread 1 -statistic median 3x3 "$folder/median.ppm")
plain=$(best convert "$folder/in.ppm" -limit thread 1 "$folder/copy.ppm")
theirs=$(echo "$median - $plain" | bc -l)
rank1=$(echo "$ours" | awk '$1 == "rank_radius1" {print $2}')
printf 'convert -statistic median 3x3: %.4f s (%.4f s with file reading and writing)\n' "$theirs" "$median"
printf 'RankFilter radius 1 / convert median 3x3: %.3f (below 1: ours is faster)\n' "$(echo "$rank1 / $theirs" | bc -l)"
