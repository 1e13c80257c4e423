// Resampling an image record plane by plane through the streaming resampler.
#include "base/image_block.h"
#include "image_primitives.h"
#include "platform/image_library/image_library.h"
#include "resampler.h"

namespace {

// A run gives up after this many calls that neither take a new row nor produce one.
constexpr int kMaxIdleCalls = 16;

// A plane is given back by unlocking `memory` first and deleting `handle` after that.
struct NewPlane {
  int32_t handle;
  void* memory;
  uint8_t* bits;
};

// Resamples one plane (memory order) into a new plane of the target size; false when
// the resampler refuses, stops early or the plane cannot be had (nothing is left).
bool ResamplePlane(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t channels,
                   int32_t width, int32_t height, int method, NewPlane* out) {
  out->handle = CreateImageDib(&out->bits, &out->memory, width, height, channels);
  if (out->handle < 0) return false;
  ResamplerState* state = nullptr;
  // ResamplerCreate writes the sizes and the scale back, so it gets copies; a scale of 0 makes it
  // take the targets as given.
  int32_t targetWidth = width, targetHeight = height;
  double scale = 0;
  bool ok = ResamplerCreate(sourceWidth, sourceHeight, &targetWidth, &targetHeight, &scale, method, channels, &state) ==
            kResamplerOk;
  const int64_t from = PlaneRowBytes(sourceWidth, channels), to = PlaneRowBytes(width, channels);
  int32_t next = 0, produced = 0, idle = 0;
  // A source row is fed again for as long as the resampler asks for it, as when one row yields
  // several target rows. The wanted index never passes the last source row, so the loop ends
  // through `produced`, a negative answer or the idle limit.
  while (ok && next < sourceHeight && produced < height) {
    int made = 0;
    const int32_t wanted = ResamplerProcessRow(source + next * from, out->bits + produced * to, &made, state);
    if (wanted < 0) break;
    idle = made || wanted != next ? 0 : idle + 1;
    if (idle >= kMaxIdleCalls) break;
    produced += made;
    next = wanted;
  }
  ResamplerDestroy(state);
  if (ok && produced == height) return true;
  UnlockImageBlock(out->memory);
  LibDeleteImage(out->handle);
  return false;
}

}  // namespace

int ResampleImage(const ImageRecord* source, ImageRecord* destination, int32_t width, int32_t height, int fast) {
  if (!source->imageBits) return 0;
  if (width == source->width && height == source->height) return CopyImage(destination, source);
  const int method = fast ? kResampleFast : kResampleCubic;
  // K lies in a plane of its own, so CMYK runs as one 3-channel and one 1-channel plane, both of
  // which the cubic method takes. Four channels without K bits stay one plane, which only the fast
  // method accepts.
  const bool cmyk = source->channels == 4 && source->kBits;
  const int32_t mainChannels = cmyk ? 3 : source->channels;
  NewPlane main{}, k{-1, nullptr, nullptr};
  if (!ResamplePlane(source->imageBits, source->width, source->height, mainChannels, width, height, method, &main)) {
    return 0;
  }
  if (cmyk && !ResamplePlane(source->kBits, source->width, source->height, 1, width, height, method, &k)) {
    // The destination is not written before both planes exist, so here only the finished main
    // plane has to be released.
    UnlockImageBlock(main.memory);
    LibDeleteImage(main.handle);
    return 0;
  }
  InitImageRecord(destination);
  *destination = *source;
  // Must follow the copy of the whole record, which brought in the source's handles and size.
  // Without a K plane, `k` still holds -1 and nulls, so the destination does not share the
  // source's K fields.
  destination->imageHandle = main.handle, destination->imageMemory = main.memory, destination->imageBits = main.bits;
  destination->kHandle = k.handle, destination->kMemory = k.memory, destination->kBits = k.bits;
  destination->width = width, destination->height = height;
  return 1;
}

int ResizeImageInto(const ImageRecord* source, ImageRecord* destination, int32_t width, int32_t height) {
  return ResampleImage(source, destination, width, height, 0);
}

int ResizeImage(ImageRecord* image, int32_t width, int32_t height) {
  ImageRecord resized{};
  if (!ResampleImage(image, &resized, width, height, 0)) return 0;
  // The resampling reads the old planes, so they are freed only once the new record is complete; a
  // failure above leaves `image` unchanged.
  FreeImage(image);
  *image = resized;
  return 1;
}
