# Cross-compiles the product for 64-bit Windows with MinGW-w64 (POSIX threads model),
# statically linked, and runs its tests under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(PLATEWELL_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLATEWELL_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLATEWELL_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${PLATEWELL_HOST}-windres)

# Libraries cross-built by tools/setup.sh, one prefix per package.
if(DEFINED ENV{PLATEWELL_CACHE})
  set(PLATEWELL_CACHE $ENV{PLATEWELL_CACHE})
else()
  set(PLATEWELL_CACHE /var/cache/platewell)
endif()
file(GLOB PLATEWELL_DEP_PREFIXES LIST_DIRECTORIES true ${PLATEWELL_CACHE}/mingw/*/prefix)
set(CMAKE_FIND_ROOT_PATH /usr/${PLATEWELL_HOST} ${PLATEWELL_DEP_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
