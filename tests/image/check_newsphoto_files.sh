#!/usr/bin/env bash
# The newsphoto files the writer makes, read by independent tools: a dataset walker of
# its own (Python) checks the records, their order and the announced sizes and joins
# the object data; djpeg must decode that JPEG to the size the record 3 announces.
set -euo pipefail
tests=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
PLATEWELL_IMAGE_OUT=$out "$tests" --gtest_filter='NewsphotoRoundTrip.*' >/dev/null
status=0
count=0
for f in "$out"/*.IIM; do
  count=$((count + 1))
  name=$(basename "$f")
  if ! size=$(python3 - "$f" "$out/$name.jpg" <<'EOF'
import re, struct, sys

data = open(sys.argv[1], 'rb').read()
datasets, at = [], 0
while at < len(data):
    if data[at] != 0x1C or len(data) - at < 5:
        sys.exit('no dataset at %d' % at)
    record, number, length = data[at + 1], data[at + 2], struct.unpack('>H', data[at + 3:at + 5])[0]
    head = 5
    if length & 0x8000:
        n = length & 0x7FFF
        length = int.from_bytes(data[at + 5:at + 5 + n], 'big')
        head += n
    if at + head + length > len(data):
        sys.exit('dataset %d:%d runs past the end' % (record, number))
    datasets.append((record, number, data[at + head:at + head + length]))
    at += head + length

def value(record, number):
    return next(v for r, n, v in datasets if (r, n) == (record, number))

records = [r for r, _, _ in datasets]
if records != sorted(records):
    sys.exit('records out of order: %s' % records)
if not re.fullmatch(rb'04000\d{3}', value(1, 40)):
    sys.exit('1:40 is %r' % value(1, 40))
if not re.fullmatch(rb'\d{8}', value(1, 70)) or value(3, 10)[6:14] != value(1, 70):
    sys.exit('1:70 %r and 3:10 %r' % (value(1, 70), value(3, 10)))
if not re.fullmatch(rb'\d{6}[+-]\d{4}', value(1, 80)):
    sys.exit('1:80 is %r' % value(1, 80))
jpeg = b''.join(v for r, n, v in datasets if (r, n) == (8, 10))
parts = [len(v) for r, n, v in datasets if (r, n) == (8, 10)]
size = struct.unpack('>I', value(7, 90))[0]
if size != len(jpeg) or struct.unpack('>I', value(9, 10))[0] != len(jpeg) or 0 in parts:
    sys.exit('announced %d, confirmed %r, data %d in %s' % (size, value(9, 10), len(jpeg), parts))
record_size = struct.unpack('>I', value(7, 20))[0]
if any(p != record_size for p in parts[:-1]) or parts[-1] > record_size:
    sys.exit('8:10 records %s against 7:20 = %d' % (parts, record_size))
open(sys.argv[2], 'wb').write(jpeg)
print(struct.unpack('>H', value(3, 20))[0], struct.unpack('>H', value(3, 30))[0])
EOF
  ); then
    echo "$name: the dataset walk fails" >&2
    status=1
    continue
  fi
  read -r width height <<<"$size"
  header=$(djpeg -pnm "$out/$name.jpg" 2>&1 | head -c 20 | tr '\n' ' ') || true
  case $header in
    "P5 $width $height 255 "* | "P6 $width $height 255 "*) echo "$name: records in order, djpeg decodes $width x $height" ;;
    *) echo "$name: djpeg does not decode $width x $height ($header)" >&2; status=1 ;;
  esac
done
[ $count = 5 ] || { echo "expected 5 written files, found $count" >&2; status=1; }
exit $status
