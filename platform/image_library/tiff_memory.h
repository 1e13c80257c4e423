// libtiff over bytes in memory: a read-only view of a file, or a growing buffer being
// written. Errors are collected per file (never printed), so a decode can tell that
// libtiff gave up even where a call's result would not show it.
#pragma once
#include <cstddef>
#include <cstdint>

#include <tiffio.h>

#include "base/grow_buffer.h"

struct TiffMemory {
  const uint8_t* data;  // reading
  size_t length;
  GrowBuffer* out;      // writing
  uint64_t position;
  int errors;
};

// Opens `memory` ("r" over data, "w" into out); nullptr on failure.
TIFF* OpenTiffMemory(TiffMemory* memory, const char* mode);
