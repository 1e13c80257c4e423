// The image record's way into the image-file library: loading an input through the
// library, loading and saving through memory, and the crop of a library image. The
// library reads and writes through the stream callbacks below, which work on one
// process-wide stream state: only one library load or save runs at a time, in the
// processing thread.
#pragma once
#include <cstdint>

#include "base/input_file_set.h"
#include "image_record.h"

struct LibraryStreamState {
  const InputFileSet* fileSet;  // source of a load from an input (its first file)
  const uint8_t* memory;        // or a memory source
  int64_t length;               // source length
  uint8_t* sink;                // memory sink of a save
  int64_t capacity;
  int64_t highest;              // highest position written to the sink
  int64_t position;
  int64_t baseOffset;           // start of the image data within the source
};

// The process-wide state (tests look at it).
LibraryStreamState* GetLibraryStreamState();

// Stream callbacks; `context` is the stream state (nullptr: the process-wide one).
int32_t StreamReadFileSet(void* context, void* buffer, int32_t count);
int32_t StreamReadMemory(void* context, void* buffer, int32_t count);
int32_t StreamWriteMemory(void* context, const void* buffer, int32_t count);
int64_t StreamSeek(void* context, int64_t offset, int origin);

// Loads the input into the record's image handle (negative on failure); answers 1.
int LoadImageThroughLibrary(ImageRecord* image, const InputFileSet* set, int level);
// A library image from bytes in memory; the handle or -1.
int32_t LoadLibraryImageFromMemory(const uint8_t* data, int64_t length);
// Saves the main plane in a library format (0 TIFF, 1 BMP, 15 PICT) into the buffer;
// the bytes written, or 0 when the save failed or did not fit the capacity.
int64_t SaveLibraryImageToMemory(const ImageRecord* image, uint8_t* buffer, int64_t capacity, int format);
// A new library image holding the crop (x, y, crop width, crop height) of `handle`,
// which is width x height with `channels`; the old image is deleted only when the new
// one exists. -1 on failure, the old image kept.
int32_t CropLibraryImage(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height, int32_t cropWidth,
                         int32_t cropHeight, int32_t channels);
// The same without deleting `handle`.
int32_t CopyCroppedLibraryImage(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t cropWidth, int32_t cropHeight, int32_t channels);
