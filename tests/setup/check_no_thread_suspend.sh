#!/usr/bin/env bash
# The program never suspends or resumes a thread: no object of ours refers to
# SuspendThread or ResumeThread. The import table of the program may still list them
# for one reason only: the static MinGW threads runtime (its pthread_cancel emulation,
# which the program never calls) refers to them; that is checked too.
# Usage: check_no_thread_suspend.sh <objdump> <nm> <c++ compiler> <program.exe> <build folder>
set -euo pipefail
objdump=$1 nm=$2 cxx=$3 exe=$4 build=$5
pattern='(SuspendThread|ResumeThread)'

ours=$(find "$build" \( -name '*.obj' -o -name '*.a' \) -print0 |
  xargs -0 "$nm" -A --undefined-only 2>/dev/null | grep -E "__imp_$pattern\$" || true)
if [ -n "$ours" ]; then
  echo "objects of the program refer to thread suspension:"
  echo "$ours"
  exit 1
fi

imports=$("$objdump" -p "$exe" | grep -E "[[:space:]]$pattern\$" || true)
if [ -z "$imports" ]; then
  echo "no SuspendThread or ResumeThread in $(basename "$exe")"
  exit 0
fi
runtime=$("$cxx" -print-file-name=libpthread.a)
runtimeUses=$("$nm" -A --undefined-only "$runtime" 2>/dev/null | grep -E "__imp_$pattern\$" || true)
if [ -n "$runtimeUses" ]; then
  echo "imported only for the MinGW threads runtime ($runtime); no object of the program uses them"
  exit 0
fi
echo "the program imports thread suspension from an unknown source:"
echo "$imports"
exit 1
