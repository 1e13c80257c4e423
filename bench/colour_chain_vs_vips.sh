#!/usr/bin/env bash
# Whole 3000 x 2000 RGB image to CMYK through the ICC chain beside `vips icc_transform`
# on one thread with the same profiles (written by colour_transform_bench into the
# folder). Run by hand after building the Win32 tree, with vips installed
# (libvips-tools):  bash bench/colour_chain_vs_vips.sh [folder]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-/tmp/platewell-colour-bench}
mkdir -p "$folder"
. "$ROOT/tools/wine_env.sh"
wine_env_start
trap wine_env_stop EXIT
wine "$ROOT/build/win/bin/colour_transform_bench.exe" "$(winepath -w "$folder")"
# A noisy RGB image in vips's own format (so that file reading costs little, and no two
# neighbours are alike for the library's one-pixel cache).
for n in 1 2 3; do
  vips gaussnoise "$folder/g$n.v" 3000 2000 --mean 128 --sigma 50
  vips cast "$folder/g$n.v" "$folder/c$n.v" uchar
done
vips bandjoin "$folder/c1.v $folder/c2.v $folder/c3.v" "$folder/rgb.v"
echo "vips icc_transform, one thread (load, convert, save):"
for round in 1 2 3; do
  VIPS_CONCURRENCY=1 /usr/bin/time -f "  %e s" vips icc_transform "$folder/rgb.v" "$folder/cmyk.v" \
    "$folder/bench_press.icc" --input-profile "$folder/bench_rgb.icc" --intent perceptual --depth 8
done
