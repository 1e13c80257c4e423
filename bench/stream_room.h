// Room set aside for an open stdio stream, as the product's file layer asks its file
// system for a file's allocation size: the blocks are reserved at once, the stream's
// size stays what is written. Where the system has no such call nothing happens.
#pragma once
#include <cstdint>
#include <cstdio>

void ReserveStreamRoom(std::FILE* stream, int64_t bytes);
