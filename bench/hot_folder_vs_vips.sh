#!/usr/bin/env bash
# Converts N RGB TIFFs of 3000 x 2000 (default 200) to CMYK TIFF through one channel of
# the real program under Wine, and the same files with `vips icc_transform` on one
# thread: per file, and as a shell loop over the whole set. Prints both figures and the
# ratios. Run by hand after the Win32 build: bash bench/hot_folder_vs_vips.sh [N] [folder]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
N=${1:-200}
WORK=${2:-$(mktemp -d /tmp/platewell-bench.XXXXXX)}
mkdir -p "$WORK/images" "$WORK/vips-out"

echo "making $N RGB TIFFs of 3000 x 2000 in $WORK/images"
vips gaussnoise "$WORK/noise.v" 3000 2000 --mean 128 --sigma 60
vips bandjoin "$WORK/noise.v $WORK/noise.v $WORK/noise.v" "$WORK/rgb.v"
vips cast "$WORK/rgb.v" "$WORK/rgb8.v" uchar
vips copy "$WORK/rgb8.v" "$WORK/one.tif[compression=none]" --interpretation srgb
for i in $(seq -w 1 "$N"); do cp "$WORK/one.tif" "$WORK/images/f$i.tif"; done

vips_loop() {  # the whole set through vips icc_transform; prints the seconds
  local start end
  start=$(date +%s.%N)
  for f in "$WORK"/images/*.tif; do
    vips icc_transform "$f" "$WORK/vips-out/$(basename "$f")[compression=none]" cmyk --input-profile srgb
  done
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
echo "vips icc_transform, one thread per file"
vips_total=$(VIPS_CONCURRENCY=1 vips_loop)
echo "vips icc_transform, a shell loop with vips' own threads"
vips_loop_total=$(vips_loop)

echo "Platewell under Wine, one channel"
. "$ROOT/tools/wine_env.sh"
PLATEWELL_PRIVATE_DISPLAY=1 wine_env_start "$WORK/prefix"
trap wine_env_stop EXIT
PROGRAM="$WORK/program"
mkdir -p "$PROGRAM"
cp "$ROOT/build/win/bin/Platewell.exe" "$PROGRAM/"
ln -sfn "$PROGRAM" "$WINEPREFIX/dosdevices/q:"
wine "$ROOT/build/win/bin/platewell_fixture.exe" demo 'Q:\' Q >/dev/null
rm -f "$PROGRAM/In/sample.tif"
(cd "$PROGRAM" && wine ./Platewell.exe >/dev/null 2>&1 &)
sleep 10
# One file first, so that the colour tables are made before the clock starts.
cp "$WORK/one.tif" "$PROGRAM/In/warmup.tif"
while [ ! -f "$PROGRAM/Out/warmup.tif" ]; do sleep 0.2; done
start=$(date +%s.%N)
mv "$WORK"/images/*.tif "$PROGRAM/In/"
while [ "$(ls "$PROGRAM/Out" | grep -c '^f.*\.tif$')" -lt "$N" ]; do sleep 0.2; done
end=$(date +%s.%N)
ours_total=$(echo "$end - $start" | bc -l)

printf 'files: %d\n' "$N"
printf 'vips, 1 thread: %8.2f s  %6.3f s per file  %6.1f files/min\n' "$vips_total" \
  "$(echo "$vips_total / $N" | bc -l)" "$(echo "60 * $N / $vips_total" | bc -l)"
printf 'vips loop:      %8.2f s  %6.3f s per file  %6.1f files/min\n' "$vips_loop_total" \
  "$(echo "$vips_loop_total / $N" | bc -l)" "$(echo "60 * $N / $vips_loop_total" | bc -l)"
printf 'Platewell:      %8.2f s  %6.3f s per file  %6.1f files/min\n' "$ours_total" \
  "$(echo "$ours_total / $N" | bc -l)" "$(echo "60 * $N / $ours_total" | bc -l)"
printf 'per-file ratio (Platewell / vips, 1 thread): %.2f\n' "$(echo "$ours_total / $vips_total" | bc -l)"
printf 'files-per-minute ratio (vips loop / Platewell): %.2f\n' "$(echo "$ours_total / $vips_loop_total" | bc -l)"
