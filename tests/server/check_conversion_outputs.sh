#!/usr/bin/env bash
# Checks the files the conversion job tests wrote (kept in the artifact folder, or
# beside the test program when the tests ran outside the test command) with tools that
# share no code with ours: tiffinfo for the separated TIFF, djpeg for the JPEG outputs,
# Ghostscript for EPS and DCS.
set -euo pipefail
artifacts=$1
fallback=$2

find_file() {
  if [ -f "$artifacts/$1" ]; then echo "$artifacts/$1"; else echo "$fallback/$1"; fi
}

cmyk=$(find_file conversion_cmyk.tif)
info=$(tiffinfo "$cmyk" 2>&1)
grep -q 'Image Width: 64 Image Length: 48' <<<"$info" || { echo "CMYK TIFF size: $info"; exit 1; }
grep -q 'Samples/Pixel: 4' <<<"$info" || { echo "CMYK TIFF samples: $info"; exit 1; }
grep -qi 'Photometric Interpretation: separated' <<<"$info" || { echo "CMYK TIFF photometric: $info"; exit 1; }

rgb=$(find_file conversion_rgb.jpg)
header=$(djpeg -pnm "$rgb" | head -c 13 | tr '\n' ' ')
[[ "$header" == "P6 40 30 255 "* ]] || { echo "JPEG output decodes as: $header"; exit 1; }

copy=$(find_file conversion_copy.jpg)
input=$(find_file conversion_copy_input.jpg)
cmp -s "$copy" "$input" || { echo "the JPEG copy differs from its input"; exit 1; }
cmp -s <(djpeg -pnm "$copy") <(djpeg -pnm "$input") || { echo "the JPEG copy decodes differently"; exit 1; }
# EPS and DCS outputs of the job render in Ghostscript (the DOS header is skipped by
# the interpreter itself).
for name in conversion_format4.eps conversion_format5.eps conversion_format6.eps; do
  eps=$(find_file "$name")
  rendered=$(mktemp)
  gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=tiff32nc -sOutputFile="$rendered" "$eps" >/dev/null 2>&1 &&
    tiffinfo "$rendered" >/dev/null 2>&1 ||
    { echo "$name does not render"; exit 1; }
done
echo "conversion outputs: separated TIFF, JPEG, JPEG copy and EPS/DCS check out"
