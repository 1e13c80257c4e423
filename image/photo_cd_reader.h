// The Photo CD reader: image packs read through the Photo CD library
// (platform/photo_cd), which the reader reaches through a table of its calls so that
// tests can script the library. ReadPhotoCd reads the picture itself when it is asked
// for YCC delivered as Lab, or when the level wanted lies above what the image-file
// library reads; otherwise it declines and image loading has the image-file library
// read the pack at the level ChoosePhotoCdLevel picks. Both set the image's rotation
// from the pack's orientation.
#pragma once
#include <cstdint>

#include "platform/photo_cd/photo_cd.h"

struct ImageRecord;
struct InputFileSet;

struct PhotoCdCalls {
  int32_t (*open)(const char* path, PcdHandle* handle);                       // 5
  int32_t (*getInformation)(PcdHandle handle, PcdInformation* information);  // 90
  int32_t (*getOrientation)(PcdHandle handle, int32_t* orientation);         // 79
  int32_t (*prepare)(PcdHandle handle, int32_t mode);                        // 7
  int32_t (*getResolutions)(PcdHandle handle, uint32_t* flags, int32_t* reserved);  // 14
  int32_t (*selectResolution)(PcdHandle handle, int32_t level);              // 28
  int32_t (*getImageRect)(PcdHandle handle, PcdRect* rect);                  // 16
  int32_t (*setDelivery)(PcdHandle handle, int32_t delivery);                // 30
  int32_t (*readRect)(PcdHandle handle, const PcdRect* rect, uint8_t* buffer, int32_t stride);  // 2
  int32_t (*close)(PcdHandle handle);                                        // 6
};

// nullptr restores the Photo CD library's own calls.
void SetPhotoCdCalls(const PhotoCdCalls* calls);

// Largest side of a rectangle the reader takes from the library.
constexpr int32_t kMaxPhotoCdSide = 6144;

// 1 with a 24-bit image (rotation set, IPTC taken from the file's last 4,096 bytes);
// 0 when the file is not read here, with the library handle closed.
int ReadPhotoCd(ImageRecord* image, InputFileSet* set, int sizeRequest);
// The image-file library's level 0..4 for the size request (rotation set on the way);
// 0 when the file cannot be opened or is not a pack.
int ChoosePhotoCdLevel(ImageRecord* image, InputFileSet* set, int sizeRequest);

// 1: packs are read in the library's YCC delivery and handed on as Lab (flag 2).
void SetPhotoCdLabMode(int flag);
int GetPhotoCdLabMode();

// The image-file library's Photo CD path: the pack's bytes decoded at one of its
// levels (0 Base, 1 Base/4, 2 Base/16; 3 and 4 are not available) into a new 24-bit
// image handle, or -1.
int DecodePhotoCdForLibrary(const uint8_t* bytes, int64_t length, int level);
