// Movable blocks of image memory: the packed bitmaps that hold pixel planes. In the
// product they are Win32 global memory (so printing can hand them to GDI as they are);
// the native build keeps them on the C heap. Every block is counted in the global-block
// counters of counted memory from allocation to release.
#pragma once
#include <cstddef>

// A new block of `bytes`, or nullptr when the memory cannot be had: a plane too large
// for the machine fails its image, it never stops the program.
void* AllocateImageBlock(size_t bytes);
// The block's first byte; blocks stay valid and in place until freed.
void* LockImageBlock(void* block);
void UnlockImageBlock(void* block);
// Bytes the block holds (at least what was asked).
size_t GetImageBlockSize(void* block);
// Takes the block off the counters and frees it; nullptr is ignored. A large block may
// be kept for the next block of its size instead (image_block_spares.h).
void FreeImageBlock(void* block);
// Frees the blocks kept for reuse; the number freed.
int FreeSpareImageBlocks();
