// The system's own image readers, tried by image loading before the image-file library,
// and the trailer reader that file-kind detection consults. Each reader is installed by
// the part of the system that owns the format; a slot left empty answers "not mine".
#pragma once
#include <cstdint>

#include "trailer_crop_record.h"

struct ImageRecord;
struct InputFileSet;

struct SpecialReadRequest {
  int keepJpegCopy;  // the output format is "JPEG Copy"
  int sizeRequest;   // pixel size wanted from Photo CD packs
  int allowCamera;   // try the camera raw reader
};

// 1 when the reader filled the image record, 0 when the file is not its own; readers
// show no message.
using SpecialReader = int (*)(ImageRecord* image, InputFileSet* set, const SpecialReadRequest* request);

// In the order image loading tries them (the JPEG and Photo CD readers come after the
// JPEG copy is taken).
enum SpecialReaderSlot {
  kReaderNewsphoto,
  kReaderEpsDcs,
  kReaderTiff,
  kReaderScitexCt,
  kReaderCameraRaw,
  kReaderJpeg,
  kReaderPhotoCd,
  kSpecialReaderSlots
};

void SetSpecialReader(SpecialReaderSlot slot, SpecialReader reader);
SpecialReader GetSpecialReader(SpecialReaderSlot slot);

// The image-file library's Photo CD level (0..4) for a size request; until installed, 0.
using PhotoCdLevelChooser = int (*)(ImageRecord* image, InputFileSet* set, int sizeRequest);
void SetPhotoCdLevelChooser(PhotoCdLevelChooser chooser);
PhotoCdLevelChooser GetPhotoCdLevelChooser();


// What an info-block trailer at the end of a file holds; pointers into the file's bytes.
struct InfoBlockTrailer {
  const uint8_t* monitorData;  // payload of tag 6, or nullptr
  uint32_t monitorLength;
  int hasCrop;                 // tag 2 present
  TrailerCropRecord crop;
  const uint8_t* iptc;         // tag 1, or nullptr
  uint32_t iptcLength;
};

struct TrailerServices {
  // 1 and `out` filled when the bytes end in a trailer; 0 otherwise.
  int (*readTrailer)(const uint8_t* data, int64_t length, InfoBlockTrailer* out);
  // The length of the data without the trailers at their end.
  int64_t (*dataLengthWithoutTrailers)(const uint8_t* data, int64_t length);
};
// nullptr entries: no trailer, the whole length.
void SetTrailerServices(const TrailerServices* services);
const TrailerServices& GetTrailerServices();
