#!/usr/bin/env bash
# Fails when a core source file includes a Windows SDK or POSIX header. Core files are
# every .h/.cpp outside *_win32.* files, the benchmarks' own *_posix.* files (tools run
# by hand in the native build, never part of a layer) and the setup/, profile_editor/,
# resources/ and platform/ folders.
set -euo pipefail
cd "$(dirname "$0")/.."
header='(windows|win[a-z0-9_]*|commctrl|commdlg|shlobj|shellapi|lm[a-z0-9_]*|io|direct|process|tchar|unistd|fcntl|dirent|pthread|dlfcn|sys/[a-z0-9_/]+)\.h'
status=0
while IFS= read -r file; do
  if grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]${header}[>\"]" "$file" >/tmp/core-include.$$ 2>/dev/null; then
    while IFS= read -r hit; do
      echo "core file includes a platform header: $file:$hit" >&2
    done </tmp/core-include.$$
    status=1
  fi
done < <(find . -path ./build -prune -o -path ./.git -prune -o \
           \( -path ./setup -o -path ./profile_editor -o -path ./resources -o -path ./platform \) -prune -o \
           -type f \( -name '*.h' -o -name '*.cpp' \) ! -name '*_win32.*' ! -path './bench/*_posix.*' -print | sort)
rm -f /tmp/core-include.$$
[ $status = 0 ] && echo "core-include check: no platform header in core files"
exit $status
