/*
 * Gives handle-based access to an image pack read into memory. PcdOpen loads the file and records
 * whether it parsed as a pack; the calls that query or read it test that record first. The
 * selected level and delivery stay in the handle and shape later reads, with Base and RGB as the
 * starting values. Pixels are decoded row by row on request in PcdReadRect, and PcdClose releases
 * everything.
 */
#include "photo_cd.h"

#include <new>

#include "base/memory.h"
#include "photo_cd_file.h"
#include "photo_cd_pack.h"

// Owns `data`, which PcdClose frees. `level` holds a value PhotoCdLevelSize accepted or the
// initial Base, so FullRect can rely on it.
struct PcdImage {
  uint8_t* data;
  int64_t length;
  PhotoCdPack pack;
  bool isPack;
  int32_t level;
  int32_t delivery;
};

namespace {

// What the attribute byte's quarter turns mean as an orientation code.
constexpr int32_t kOrientationByTurns[4] = {kPcdUpright, kPcdStoredClockwise, kPcdHalfTurn,
                                            kPcdStoredCounterClockwise};

int32_t PackOf(PcdHandle handle) {
  // Null is tested before the handle is read, and this status takes precedence over errors in the
  // other arguments.
  if (!handle) return kPcdBadArgument;
  return handle->isPack ? kPcdOk : kPcdNotAPack;
}

// The status of a call that answers through `out`: the pack's, or a bad argument for a
// missing out value.
int32_t PackWithOut(PcdHandle handle, const void* out) {
  const int32_t status = PackOf(handle);
  return status == kPcdOk && !out ? kPcdBadArgument : status;
}

PcdRect FullRect(const PcdImage* image) {
  int32_t width = 0, height = 0;
  PhotoCdLevelSize(image->level, &width, &height);
  // PcdRect lists top, left, bottom, right, so height comes before width.
  return PcdRect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
}

bool Inside(const PcdRect& r, const PcdRect& full) {
  // Right and bottom are exclusive; empty and reversed rectangles fail the strict comparisons.
  return r.left >= full.left && r.top >= full.top && r.left < r.right && r.top < r.bottom && r.right <= full.right &&
         r.bottom <= full.bottom;
}

}  // namespace

int32_t PcdOpen(const char* path, PcdHandle* handle) {
  if (!handle) return kPcdBadArgument;
  *handle = nullptr;
  uint8_t* data = nullptr;
  int64_t length = 0;
  if (!ReadPhotoCdFile(path, kPcdBaseImagesEnd, &data, &length)) return kPcdCannotOpen;
  // Built in memory from MemAlloc, so PcdClose must call the destructor and MemFree instead of
  // delete.
  auto* image = new (MemAlloc(sizeof(PcdImage))) PcdImage{data, length, {}, false, kPcdLevelBase, kPcdDeliveryRgb};
  // A readable file that is not a pack still opens successfully. Later calls on it answer
  // kPcdNotAPack, and the handle must be closed like any other.
  image->isPack = ParsePhotoCdPack(data, length, &image->pack) == 1;
  *handle = image;
  return kPcdOk;
}

int32_t PcdGetInformation(PcdHandle handle, PcdInformation* information) {
  const int32_t status = PackWithOut(handle, information);
  if (status != kPcdOk) return status;
  *information = PcdInformation{handle->data[kPcdSignatureAt + 7], handle->pack.quarterTurns, kPcdBaseLevels, {}};
  return kPcdOk;
}

int32_t PcdGetOrientation(PcdHandle handle, int32_t* orientation) {
  const int32_t status = PackWithOut(handle, orientation);
  if (status != kPcdOk) return status;
  *orientation = kOrientationByTurns[handle->pack.quarterTurns & 3];
  return kPcdOk;
}

int32_t PcdPrepare(PcdHandle handle, int32_t mode) {
  const int32_t status = PackOf(handle);
  // Nothing is prepared or stored; a valid pack with mode 0 succeeds.
  return status != kPcdOk ? status : mode == 0 ? kPcdOk : kPcdBadArgument;
}

int32_t PcdGetResolutions(PcdHandle handle, uint32_t* flags, int32_t* reserved) {
  const int32_t status = PackWithOut(handle, flags);
  if (status != kPcdOk) return status;
  *flags = kPcdHasBase16 | kPcdHasBase4 | kPcdHasBase;
  // Unlike `flags`, this pointer may be null.
  if (reserved) *reserved = 0;
  return kPcdOk;
}

int32_t PcdSelectResolution(PcdHandle handle, int32_t level) {
  const int32_t status = PackOf(handle);
  if (status != kPcdOk) return status;
  // Tested before the size lookup, so levels 4 to 6 answer "not available" instead of "bad
  // argument". A refused level leaves the earlier choice in place.
  if (level >= kPcdLevel4Base && level <= kPcdLevel64Base) return kPcdLevelNotAvailable;
  if (!PhotoCdLevelSize(level, nullptr, nullptr)) return kPcdBadArgument;
  handle->level = level;
  return kPcdOk;
}

int32_t PcdGetImageRect(PcdHandle handle, PcdRect* rect) {
  const int32_t status = PackWithOut(handle, rect);
  if (status != kPcdOk) return status;
  *rect = FullRect(handle);
  return kPcdOk;
}

int32_t PcdSetDelivery(PcdHandle handle, int32_t delivery) {
  const int32_t status = PackOf(handle);
  if (status != kPcdOk) return status;
  if (delivery != kPcdDeliveryRgb && delivery != kPcdDeliveryYcc) return kPcdBadArgument;
  // Takes effect at the next PcdReadRect; rows already delivered are unaffected.
  handle->delivery = delivery;
  return kPcdOk;
}

int32_t PcdReadRect(PcdHandle handle, const PcdRect* rect, uint8_t* buffer, int32_t stride) {
  const int32_t status = PackOf(handle);
  if (status != kPcdOk) return status;
  const PcdRect full = FullRect(handle);
  const PcdRect r = rect ? *rect : full;
  // The stride must cover three bytes per pixel: columns 10 to 110 need at least 300. Rows need no
  // padding, and a negative stride fails here.
  if (!buffer || !Inside(r, full) || stride < 3 * (r.right - r.left)) return kPcdBadArgument;
  const PhotoCdDelivery delivery = handle->delivery == kPcdDeliveryYcc ? kPcdDeliverYcc : kPcdDeliverRgb;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    // Rows go in bottom first: for top 0 and bottom 4, row 0 lands at 3 x stride and row 3 at
    // offset 0. The product is taken in 64 bits so large strides do not overflow.
    uint8_t* row = buffer + static_cast<int64_t>(r.bottom - 1 - y) * stride;
    DecodePhotoCdRow(handle->pack, handle->level, y, r.left, r.right, delivery, row);
  }
  return kPcdOk;
}

int32_t PcdClose(PcdHandle handle) {
  if (!handle) return kPcdBadArgument;
  // The data goes first because its pointer lives in the object destroyed next. The handle must
  // not be used afterwards.
  MemFree(handle->data);
  handle->~PcdImage();
  MemFree(handle);
  return kPcdOk;
}
