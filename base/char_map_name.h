// The new name of an arriving file whose name holds characters the output side
// cannot take, through a channel's file-name character map.
#pragma once
#include <cstdint>

// Builds the mapped name of `name` into `out` (256 bytes) and returns its length.
// "?" becomes "_"; a character with a map entry (up to 3 bytes, NUL-ended or not)
// becomes that entry, with "\", "/" and ":" turned into "_" so a replacement cannot
// leave the folder; other codes up to 126 and above 191 stay; 127 to 191 become "_".
// The result stops at 255 characters.
int BuildCharMapName(const char* name, const uint8_t map[256][4], char* out);
