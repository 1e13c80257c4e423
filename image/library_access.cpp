/*
 * Connects image records to the image library by serving its read, write and seek callbacks from
 * one shared stream state. A load fills that state with a source and a save with a sink, and each
 * resets it completely first; the callbacks are installed only around the library call that needs
 * them. A crop chains both directions: the image is saved to a memory buffer, loaded back as a
 * second image and cropped there. A result such as the written length must be taken before the
 * next load or save resets the state.
 */
#include "library_access.h"

#include <cstring>
#include <limits>

#include "base/memory.h"
#include "platform/image_library/image_library.h"

namespace {

LibraryStreamState g_stream{};

LibraryStreamState* State(void* context) {
  return context ? static_cast<LibraryStreamState*>(context) : &g_stream;
}

// Copies at most the bytes left: a request for 100 at position 950 of 1,000 returns 50, the next
// one 0. The position is brought into range first because a seek may have put it past the end.
int32_t ReadFrom(LibraryStreamState* s, const uint8_t* source, void* buffer, int32_t count) {
  if (!source || count <= 0) return 0;
  if (s->position < 0) s->position = 0;
  if (s->position > s->length) s->position = s->length;
  const int64_t left = s->length - s->position;
  const int32_t n = static_cast<int32_t>(count < left ? count : left);
  std::memcpy(buffer, source + s->position, static_cast<size_t>(n));
  s->position += n;
  return n;
}

// a + b without overflow: saturates at the 64-bit limits.
int64_t AddClamped(int64_t a, int64_t b) {
  if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int64_t>::max();
  if (b < 0 && a < std::numeric_limits<int64_t>::min() - b) return std::numeric_limits<int64_t>::min();
  return a + b;
}

void StartStream(const InputFileSet* set, const uint8_t* memory, int64_t length) {
  g_stream = LibraryStreamState{};
  g_stream.fileSet = set;
  g_stream.memory = memory;
  g_stream.length = length;
}

void StartSink(uint8_t* buffer, int64_t capacity) {
  g_stream = LibraryStreamState{};
  g_stream.sink = buffer;
  g_stream.capacity = capacity;
}

// The offset of the first FF D8 within the first 4,096 bytes, 0 when there is none.
int64_t FindJpegStart(const uint8_t* data, int64_t length) {
  // The pair must lie wholly inside the limit, so the last one tested is bytes 4,094 and 4,095.
  const int64_t limit = length < 4096 ? length : 4096;
  for (int64_t i = 0; i + 1 < limit; ++i) {
    if (data[i] == 0xFF && data[i + 1] == 0xD8) return i;
  }
  return 0;
}

int32_t Truncate(double v) {
  // Written as a negated range test so that NaN, which fails the comparisons, also gives 0 instead
  // of an undefined conversion.
  if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace

LibraryStreamState* GetLibraryStreamState() { return &g_stream; }

int32_t StreamReadFileSet(void* context, void* buffer, int32_t count) {
  LibraryStreamState* s = State(context);
  return ReadFrom(s, s->fileSet && s->fileSet->count > 0 ? s->fileSet->data[0] : nullptr, buffer, count);
}

int32_t StreamReadMemory(void* context, void* buffer, int32_t count) {
  LibraryStreamState* s = State(context);
  return ReadFrom(s, s->memory, buffer, count);
}

int32_t StreamWriteMemory(void* context, const void* buffer, int32_t count) {
  LibraryStreamState* s = State(context);
  if (!s->sink || count <= 0 || s->position < 0 || s->position >= s->capacity) return 0;
  // A write that reaches the capacity is cut short: 30 bytes at position 90 of 100 store 10 and
  // return 10.
  const int64_t room = s->capacity - s->position;
  const int32_t n = static_cast<int32_t>(count < room ? count : room);
  std::memcpy(s->sink + s->position, buffer, static_cast<size_t>(n));
  s->position += n;
  if (s->position > s->highest) s->highest = s->position;
  return n;
}

int64_t StreamSeek(void* context, int64_t offset, int origin) {
  LibraryStreamState* s = State(context);
  // While saving, the end is the highest position written so far, not the capacity, and it
  // survives a seek back to earlier bytes.
  const int64_t end = s->sink ? s->highest : s->length;
  switch (origin) {
    // Only absolute seeks add the base: with a JPEG starting at byte 20, offset 0 goes to 20.
    case 0: s->position = AddClamped(s->baseOffset, offset); break;
    case 1: s->position = AddClamped(s->position, offset); break;
    case 2: s->position = AddClamped(end, offset); break;
    default: break;
  }
  if (s->position < 0) s->position = 0;
  return s->position;
}

int LoadImageThroughLibrary(ImageRecord* image, const InputFileSet* set, int level) {
  const bool hasFile = set && set->count > 0 && set->data[0];
  StartStream(set, nullptr, hasFile ? set->sizes[0] : 0);
  if (image->cropValid) {
    // Width and height are truncated from the difference, not from the edges: left 10.6 and right
    // 20.4 give left 10 and width 9.
    LibSetLoadRegion(Truncate(image->cropLeft), Truncate(image->cropTop), Truncate(image->cropRight - image->cropLeft),
                     Truncate(image->cropBottom - image->cropTop));
  } else {
    LibSetLoadRegion(0, 0, 0, 0);
  }
  if (image->fileKind == kFileKindJpegTiff && hasFile) {
    // Both are set: `position` serves a first read made without a seek, `baseOffset` the later
    // absolute seeks.
    g_stream.baseOffset = g_stream.position = FindJpegStart(set->data[0], g_stream.length);
  }
  const int32_t kind = image->fileKind;
  if (!hasFile || kind == kFileKindRefused) {
    image->imageHandle = -1;
  } else if (kind == kFileKindTiff || kind == kFileKindPhotoshop || kind == kFileKindLibrary) {
    image->imageHandle = LibLoadFile(set->paths[0]);
  } else {
    LibSetCallbacks(StreamReadFileSet, nullptr, StreamSeek);
    image->imageHandle = image->jpegCopy.length
                             ? LibLoadJpegFromMemory(image->jpegCopy.data, image->jpegCopy.length, level)
                             : LibLoadFromCallbacks(&g_stream, 0, level);
    LibSetCallbacks(nullptr, nullptr, nullptr);
  }
  // Clears the region so that it does not carry over to a load that sets none, such as
  // LoadLibraryImageFromMemory.
  LibSetLoadRegion(0, 0, 0, 0);
  return 1;
}

int32_t LoadLibraryImageFromMemory(const uint8_t* data, int64_t length) {
  if (!data || length <= 0) return -1;
  StartStream(nullptr, data, length);
  LibSetCallbacks(StreamReadMemory, nullptr, StreamSeek);
  const int32_t handle = LibLoadFromCallbacks(&g_stream, 0, 0);
  LibSetCallbacks(nullptr, nullptr, nullptr);
  return handle;
}

int64_t SaveLibraryImageToMemory(const ImageRecord* image, uint8_t* buffer, int64_t capacity, int format) {
  if (!buffer || capacity <= 0 || image->imageHandle < 0) return 0;
  StartSink(buffer, capacity);
  LibSetCallbacks(nullptr, StreamWriteMemory, StreamSeek);
  const int saved = LibSaveToCallbacks(image->imageHandle, 1, format);
  LibSetCallbacks(nullptr, nullptr, nullptr);
  return saved ? g_stream.highest : 0;
}

int32_t CopyCroppedLibraryImage(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t cropWidth, int32_t cropHeight, int32_t channels) {
  const int64_t capacity = PlaneRowBytes(width, channels) * height + 10000;
  if (width < 1 || height < 1 || capacity > 0x7FFFFFFF) return -1;
  auto* buffer = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(capacity)));
  // The image goes through a BMP in memory and comes back as a new image, which is
  // then cropped; the old image is not touched.
  ImageRecord view{};
  view.imageHandle = handle;
  const int64_t bytes = SaveLibraryImageToMemory(&view, buffer, capacity, 1);
  int32_t cropped = bytes > 0 ? LoadLibraryImageFromMemory(buffer, bytes) : -1;
  // The buffer can go only now, because the load above reads from it through the stream state.
  MemFree(buffer);
  if (cropped >= 0 && LibCropImage(cropped, x, y, cropWidth, cropHeight) != 1) {
    // The second image belongs to this function until it is returned, so a failed crop has to
    // delete it.
    LibDeleteImage(cropped);
    cropped = -1;
  }
  return cropped;
}

int32_t CropLibraryImage(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height, int32_t cropWidth,
                         int32_t cropHeight, int32_t channels) {
  const int32_t cropped = CopyCroppedLibraryImage(handle, x, y, width, height, cropWidth, cropHeight, channels);
  if (cropped >= 0) LibDeleteImage(handle);
  return cropped;
}
