#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test of both builds: the native core
# build under the sanitizers and the Win32 product build under Wine.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
JOBS=$(nproc)

bash tools/setup.sh
bash tools/check_core_includes.sh

echo "== native core build (ASan/UBSan)"
cmake -S . -B build/native -G Ninja >/dev/null
cmake --build build/native -j "$JOBS"
native_status=0
(cd build/native && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$JOBS") || native_status=$?

echo "== Win32 build (MinGW-w64, under Wine)"
cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
cmake --build build/win -j "$JOBS"

# The print queue the printing tests print on, made before the Wine prefix starts so
# that Wine finds it as its default printer.
bash tools/pdf_printer.sh build/win/print-out

. tools/wine_env.sh
PLATEWELL_PRIVATE_DISPLAY=1 wine_env_start
trap wine_env_stop EXIT
mkdir -p build/artifacts
export PLATEWELL_ARTIFACTS=$(winepath -w "$ROOT/build/artifacts" 2>/dev/null)
win_status=0
(cd build/win && ctest --output-on-failure --timeout 900) || win_status=$?
for shot in build/artifacts/*.bmp; do
  [ -e "$shot" ] && convert "$shot" "${shot%.bmp}.png" && rm -f "$shot"
done
ls build/artifacts/*.png 2>/dev/null | sed 's/^/screenshot: /' || true

[ $native_status = 0 ] && [ $win_status = 0 ]
