#!/usr/bin/env bash
# The EPS and DCS files of every layout, checked by Ghostscript, tiffinfo and byte
# tools (check_eps_files.py says what is checked).
set -euo pipefail
samples=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
python3 "$(dirname "$0")/check_eps_files.py" "$samples" "$out"
