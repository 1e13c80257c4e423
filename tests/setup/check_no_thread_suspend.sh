#!/usr/bin/env bash
# The program never suspends or resumes a thread: no object of ours refers to
# SuspendThread or ResumeThread, and the program's import table lists neither (the
# threads runtime's references are bound to refusing stubs).
# Usage: check_no_thread_suspend.sh <objdump> <nm> <c++ compiler> <program.exe> <build folder>
set -euo pipefail
objdump=$1 nm=$2 exe=$4 build=$5
pattern='(SuspendThread|ResumeThread)'

ours=$(find "$build" \( -name '*.obj' -o -name '*.a' \) -print0 |
  xargs -0 "$nm" -A --undefined-only 2>/dev/null | grep -E "__imp_$pattern\$" || true)
if [ -n "$ours" ]; then
  echo "objects of the program refer to thread suspension:"
  echo "$ours"
  exit 1
fi

imports=$("$objdump" -p "$exe" | grep -E "[[:space:]]$pattern\$" || true)
if [ -n "$imports" ]; then
  echo "$(basename "$exe") imports thread suspension:"
  echo "$imports"
  exit 1
fi
echo "no SuspendThread or ResumeThread in $(basename "$exe")"
