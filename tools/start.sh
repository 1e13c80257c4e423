#!/usr/bin/env bash
# Sets up the machine, builds Platewell.exe and starts it under Wine from its program
# folder (the current directory at start), on the user's display when DISPLAY is set,
# else on a private Xvfb. Returns when the main window is closed.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
PROGRAM=${PLATEWELL_PROGRAM_FOLDER:-/var/lib/platewell/program}
PREFIX=${PLATEWELL_WINEPREFIX:-/var/lib/platewell/wine}

bash tools/setup.sh
cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
cmake --build build/win -j "$(nproc)" --target Platewell

mkdir -p "$PROGRAM"
cp build/win/bin/Platewell.exe "$PROGRAM/"

. tools/wine_env.sh
wine_env_start "$PREFIX"
trap wine_env_stop EXIT
echo "Platewell starts in $PROGRAM on display $DISPLAY"
cd "$PROGRAM"
wine ./Platewell.exe
