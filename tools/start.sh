#!/usr/bin/env bash
# Sets up the machine, builds Platewell.exe and starts it under Wine from its program
# folder (the current directory at start), on the user's display when DISPLAY is set,
# else on a private Xvfb. The program folder is mapped to a Wine drive letter; on the
# first run the configuration fixture tool gives it one channel on that drive ("In" to
# "Out"), and every run drops a small RGB TIFF into "In". Returns when the main
# window is closed.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
PROGRAM=${PLATEWELL_PROGRAM_FOLDER:-/var/lib/platewell/program}
PREFIX=${PLATEWELL_WINEPREFIX:-/var/lib/platewell/wine}
DRIVE=${PLATEWELL_DRIVE:-p}
DRIVE=${DRIVE,,}

bash tools/setup.sh
cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
cmake --build build/win -j "$(nproc)" --target Platewell platewell_fixture

mkdir -p "$PROGRAM"
PROGRAM=$(cd "$PROGRAM" && pwd)
cp build/win/bin/Platewell.exe "$PROGRAM/"

. tools/wine_env.sh
wine_env_start "$PREFIX"
trap wine_env_stop EXIT
ln -sfn "$PROGRAM" "$WINEPREFIX/dosdevices/$DRIVE:"
wine build/win/bin/platewell_fixture.exe demo "${DRIVE^^}:\\" "${DRIVE^^}"
echo "Platewell starts in $PROGRAM (drive ${DRIVE^^}:) on display $DISPLAY"
echo "Drop a TIFF or JPEG into $PROGRAM/In; the converted file appears in $PROGRAM/Out."
cd "$PROGRAM"
wine ./Platewell.exe
