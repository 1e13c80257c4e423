#!/usr/bin/env bash
# The built-in ICC profiles in resources/ are exactly what their generator writes, and
# exiftool reads them as the kinds of profile the engine expects.
set -euo pipefail
tool=$1
resources=$2
folder=$3
rm -rf "$folder"
mkdir -p "$folder"
"$tool" "$folder"
fail=0
for name in gendisp.icc icclab1.icc; do
  if cmp -s "$folder/$name" "$resources/$name"; then echo "ok   $name is current"; else echo "FAIL $name differs from its generator's output"; fail=1; fi
done
expect() {  # description, actual, expected
  if [ "$2" != "$3" ]; then echo "FAIL $1: got '$2', expected '$3'"; fail=1; else echo "ok   $1"; fi
}
tags() { exiftool -s3 -ProfileClass -ColorSpaceData -ProfileConnectionSpace -ProfileVersion "$1" | tr '\n' '|'; }
expect "display profile" "$(tags "$resources/gendisp.icc")" "Display Device Profile|RGB|XYZ|2.1.0|"
expect "Lab profile" "$(tags "$resources/icclab1.icc")" "Abstract Profile|Lab|Lab|2.1.0|"
expect "display tags" "$(exiftool -s3 -RedTRC -GreenMatrixColumn -MediaWhitePoint -ProfileDescription "$resources/gendisp.icc" | sed 's/(Binary.*)/binary/' | tr '\n' '|')" \
  "binary|0.38512 0.7169 0.09706|0.95045 1 1.08905|Platewell generic display|"
exit $fail
