#!/usr/bin/env bash
# Checks the layout of written profile and table cache files with ordinary byte tools,
# independently of the engine's own readers.
set -euo pipefail
tool=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder"
"$tool" "$folder"

fail=0
expect() {  # description, actual, expected
  if [ "$2" != "$3" ]; then echo "FAIL $1: got '$2', expected '$3'"; fail=1; else echo "ok   $1"; fi
}
bytes() { od -An -v -tu1 -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

expect "new profile size" "$(stat -c %s "$folder/new.prf")" 1001
expect "profile name" "$(head -c 11 "$folder/new.prf")" "New Profile"
expect "GCR and UCA levels at 159" "$(bytes "$folder/new.prf" 159 2)" "60 45"
expect "dot-gain parameters at 374" "$(bytes "$folder/new.prf" 374 5)" "35 35 35 35 35"
expect "K contrast curve at 353" "$(bytes "$folder/new.prf" 353 5)" "0 5 10 15 19"
expect "table profile size" "$(stat -c %s "$folder/table.prf")" 253328
expect "table profile type" "$(bytes "$folder/table.prf" 33 1)" "1"
expect "table length at entry byte 628" "$(od -An -tu4 -j 661 -N 4 "$folder/table.prf" | tr -d ' ')" 252327
expect "table follows the entry" "$(bytes "$folder/table.prf" 1001 4)" "1 44 1 90"
expect "no temporary file left" "$(ls "$folder" | grep -c '\$\$\$' || true)" 0

cache="$folder/News18.TC4"
expect "cache size" "$(stat -c %s "$cache")" 1639380
expect "cache magic" "$(bytes "$cache" 0 4)" "26 27 28 29"
expect "cache gamma at 972" "$(od -An -tf8 -j 972 -N 8 "$cache" | tr -d ' ')" 1.8
expect "tables A, B, C, black" "$(bytes "$cache" 980 1) $(bytes "$cache" 525268 1) $(bytes "$cache" 1049556 1) $(bytes "$cache" 1573844 1)" "1 2 3 4"
exit $fail
