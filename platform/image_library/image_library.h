// The image-file library: our own component in the place of the closed library the
// system was built against. It offers exactly the calls the system makes (each comment
// names the ordinal it stands for) with the behaviour the system relies on.
//
// An image is an integer handle (negative = failure). Its pixels are a packed bitmap in
// one image block (base/image_block.h): a 40-byte header, a 1,024-byte palette for 8-bit
// and 1-bit images, then the rows bottom-up, each padded to 4 bytes, 24-bit pixels
// stored blue, green, red. The header's two resolution fields hold dots per inch; the
// library converts to a file's own units when it reads or writes one.
//
// Reading recognises the content, never the name: TIFF, JPEG, PNG, GIF (first frame),
// BMP and Photoshop files, and Photo CD packs through the Photo CD stand-in. Every
// decoder error, and corrupt or truncated data, gives -1: no partly decoded image is
// ever handed out. Images become 8-bit (grey or palette) or 24-bit.
//
// The handle table is guarded by a lock, so printing may call from its own thread;
// the stream callbacks and the load region are process-wide and belong to the
// processing thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/grow_buffer.h"

// The packed bitmap header, as stored at the start of every image block and of a BMP
// file's info header (little-endian fields).
struct DibHeader {
  uint32_t size;           // 40
  int32_t width;
  int32_t height;          // positive: rows stored bottom-up
  uint16_t planes;         // 1
  uint16_t bitCount;       // 1, 8 or 24
  uint32_t compression;    // 0
  uint32_t sizeImage;      // 0
  int32_t xPelsPerMeter;   // inside the system: dots per inch
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
};
static_assert(sizeof(DibHeader) == 40, "bitmap header is 40 bytes");

constexpr int kDibHeaderBytes = 40;
constexpr int kDibPaletteBytes = 1024;
// Largest pixel area of one plane: 2^31 - 1 bytes.
constexpr int64_t kMaxPlaneBytes = 0x7FFFFFFF;

// Stream callbacks (ordinal 66): bytes moved; seek answers the new position.
using LibReadCallback = int32_t (*)(void* context, void* buffer, int32_t count);
using LibWriteCallback = int32_t (*)(void* context, const void* buffer, int32_t count);
using LibSeekCallback = int64_t (*)(void* context, int64_t offset, int origin);
// Row source of the JPEG compression (ordinal 44): copies the next row.
using LibRowCallback = int32_t (*)(void* context, uint8_t* destination, int32_t ignored, int32_t bytes);

enum LibFormat { kLibFormatTiff = 0, kLibFormatBmp = 1, kLibFormatJpeg = 13, kLibFormatPict = 15 };
enum LibSeekOrigin { kLibSeekStart = 0, kLibSeekCurrent = 1, kLibSeekEnd = 2 };
// The file type of a TIFF whose first directory says Compression 6 (JPEG data inside).
constexpr int kLibFileTypeJpegTiff = 40;

int LibDeleteImage(int handle);                                        // 4
int LibLoadFile(const char* path);                                     // 5
// 6: the image block of the packed bitmap, or nullptr for a bad handle.
void* LibGetDib(int handle, int* width, int* height, int* bitsPerPixel);
// Calls that change an image answer 1, or -1 with the image as it was.
int LibCropImage(int handle, int x, int y, int width, int height);    // 9
int LibLoadFromCallbacks(void* context, int reserved, int level);     // 12
int LibGetFileType(const char* path);                                  // 16: 40, 0 or -1
// 21: turns counter-clockwise by hundredths of a degree, multiples of 9,000 only.
int LibRotateImage(int handle, int hundredths);
int LibMirrorImage(int handle);                                        // 22
int LibNegateImage(int handle);                                        // 24: pixel bytes
int LibReduceTo1Bit(int handle);                                       // 30
int LibReduceToOptimisedPalette(int handle);                           // 33
int LibConvertToGrey(int handle);                                      // 34
int LibLoadJpegFromMemory(const uint8_t* bytes, int64_t length, int level);  // 36
int LibSetSaveQuality(int quality);                                    // 40
// 43: saves through the write callback; 1, or 0 when encoding failed or the callback
// took fewer bytes than it was given (nothing then counts as written).
int LibSaveToCallbacks(int handle, int one, int format);
// 44: JPEG compression of rows (1 or 3 channels, 24-bit rows in bitmap byte order)
// appended to `output`; the compressed bytes, 0 for anything else.
int64_t LibCompressJpegRows(GrowBuffer* output, const DibHeader* header, int format, LibRowCallback rows,
                            void* context);
int LibConvertTo24Bit(int handle);                                     // 47
int LibReduceColours(int handle, int bits, int dither, int colours);  // 64
int LibSetCallbacks(LibReadCallback read, LibWriteCallback write, LibSeekCallback seek);  // 66
int LibGetPalette(int handle, uint8_t* palette);                       // 72: 1,024 bytes
int LibSetPalette(int handle, const uint8_t* palette);                 // 73
int LibSetLoadRegion(int x, int y, int width, int height);             // 99
// 103: the block becomes a new image owned by the library; -1 when it is not a valid
// packed bitmap (the block is then still the caller's).
int LibRegisterDib(void* block);

// The Photo CD stand-in: decodes a pack (whole file bytes) at a level into a new image
// handle; until one is installed, packs answer -1.
using LibPhotoCdDecoder = int (*)(const uint8_t* bytes, int64_t length, int level);
void LibSetPhotoCdDecoder(LibPhotoCdDecoder decoder);

// Largest pixel count a decoder accepts (default: whatever fits a plane); fuzzing sets
// a smaller one so that it spends its time on structure, not on huge blank images.
void LibSetPixelLimit(int64_t pixels);
// Live images, for tests of release paths.
int LibCountImages();
