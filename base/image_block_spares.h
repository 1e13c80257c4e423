// Large image blocks given back, kept for the next block of their size. The server
// converts file after file, often of one size, and a block had anew is fresh memory
// each time: a page fault and a cleared page every 4 KiB, some 4,400 of them for the
// 18 MB plane of a 3000 x 2000 RGB picture. A few blocks from 1 MiB to 64 MiB are kept,
// the newest given back first; a kept block holds no image, so it is off the
// global-block counters until it is handed out again. Both builds' image blocks go
// through these.
#pragma once
#include <cstddef>

constexpr size_t kSpareImageBlockMinBytes = size_t{1} << 20;
// A larger block goes back to the system at once: one very large picture must not
// leave a server holding its memory for good.
constexpr size_t kSpareImageBlockMaxBytes = size_t{64} << 20;
constexpr int kSpareImageBlocks = 4;
// A kept block serves a request up to this many bytes smaller (the heap rounds sizes).
constexpr size_t kSpareImageBlockSlack = 64;

// A kept block of at least `bytes` and at most kSpareImageBlockSlack more, taken out
// of the spares with its size in `blockBytes`; nullptr when none fits.
void* TakeSpareImageBlock(size_t bytes, size_t* blockBytes);
// Offers a block of `bytes` that is no longer in use. Answers the block the caller
// must free now: nullptr when it was kept and none had to make room, the oldest kept
// block when it made room, or `block` itself when it is too small to keep.
void* KeepSpareImageBlock(void* block, size_t bytes);
// Takes every kept block out of the spares and hands it to `release`: when memory
// cannot be had, and at the end of tests. The number released.
int ReleaseSpareImageBlocks(void (*release)(void* block));
int CountSpareImageBlocks();
