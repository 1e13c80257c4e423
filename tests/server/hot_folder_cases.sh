#!/usr/bin/env bash
# The host side of the hot-folder end-to-end tests.
#   setup DIR OUT    inputs made by independent tools in DIR (a JPEG by ImageMagick) and a
#                    64 KB memory disk DIR/full; earlier program folders in OUT removed
#   check DIR OUT    the outputs the program left in OUT, read by independent tools
#   cleanup DIR OUT  the memory disk unmounted, DIR removed
set -u
action=$1
dir=$2
out=$3
fail=0

check() {  # description, command...
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

# The bytes of a JPEG from its first start-of-scan marker on.
scan_data() { python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
at = data.find(b'\xff\xda')
sys.stdout.buffer.write(data[at:] if at >= 0 else b'')
PY
}

case "$action" in
  setup)
    mountpoint -q "$dir/full" 2>/dev/null && umount "$dir/full"
    rm -rf "$dir" "$out"/hot-folder-*
    mkdir -p "$dir/full"
    convert -size 160x120 gradient:red-blue -quality 90 "$dir/photo.jpg"
    exiftool -q -IPTC:ObjectName=CON -o "$dir/object-name.jpg" "$dir/photo.jpg"
    # A Photo CD pack of a 768 x 512 picture, and ImageMagick's own reading of it.
    convert -seed 11 -size 768x512 plasma:fractal -blur 0x2 -depth 8 "$dir/pcd_picture.ppm"
    convert "$dir/pcd_picture.ppm" "$dir/pack.pcd"
    convert "$dir/pack.pcd" -depth 8 rgb:"$dir/pack.rgb"
    mount -t tmpfs -o size=64k platewell-out-full "$dir/full" 2>/dev/null || touch "$dir/full-unavailable"
    ;;
  check)
    basic="$out/hot-folder-basic"
    info=$(tiffinfo "$basic/Out/sample.tif" 2>&1)
    check "CMYK TIFF is separated" grep -q "Photometric Interpretation: separated" <<<"$info"
    check "CMYK TIFF has 4 samples" grep -q "Samples/Pixel: 4" <<<"$info"
    check "CMYK TIFF keeps its size" grep -q "Image Width: 320 Image Length: 240" <<<"$info"
    check "JPEG output decodes" djpeg -outfile /dev/null "$basic/OutJpeg/photo.jpg"
    check "JPEG copy keeps the input's data" cmp <(scan_data "$dir/photo.jpg") <(scan_data "$basic/OutCopy/photo.jpg")
    check "shared folder: TIFF output" tiffinfo "$basic/OutShared1/both.tif"
    # The Photo CD pack's output against ImageMagick's reading: at most 2 levels apart
    # on average.
    pcd="$out/hot-folder-photo-cd/Out/pack.tif"
    check "Photo CD output is 768 x 512" grep -q "Image Width: 768 Image Length: 512" <<<"$(tiffinfo "$pcd" 2>&1)"
    check "Photo CD output matches ImageMagick's reading" python3 - "$pcd" "$dir/pack.rgb" <<'PY'
import subprocess, sys
ours = subprocess.run(['convert', sys.argv[1], '-depth', '8', 'rgb:-'], capture_output=True, check=True).stdout
theirs = open(sys.argv[2], 'rb').read()
assert len(ours) == len(theirs), (len(ours), len(theirs))
mean = sum(abs(a - b) for a, b in zip(ours, theirs)) / len(ours)
print('mean difference', mean)
assert mean <= 2.0
PY
    exit $fail
    ;;
  cleanup)
    mountpoint -q "$dir/full" 2>/dev/null && umount "$dir/full"
    rm -rf "$dir"
    ;;
esac
exit 0
