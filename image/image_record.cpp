/*
 * Creates, locks, copies and releases the pixel planes of an ImageRecord. CreateImageDib builds
 * one packed bitmap and registers it with the image library; MakePlanes uses it for the main plane
 * and an optional K plane and leaves both unlocked. FinishCreate then ends each create or copy by
 * calling LockImageDib, which reads size, depth and resolution back from the library's bitmaps and
 * fills in the pixel pointers. Those pointers also mark a lock as held, so UnlockImageDib and
 * FreeImage rely on them being null whenever the planes are unlocked.
 */
#include "image_record.h"

#include <cstring>
#include <initializer_list>

#include "base/image_block.h"
#include "base/memory.h"
#include "platform/image_library/image_library.h"

namespace {

constexpr int32_t kDefaultDpi = 72;

DibHeader* HeaderAt(void* locked) { return static_cast<DibHeader*>(locked); }

// Looks at blue, green and red only; the fourth byte of an entry is ignored. The order of the
// greys is not checked, so true does not mean that index 10 stands for grey 10.
bool IsGrey(const uint8_t* palette) {
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = palette + 4 * i;
    if (e[0] != e[1] || e[1] != e[2]) return false;
  }
  return true;
}

// Fetches and locks a handle's packed bitmap; nullptr when the library has none.
uint8_t* LockHandle(int32_t handle, void** memory, int* width, int* height, int* bits) {
  *memory = LibGetDib(handle, width, height, bits);
  return *memory ? static_cast<uint8_t*>(LockImageBlock(*memory)) : nullptr;
}

// Only forgets the planes. Whoever calls this must already have deleted them or must hold them
// elsewhere, because the handles are lost here.
void ClearPlanes(ImageRecord* image) {
  image->imageHandle = image->kHandle = -1;
  image->imageMemory = image->kMemory = nullptr;
  image->imageBits = image->kBits = nullptr;
}

// New unlocked planes of the record's size: main plane of `mainChannels`, and a K plane
// when `withK`. On failure nothing is left.
bool MakePlanes(ImageRecord* image, int32_t width, int32_t height, int32_t mainChannels, bool withK) {
  uint8_t* bits;
  void* memory;
  // Both planes are finished before the record is touched, so a failure leaves the record's fields
  // as they were.
  const int32_t main = CreateImageDib(&bits, &memory, width, height, mainChannels);
  if (main < 0) return false;
  UnlockImageBlock(memory);
  int32_t k = -1;
  if (withK) {
    k = CreateImageDib(&bits, &memory, width, height, 1);
    if (k < 0) {
      // The main plane is known only to this function at this point, so it has to be deleted here
      // when the K plane fails.
      LibDeleteImage(main);
      return false;
    }
    UnlockImageBlock(memory);
  }
  ClearPlanes(image);
  image->imageHandle = main;
  image->kHandle = k;
  return true;
}

// The common end of every create: row cursor 0 and the lock; on failure all released.
int FinishCreate(ImageRecord* image, int promote) {
  // A record copied from a source brings that source's cursor with it, so the cursor is set back
  // to the top row. LockImageDib fills in width, height and channels.
  image->rowCursor = 0;
  if (LockImageDib(image, promote)) return 1;
  FreeImage(image);
  return 0;
}

// Makes planes of the source's size without copying pixels. Resolution, crop, labFlag, metadata
// pointers and data blocks come over from the source. The blocks are copied as pointers, so both
// records refer to the same bytes and only one of them may free them. Planes the destination still
// held are not deleted.
int CreateLike(ImageRecord* destination, const ImageRecord* source, int32_t mainChannels, bool withK) {
  InitImageRecord(destination);
  *destination = *source;
  // The assignment brought in the source's handles; without this the two records would share
  // planes, and freeing one would delete the other's pixels.
  ClearPlanes(destination);
  if (!MakePlanes(destination, source->width, source->height, mainChannels, withK)) return 0;
  return FinishCreate(destination, 1);
}

}  // namespace

// Accepts a record with undefined contents, since nothing is read or freed. The file kind, width,
// height, channels, metadata pointers and reference size keep what they held.
void InitImageRecord(ImageRecord* image) {
  ClearPlanes(image);
  image->rowCursor = 0;
  image->resolution = image->inputResolution = 0;
  image->labFlag = 0;
  image->cropResolution = image->cropAngle = 0;
  image->cropLeft = image->cropTop = image->cropRight = image->cropBottom = 0;
  image->cropValid = image->useCropResolution = image->rotation = 0;
  image->clipCode = image->previewData = image->jpegCopy = image->iccProfile = image->trailerMonitorData =
      ImageDataBlock{nullptr, 0};
}

// The plane is returned locked, so the caller has to unlock the returned memory once. Width 5 with
// 3 channels gives 15 bytes, padded to 16 per row; 4 such rows need 64 bytes after the header.
int32_t CreateImageDib(uint8_t** bits, void** memory, int32_t width, int32_t height, int32_t channels) {
  if (bits) *bits = nullptr;
  if (memory) *memory = nullptr;
  if (width < 1 || height < 1 || (channels != 1 && channels != 3)) return -1;
  const int64_t planeBytes = PlaneRowBytes(width, channels) * height;
  if (planeBytes > kMaxPlaneBytes) return -1;
  const int64_t paletteBytes = channels == 1 ? kDibPaletteBytes : 0;
  void* block = AllocateImageBlock(static_cast<size_t>(kDibHeaderBytes + paletteBytes + planeBytes));
  if (!block) return -1;
  auto* base = static_cast<uint8_t*>(LockImageBlock(block));
  // Fields not set below stay 0. The positive height marks the rows as stored from the bottom up.
  DibHeader header{};
  header.size = kDibHeaderBytes;
  header.width = width;
  header.height = height;
  header.planes = 1;
  header.bitCount = static_cast<uint16_t>(8 * channels);
  // The resolution fields carry dots per inch here despite their names: LockImageDib copies them
  // into the record's resolution without conversion.
  header.xPelsPerMeter = header.yPelsPerMeter = kDefaultDpi;
  std::memcpy(base, &header, sizeof header);
  uint8_t* palette = base + kDibHeaderBytes;
  // A one-channel plane gets the palette in which entry i is grey i, so a pixel byte is its own
  // grey value and LockImageDib has nothing to promote.
  for (int i = 0; channels == 1 && i < 256; ++i) {
    palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<uint8_t>(i);
    palette[4 * i + 3] = 0;
  }
  UnlockImageBlock(block);
  const int32_t handle = LibRegisterDib(block);
  if (handle < 0) {
    // A block the library did not accept still belongs to this function.
    FreeImageBlock(block);
    return -1;
  }
  // The bitmap is fetched again through the handle, so the pointers given out are those of the
  // library's own block.
  void* owned = LibGetDib(handle, nullptr, nullptr, nullptr);
  auto* locked = static_cast<uint8_t*>(LockImageBlock(owned));
  if (bits) *bits = locked + kDibHeaderBytes + paletteBytes;
  if (memory) *memory = owned;
  return handle;
}

void UnlockImageDib(ImageRecord* image) {
  // Non-null bits mean the lock is held, so a second call does not unlock twice. The memory
  // pointers stay set.
  if (image->imageBits && image->imageMemory) UnlockImageBlock(image->imageMemory);
  if (image->kBits && image->kMemory) UnlockImageBlock(image->kMemory);
  image->imageBits = image->kBits = nullptr;
}

int LockImageDib(ImageRecord* image, int promotePalette) {
  // Releasing the earlier lock first lets this be called repeatedly without piling up locks.
  UnlockImageDib(image);
  int width = 0, height = 0, bitCount = 0;
  uint8_t* locked = LockHandle(image->imageHandle, &image->imageMemory, &width, &height, &bitCount);
  if (!locked) return 0;
  if (bitCount != 8 && bitCount != 24) {
    UnlockImageBlock(image->imageMemory);
    return 0;
  }
  int32_t channels = bitCount == 8 ? 1 : 3;
  DibHeader* header = HeaderAt(locked);
  // With promotePalette 0 an indexed image stays at one channel and its bytes remain palette
  // indices.
  if (channels == 1 && promotePalette && !IsGrey(locked + header->size)) {
    // A colour palette becomes 24-bit pixels; failing that, grey.
    UnlockImageBlock(image->imageMemory);
    // The conversion may change the bitmap and its depth, so the lock is given up before it, and
    // pointer, size and bit count are all fetched anew afterwards.
    const bool colour = LibConvertTo24Bit(image->imageHandle) >= 0;
    if (!colour) LibConvertToGrey(image->imageHandle);
    locked = LockHandle(image->imageHandle, &image->imageMemory, &width, &height, &bitCount);
    if (!locked || (bitCount != 8 && bitCount != 24)) {
      if (locked) UnlockImageBlock(image->imageMemory);
      return 0;
    }
    header = HeaderAt(locked);
    channels = bitCount == 8 ? 1 : 3;
  }
  if (header->xPelsPerMeter == 0) header->xPelsPerMeter = kDefaultDpi;
  if (header->yPelsPerMeter == 0) header->yPelsPerMeter = kDefaultDpi;
  // A resolution already in the record wins over the bitmap's: a record at 300 stays at 300 even
  // if the header says 72.
  if (image->resolution == 0) image->resolution = header->xPelsPerMeter;
  image->width = width;
  image->height = height;
  image->imageBits = locked + header->size + (channels == 1 ? kDibPaletteBytes : 0);
  image->channels = channels;
  if (image->kHandle >= 0) {
    int kWidth = 0, kHeight = 0, kBitCount = 0;
    uint8_t* k = LockHandle(image->kHandle, &image->kMemory, &kWidth, &kHeight, &kBitCount);
    // The K plane has to match the main plane pixel for pixel, because row code uses one width and
    // height for both. On a mismatch neither plane stays locked.
    if (!k || kBitCount != 8 || kWidth != width || kHeight != height) {
      if (k) UnlockImageBlock(image->kMemory);
      UnlockImageBlock(image->imageMemory);
      image->imageBits = nullptr;
      return 0;
    }
    image->kBits = k + header->size + kDibPaletteBytes;
    image->channels = 4;
  }
  return 1;
}

void StoreResolutionInDib(ImageRecord* image) {
  if (!image->imageBits || !image->imageMemory) return;
  auto* header = HeaderAt(LockImageBlock(image->imageMemory));
  // Rounds to the nearest whole number: 299.6 becomes 300.1 and is stored as 300. Values below
  // 0.5, too large for 32 bits or not a number are stored as 0, which the next LockImageDib
  // replaces by the default.
  const double dpi = image->resolution + 0.5;
  header->xPelsPerMeter = header->yPelsPerMeter = dpi >= 1 && dpi < 2147483647.0 ? static_cast<int32_t>(dpi) : 0;
  UnlockImageBlock(image->imageMemory);
}

int GetImageDib(ImageRecord* image, uint8_t** bits, void** packedBitmap) {
  // No lock is taken for the caller; the bits are null while the record is unlocked.
  if (bits) *bits = image->imageBits;
  if (packedBitmap) *packedBitmap = LibGetDib(image->imageHandle, nullptr, nullptr, nullptr);
  return 1;
}

void FreeImage(ImageRecord* image) {
  // Unlocking needs the memory pointers, so it comes before the deletes and before ClearPlanes
  // wipes them. A second call finds handles of -1 and does nothing.
  UnlockImageDib(image);
  if (image->imageHandle >= 0) LibDeleteImage(image->imageHandle);
  if (image->kHandle >= 0) LibDeleteImage(image->kHandle);
  ClearPlanes(image);
}

void FreeImageDataBlocks(ImageRecord* image) {
  for (ImageDataBlock* b : {&image->clipCode, &image->previewData, &image->jpegCopy, &image->iccProfile,
                            &image->trailerMonitorData}) {
    // Each block is emptied after it is freed, so calling this twice on one record is harmless.
    // Another record that copied the pointers would still hold the old ones.
    if (b->length || b->data) MemFree(b->data);
    *b = ImageDataBlock{nullptr, 0};
  }
}

int CreateImage(ImageRecord* image, int32_t width, int32_t height, int32_t channels) {
  InitImageRecord(image);
  // Four or more channels mean a three-channel main plane plus K; 2 channels or a count below 1
  // fail in CreateImageDib.
  const bool cmyk = channels >= 4;
  if (!MakePlanes(image, width, height, cmyk ? 3 : channels, cmyk)) return 0;
  return FinishCreate(image, 1);
}

// The source must be locked and must be a different record, because the destination is reset
// before the source is read. As in CreateLike, the data blocks are shared, not duplicated.
int CopyImage(ImageRecord* destination, const ImageRecord* source) {
  if (!source->imageBits) return 0;
  const bool cmyk = source->kHandle >= 0 && source->kBits;
  const int32_t mainChannels = cmyk ? 3 : source->channels;
  InitImageRecord(destination);
  *destination = *source;
  ClearPlanes(destination);
  if (!MakePlanes(destination, source->width, source->height, mainChannels, cmyk)) return 0;
  const size_t planeBytes = static_cast<size_t>(PlaneRowBytes(source->width, mainChannels)) * source->height;
  // The copy is the same image: rows, palette and resolution fields.
  auto* main = static_cast<uint8_t*>(LockImageBlock(LibGetDib(destination->imageHandle, nullptr, nullptr, nullptr)));
  // This lock comes on top of the one the source already holds and is paired with its own unlock,
  // so the source's pixel pointers stay in use below.
  auto* from = static_cast<uint8_t*>(LockImageBlock(source->imageMemory));
  const size_t head = kDibHeaderBytes + (mainChannels == 1 ? kDibPaletteBytes : 0);
  // Bytes 24 to 31 of the header are the two resolution fields; the rest was already written by
  // CreateImageDib.
  std::memcpy(main + 24, from + 24, 8);
  std::memcpy(main + kDibHeaderBytes, from + kDibHeaderBytes, head - kDibHeaderBytes);
  // Rows have the same padded length in both bitmaps, so the whole plane goes over in one copy
  // without turning rows round.
  std::memcpy(main + head, source->imageBits, planeBytes);
  UnlockImageBlock(source->imageMemory);
  UnlockImageBlock(LibGetDib(destination->imageHandle, nullptr, nullptr, nullptr));
  if (cmyk) {
    auto* k = static_cast<uint8_t*>(LockImageBlock(LibGetDib(destination->kHandle, nullptr, nullptr, nullptr)));
    std::memcpy(k + kDibHeaderBytes + kDibPaletteBytes, source->kBits,
                static_cast<size_t>(PlaneRowBytes(source->width, 1)) * source->height);
    UnlockImageBlock(LibGetDib(destination->kHandle, nullptr, nullptr, nullptr));
  }
  // No promotion here: an indexed source stays indexed in the copy, with the palette copied above.
  return FinishCreate(destination, 0);
}

int CreateGreyImageLike(ImageRecord* destination, const ImageRecord* source) {
  return CreateLike(destination, source, 1, false);
}

int CreateRgbImageLike(ImageRecord* destination, const ImageRecord* source) {
  return CreateLike(destination, source, 3, false);
}

int CreateCmykImageLike(ImageRecord* destination, const ImageRecord* source) {
  return CreateLike(destination, source, 3, true);
}
