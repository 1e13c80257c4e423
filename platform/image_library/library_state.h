// Process-wide settings of the library: the installed stream callbacks and the save
// quality, and the decode of a file's bytes that every load shares.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image_library.h"

LibReadCallback CurrentReadCallback();
LibWriteCallback CurrentWriteCallback();
LibSeekCallback CurrentSeekCallback();
int CurrentSaveQuality();

// Recognises and decodes one file's bytes, applies the load region; handle or -1.
int DecodeImageBytes(const uint8_t* data, size_t length, int level);
