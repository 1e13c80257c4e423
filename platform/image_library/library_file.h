// How the library reads a file it is given by path (ordinals 5 and 16): through the
// file record layer in the product, through the standard library natively.
#pragma once
#include "base/grow_buffer.h"

// The whole file into `out` (which the caller frees); false when it cannot be read or
// is larger than kMaxGrowBufferBytes.
bool ReadLibraryFile(const char* path, GrowBuffer* out);
