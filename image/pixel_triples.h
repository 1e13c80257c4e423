// Rows of three-byte pixels (B, G, R or R, G, B, one byte a component) taken apart into
// three planes, or put into the other order. These run over every pixel of a picture,
// so on x86 CPUs with SSSE3 they go sixteen pixels at a step with byte shuffles (chosen
// once at run time); other CPUs, and the last pixels of a row, take the plain loops.
#pragma once
#include <cstdint>

// Byte 0, 1 and 2 of each of the `n` pixels to `first`, `second` and `third`; the
// planes lie apart from the pixels.
void SplitPixelTriples(const uint8_t* pixels, int64_t n, uint8_t* first, uint8_t* second, uint8_t* third);
// Each of the `n` pixels to `out` with its first and third byte exchanged (R, G, B
// into B, G, R); `out` is `pixels` or lies apart from them.
void ReversePixelTriples(uint8_t* out, const uint8_t* pixels, int64_t n);

// The plain loops that every CPU runs; the fast paths must give the same bytes.
void SplitPixelTriplesPlain(const uint8_t* pixels, int64_t n, uint8_t* first, uint8_t* second, uint8_t* third);
void ReversePixelTriplesPlain(uint8_t* out, const uint8_t* pixels, int64_t n);
// Whether this CPU takes the shuffle path.
bool PixelTriplesUseShuffles();
// Whether this CPU has the SSSE3 byte shuffles that the sixteen-pixel paths of image
// code use (here and in the plate split); read once.
bool CpuHasByteShuffles();
