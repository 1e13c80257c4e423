#!/usr/bin/env bash
# The TIFF and JPEG files the encoder services write, read by independent tools:
# tiffinfo must read each TIFF without an error, djpeg must decode each JPEG to the
# size that was written.
set -euo pipefail
tests=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
PLATEWELL_IMAGE_OUT=$out "$tests" --gtest_filter='FormatServiceFiles/*' >/dev/null
status=0
count=0
for f in "$out"/*.tif; do
  count=$((count + 1))
  info=$(tiffinfo "$f" 2>&1) || { echo "$(basename "$f"): tiffinfo fails" >&2; status=1; continue; }
  if grep -qi 'error' <<<"$info" || ! grep -q 'Image Width: 160 Image Length: 128' <<<"$info"; then
    echo "$(basename "$f"): tiffinfo reads no 160 x 128 image" >&2
    status=1
  else
    echo "$(basename "$f"): tiffinfo reads 160 x 128"
  fi
done
for f in "$out"/*.jpg; do
  count=$((count + 1))
  header=$(djpeg -pnm "$f" 2>&1 | head -c 20 | tr '\n' ' ') || true
  case $header in
    "P5 160 128 255 "* | "P6 160 128 255 "*) echo "$(basename "$f"): djpeg decodes 160 x 128" ;;
    *) echo "$(basename "$f"): djpeg does not decode 160 x 128 ($header)" >&2; status=1 ;;
  esac
done
[ $count = 4 ] || { echo "expected 4 written files, found $count" >&2; status=1; }
exit $status
