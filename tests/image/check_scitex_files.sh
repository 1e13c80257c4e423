#!/usr/bin/env bash
# The independent check of the Scitex CT reader: the test executable writes Scitex CT
# fixtures with our reading of each beside it; ImageMagick reads each fixture and must
# print the same size and the same values.
set -euo pipefail
tests=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
PLATEWELL_IMAGE_OUT=$out "$tests" --gtest_filter='ScitexFiles.*' >/dev/null
status=0
count=0
for f in "$out"/*.sct; do
  name=$(basename "$f" .sct)
  convert "$f" -depth 8 txt:- | sed -n 's/^\([0-9]*,[0-9]*: ([0-9,]*)\).*/\1/p' >"$out/$name.magick"
  if ! cmp -s "$out/$name.magick" "$out/$name.ours"; then
    echo "$name: ImageMagick reads other values than we do" >&2
    diff "$out/$name.magick" "$out/$name.ours" >&2 || true
    status=1
  else
    echo "$name: ImageMagick reads the same $(wc -l <"$out/$name.ours") pixels"
  fi
  count=$((count + 1))
done
[ $count = 3 ] || { echo "expected 3 fixtures, found $count" >&2; status=1; }
exit $status
