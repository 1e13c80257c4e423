// How the Photo CD layer reads a pack it is given by path: through the file record
// layer in the product, through the standard library natively.
#pragma once
#include <cstdint>

// At most `max` bytes from the start of the file into a new counted block (MemAlloc);
// false when the file cannot be opened or read.
bool ReadPhotoCdFile(const char* path, int64_t max, uint8_t** data, int64_t* length);
