// The Photo CD library: our own layer in the place of the closed library the system
// was built against, with exactly the calls the Photo CD reader makes (each comment
// names the ordinal it stands for). It decodes the three base resolutions of an image
// pack (photo_cd_pack.h); 4Base and 16Base answer "level not available" and are never
// among the resolution flags. Every call answers kPcdOk (0) or a failure code.
//
// Delivered rows are packed-bitmap rows: the last row of the rectangle first, each
// pixel blue, green, red; in YCC delivery luma, chroma 1, chroma 2.
#pragma once
#include <cstdint>

struct PcdImage;  // an open pack
using PcdHandle = PcdImage*;

enum PcdStatus : int32_t {
  kPcdOk = 0,
  kPcdBadArgument = 1,
  kPcdCannotOpen = 2,
  kPcdNotAPack = 3,
  kPcdLevelNotAvailable = 4,
};

// Resolution flags of ordinal 14.
constexpr uint32_t kPcdHasBase16 = 0x02, kPcdHasBase4 = 0x04, kPcdHasBase = 0x08, kPcdHas4Base = 0x10,
                   kPcdHas16Base = 0x20, kPcdHas64Base = 0x40;
// Resolution levels of ordinal 28.
enum PcdLevel : int32_t {
  kPcdLevelBase16 = 1,
  kPcdLevelBase4 = 2,
  kPcdLevelBase = 3,
  kPcdLevel4Base = 4,
  kPcdLevel16Base = 5,
  kPcdLevel64Base = 6,
};
// Orientation codes of ordinal 79: upright, turned a half turn, and the picture stored
// a quarter turn clockwise or counter-clockwise from upright.
enum PcdOrientation : int32_t {
  kPcdUpright = 2,
  kPcdHalfTurn = 3,
  kPcdStoredCounterClockwise = 4,
  kPcdStoredClockwise = 6,
};
// Colour delivery of ordinal 30.
constexpr int32_t kPcdDeliveryRgb = 0, kPcdDeliveryYcc = 12;

struct PcdInformation {
  int32_t packVersion;   // the byte after the signature
  int32_t quarterTurns;  // 0..3 as the pack stores it
  int32_t baseLevels;    // resolutions this layer delivers
  int32_t reserved[5];
};

// A rectangle of the selected resolution, as the library gives and takes it.
struct PcdRect {
  int16_t top, left, bottom, right;
};

int32_t PcdOpen(const char* path, PcdHandle* handle);                          // 5
int32_t PcdGetInformation(PcdHandle handle, PcdInformation* information);     // 90
int32_t PcdGetOrientation(PcdHandle handle, int32_t* orientation);            // 79
// 7: readies the pack for the next size query or read; 0 is the only mode.
int32_t PcdPrepare(PcdHandle handle, int32_t mode);
int32_t PcdGetResolutions(PcdHandle handle, uint32_t* flags, int32_t* reserved);  // 14
int32_t PcdSelectResolution(PcdHandle handle, int32_t level);                 // 28
int32_t PcdGetImageRect(PcdHandle handle, PcdRect* rect);                     // 16
int32_t PcdSetDelivery(PcdHandle handle, int32_t delivery);                   // 30
// 2: the rows of `rect` (the whole image when null), `stride` bytes apart, into
// `buffer`, which holds stride x the rectangle's height bytes.
int32_t PcdReadRect(PcdHandle handle, const PcdRect* rect, uint8_t* buffer, int32_t stride);
int32_t PcdClose(PcdHandle handle);                                           // 6
