// Image loading: one input file into an image record. The file is mapped as the
// process's load file set, its kind recognised, the crop, rotation, IPTC and monitor
// data of an appended info-block trailer read, the system's own readers tried before
// the image-file library, the pixels locked, the metadata collected and a crop request
// applied. Processing thread only: the load file set is process-wide.
#pragma once
#include <cstdint>

#include "base/input_file_set.h"
#include "image_record.h"

// <windows.h> defines LoadImage as a macro for its own call. The function below keeps
// its name, so a Win32 file that includes both (windows.h first) loses the macro and
// calls LoadImageA or LoadImageW by their own names.
#ifdef LoadImage
#undef LoadImage
#endif

// The crop asked of a load by a job file or the channel.
struct CropRequest {
  double targetWidth;  // thousandths of an inch; 0 keeps the resolution
  double angle;        // 0, 90, 180 or 270
  double unused1, unused2;
  double left, top, right, bottom;  // hundredths of a percent, 0..10,000
};

// 1 with the record filled and locked; 0 when the file cannot be opened or read (the
// diagnostic line "IMG Failed %i\n" says why), with nothing left open. The caller sets
// the record's two metadata carriers before the call and frees the data blocks after.
int LoadImage(ImageRecord* image, const char* path, int sizeRequest, int keepJpegCopy, const CropRequest* crop,
              int useTrailerCrop, int allowCamera, int rotateByIptc);
// Sets the file kind and reads the trailer; 1.
int DetectFileKind(ImageRecord* image, InputFileSet* set);
int ReadSpecialFormat(ImageRecord* image, InputFileSet* set, int keepJpegCopy, int sizeRequest, int allowCamera);
// For the own readers once they know the size of what they read.
void RescaleCropRect(ImageRecord* image, int32_t width, int32_t height);
int ReadImageMetadata(ImageRecord* image, InputFileSet* set);

// The crop edges of a request (hundredths of a percent, clamped to 0..10,000) as
// percentages turned by its angle: left, top, right, bottom. false for another angle.
bool TurnCropEdges(double angle, const double edges[4], double percent[4]);
// The horizontal JFIF density of a JPEG file's bytes when it is above 1, else 0.
int32_t FindJfifDensity(const uint8_t* data, int64_t length);
