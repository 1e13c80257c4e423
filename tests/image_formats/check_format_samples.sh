#!/usr/bin/env bash
# Checks the sample outputs of the TIFF, JPEG and GIF writers with independent tools:
# tiffinfo and tiffdump read every TIFF (unknown-tag warnings only for the private
# caption tags 33579 and 33580), djpeg decodes every JPEG, and exiftool reads the IPTC
# back in order; giftext reads every GIF, and gif2rgb and ImageMagick give exactly the
# palette-expanded pixels. $1 is the sample writer.
set -euo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1" "$out"
cd "$out"
fail=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; fail=1; fi
}

head_bytes=$(od -A n -t x1 -N 10 grey.tif | tr -d ' \n')
check "grey TIFF header" test "$head_bytes" = 4d4d002a00000008000d

for tif in grey iptc10 lab keywords dib palette; do
  messages=$(tiffinfo "$tif.tif" 2>&1 >/dev/null || echo "tiffinfo failed")
  unexpected=$(grep -v -E 'Unknown field with tag (33579|33580) ' <<<"$messages" | grep -v '^$' || true)
  check "tiffinfo $tif.tif has no other message" test -z "$unexpected"
  check "tiffdump $tif.tif" tiffdump "$tif.tif" >/dev/null
done
check "grey TIFF has no unknown tags" test -z "$(tiffinfo grey.tif 2>&1 >/dev/null)"

for jpg in keywords caption2000 resources70000 cmyk noise_q100; do
  check "djpeg $jpg.jpg" djpeg -outfile /dev/null "$jpg.jpg"
done

for file in keywords.jpg keywords.tif; do
  check "keywords of $file in order" test "$(exiftool -s3 -Keywords "$file")" = "a, b, c"
done
check "2,000-byte caption survives" test "$(exiftool -s3 -Caption-Abstract caption2000.jpg | tr -d '\n' | wc -c)" = 2000
check "IPTC of a 70,000-byte resource block" test "$(exiftool -s3 -Headline resources70000.jpg)" = "Big block"
check "exiftool finds no fault in the large block" test "$(exiftool -s3 -validate resources70000.jpg)" = OK
while read -r gif pixels; do
  check "giftext $gif.gif" sh -c "giftext '$gif.gif' >/dev/null"
  check "gif2rgb pixels of $gif.gif" sh -c "gif2rgb -1 -o '$gif.g2r' '$gif.gif' && cmp -s '$gif.g2r' '$pixels.rgb'"
  check "ImageMagick pixels of $gif.gif" sh -c "convert '$gif.gif' -depth 8 rgb:- | cmp -s - '$pixels.rgb'"
done <gifs.txt
exit $fail
