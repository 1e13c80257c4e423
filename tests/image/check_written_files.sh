#!/usr/bin/env bash
# The independent check of the BMP, PICT and TIFF writers: the test executable writes
# the files with raw RGB references beside them, ImageMagick reads each file back, and
# its size and pixels must be ours; tiffinfo must find the TIFF files uncompressed, in
# Intel byte order, in one strip.
set -euo pipefail
tests=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
PLATEWELL_IMAGE_OUT=$out "$tests" --gtest_filter='WrittenFiles.*' >/dev/null
status=0
for f in "$out"/*.tif; do
  info=$(tiffinfo "$f" 2>&1) || { echo "$(basename "$f"): tiffinfo fails" >&2; status=1; continue; }
  grep -q 'Compression Scheme: None' <<<"$info" && grep -q 'Rows/Strip: 23' <<<"$info" &&
    [ "$(head -c 2 "$f")" = II ] || { echo "$(basename "$f"): not an uncompressed Intel TIFF in one strip" >&2; status=1; }
done
for f in "$out"/*.bmp "$out"/*.pict "$out"/*.tif; do
  name=$(basename "$f")
  size=$(identify -format '%w x %h' "$f")
  if [ "$size" != "37 x 23" ]; then
    echo "$name: ImageMagick reads $size, not 37 x 23" >&2
    status=1
    continue
  fi
  case $f in *.pict) magick_in="PICT:$f" ;; *) magick_in="$f" ;; esac
  convert "$magick_in" -depth 8 "rgb:$out/$name.read"
  if ! cmp -s "$out/$name.read" "$f.rgb"; then
    echo "$name: ImageMagick reads other pixels than were written" >&2
    status=1
  else
    echo "$name: ImageMagick reads $size with the same pixels"
  fi
done
exit $status
