// Builders that make the planes of an image record from raw pixel data that the
// system's own readers decoded or located in memory, honouring the record's crop
// rectangle; and two row copiers from a plane to tight rows.
//
// Every builder takes the data with its length and answers 1 with the planes created,
// filled and unlocked (the caller locks them with LockImageDib), or 0 with the record
// untouched: for an unlisted component count, a crop without area, a plane that cannot
// be had, or data shorter than the last byte the builder would read.
#pragma once
#include <cstdint>

#include "byte_pieces.h"
#include "image_record.h"

// P pixels a row of 1 (grey), 3 (R, G, B) or 4 (C, M, Y, K) bytes.
int ImageFromChunkyBuffer(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, int32_t pixels,
                          int32_t rows, int32_t components);
// The same over the stream that `pieces` hand out, of which the first `length` bytes
// count (offset 0): the data are read where they lie, never joined first. 0 as well
// when the pieces end before the last byte.
int ImageFromChunkyPieces(ImageRecord* image, BytePieces* pieces, int64_t length, int32_t pixels, int32_t rows,
                          int32_t components);
// P pixels of 2 bytes; the second byte of each is the grey value.
int ImageFromAlphaPairs(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, int32_t pixels,
                        int32_t rows);
// P pixels of 2 bytes, grey first and its extra sample second (grey with alpha as TIFF
// stores it); the first byte of each is the grey value.
int ImageFromGreyAlphaPairs(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, int32_t pixels,
                            int32_t rows);
// 1, 3 or 4 lines of P bytes a row (grey; R, G, B; C, M, Y, K).
int ImageFromPlanarLines(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, int32_t pixels,
                         int32_t rows, int32_t components);
// 1 line; or 4 lines (R, G, B and one ignored); or 5 (C, M, Y, K and one ignored).
int ImageFromPlanarLinesPadded(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset,
                               int32_t pixels, int32_t rows, int32_t components);
// Scitex CT lines: 1, 3 or 4 lines of L bytes each padded to an even length; CMYK
// samples are stored inverted (255 - v).
int ImageFromScitexLines(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset,
                         int32_t lineLength, int32_t rows, int32_t components);

// `rows` tight rows of n x 3 bytes from a plane of `rows` rows (1 or 3 channels), top
// row first; a grey byte is written three times. 0 when n exceeds the plane width.
int CopyRowsToRgb(uint8_t* out, const uint8_t* planeBits, int32_t planeWidth, int32_t rows, int32_t planeChannels,
                  int32_t n);
// Tight rows of n bytes, top row first: the row itself for 1 channel, else the first
// byte of each pixel.
int CopyFirstChannelRows(uint8_t* out, const uint8_t* planeBits, int32_t planeWidth, int32_t rows,
                         int32_t planeChannels, int32_t n);
