/*
 * Fills an image record from a path. LoadImage opens the file set, lets DetectFileKind judge the
 * bytes and read the trailer, tries the special readers and falls back on the library, then adds
 * metadata, crop and resolution to the locked pixels. The order matters: the trailer's crop
 * decides whether a JPEG copy is kept, and each later source of resolution replaces the earlier
 * one. All loads share one static file set, so they must not overlap; once it is open, both
 * success and FailLoad close it.
 */
#include "image_loading.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/memory.h"
#include "image_diagnostics.h"
#include "image_operations.h"
#include "library_access.h"
#include "load_file_set.h"
#include "metadata_services.h"
#include "platform/image_library/image_library.h"
#include "reader_registry.h"

namespace {

// Held for the length of one LoadImage call; FailLoad closes this same set, so it is no use for a
// set a caller passes in.
InputFileSet g_loadSet;

constexpr int32_t kMinLibraryFile = 1000;
constexpr int32_t kCaptionBytes = 2000;
constexpr int64_t kJpegCopyRoom = 20000;

// The remaining length is compared before the bytes, so a short file is not read past its end.
bool Starts(const uint8_t* data, int64_t length, int64_t at, const char* text) {
  const int64_t n = static_cast<int64_t>(std::strlen(text));
  return at >= 0 && length - at >= n && std::memcmp(data + at, text, static_cast<size_t>(n)) == 0;
}

bool Finite(double v) { return std::isfinite(v); }

// The order of the tests is the rule. JPEG and TIFF marks count from 513 bytes on, while the kinds
// after the refusal need at least 1000, so a JPEG of 600 bytes is accepted and a Photoshop file of
// that size is refused. For the TIFF marks the library decides whether JPEG data is inside.
int ClassifyBytes(const uint8_t* data, int64_t length, const char* path) {
  if (length > 512) {
    if (data[0] == 0xFF && data[1] == 0xD8) return kFileKindJpeg;
    if (Starts(data, length, 0, "MM") || Starts(data, length, 0, "II")) {
      return LibGetFileType(path) == kLibFileTypeJpegTiff ? kFileKindJpegTiff : kFileKindTiff;
    }
  }
  if (length > 2304 && Starts(data, length, 2048, "PCD")) return kFileKindPhotoCd;
  if (Starts(data, length, 0, "FH") || length < kMinLibraryFile) return kFileKindRefused;
  if (Starts(data, length, 0, "8BPS")) return kFileKindPhotoshop;
  return kFileKindLibrary;
}

// A crop record is taken only when it describes a real rectangle of a real image.
bool CropIsAcceptable(const TrailerCropRecord& c) {
  const bool angle = c.angle == 0 || c.angle == 90 || c.angle == 180 || c.angle == 270;
  return c.referenceWidth > 0 && c.referenceHeight > 0 && Finite(c.left) && Finite(c.top) && Finite(c.right) &&
         Finite(c.bottom) && angle && c.left < c.right && c.top < c.bottom && c.left >= 0 && c.top >= 0 &&
         c.right <= 100 && c.bottom <= 100;
}

bool UsableResolution(double dpi) { return dpi > 0 && std::isfinite(dpi); }

// The record gets its own copy, and one it already held is freed first. A trailer without monitor
// data leaves the old copy in place.
void CopyMonitorData(ImageRecord* image, const InfoBlockTrailer& trailer) {
  if (!trailer.monitorData || trailer.monitorLength == 0) return;
  MemFree(image->trailerMonitorData.data);
  image->trailerMonitorData.data = static_cast<uint8_t*>(MemAlloc(trailer.monitorLength));
  std::memcpy(image->trailerMonitorData.data, trailer.monitorData, trailer.monitorLength);
  image->trailerMonitorData.length = trailer.monitorLength;
}

// The trailer's IPTC waits in the second carrier. ReadImageMetadata may still drop it in favour of
// side streams; MergeMetadata later brings what is left into the main one.
void StoreTrailerIptc(ImageRecord* image, const InfoBlockTrailer& trailer) {
  const MetadataServices& m = GetMetadataServices();
  if (trailer.iptc && trailer.iptcLength && m.setIptcBlock && image->secondMetadata) {
    m.setIptcBlock(image->secondMetadata, trailer.iptc, trailer.iptcLength);
  }
}

void ApplyTrailerCrop(ImageRecord* image, const TrailerCropRecord& c) {
  if (UsableResolution(c.resolution)) image->cropResolution = c.resolution;
  image->cropAngle = c.angle;
  // The trailer holds percentages, TurnCropEdges takes hundredths of a percent: 25 goes in as 2500
  // and comes back as 25.
  const double edges[4] = {c.left * 100, c.top * 100, c.right * 100, c.bottom * 100};
  double percent[4];
  TurnCropEdges(c.angle, edges, percent);
  // A quarter turn exchanges the reference sides as well, to match the turned edges.
  const bool turned = c.angle == 90 || c.angle == 270;
  image->referenceWidth = turned ? c.referenceHeight : c.referenceWidth;
  image->referenceHeight = turned ? c.referenceWidth : c.referenceHeight;
  // Photo CD uses this fixed size whatever the trailer says, so the file kind must be known before
  // the trailer is read.
  if (image->fileKind == kFileKindPhotoCd) image->referenceWidth = 3072, image->referenceHeight = 2048;
  image->cropLeft = std::trunc(image->referenceWidth * percent[0] * 0.01 + 0.5);
  image->cropTop = std::trunc(image->referenceHeight * percent[1] * 0.01 + 0.5);
  image->cropRight = std::trunc(image->referenceWidth * percent[2] * 0.01 + 0.5);
  image->cropBottom = std::trunc(image->referenceHeight * percent[3] * 0.01 + 0.5);
  image->cropValid = 1;
}

// A trailer can bring monitor data, IPTC and a crop, each used independently: a crop that is
// refused does not cost the image its IPTC.
void ReadTrailer(ImageRecord* image, const uint8_t* data, int64_t length) {
  const TrailerServices& t = GetTrailerServices();
  InfoBlockTrailer trailer{};
  if (!t.readTrailer || !t.readTrailer(data, length, &trailer)) return;
  CopyMonitorData(image, trailer);
  const bool hasIptc = trailer.iptc && trailer.iptcLength;
  if (!trailer.hasCrop && !hasIptc) return;
  if (!trailer.hasCrop || !CropIsAcceptable(trailer.crop)) {
    StoreTrailerIptc(image, trailer);
    image->cropValid = 0;
    return;
  }
  StoreTrailerIptc(image, trailer);
  image->useCropResolution = 0;
  const TrailerCropRecord& c = trailer.crop;
  // An unturned crop of the full area is no crop. Just its resolution is kept, under a flag
  // LoadImage looks at after the metadata has been read, and cropValid is not set.
  if (c.angle == 0 && c.left == 0 && c.top == 0 && c.right == 100 && c.bottom == 100) {
    if (UsableResolution(c.resolution)) {
      image->useCropResolution = 1;
      image->cropResolution = c.resolution;
    }
    return;
  }
  ApplyTrailerCrop(image, c);
}

// An answer outside 0..length is not believed; the full length is used instead.
int64_t LengthWithoutTrailers(const uint8_t* data, int64_t length) {
  const TrailerServices& t = GetTrailerServices();
  if (!t.dataLengthWithoutTrailers) return length;
  const int64_t n = t.dataLengthWithoutTrailers(data, length);
  return n >= 0 && n <= length ? n : length;
}

// An empty slot counts as a reader that did not recognise the file, so the search goes on.
int TryReader(SpecialReaderSlot slot, ImageRecord* image, InputFileSet* set, const SpecialReadRequest& request) {
  SpecialReader reader = GetSpecialReader(slot);
  return reader && reader(image, set, &request) ? 1 : 0;
}

void KeepJpegCopy(ImageRecord* image, const InputFileSet* set) {
  const int64_t length = set->sizes[0];
  // Keeps length plus the spare room within a signed 32-bit number; longer files simply get no
  // copy.
  if (length <= 0 || length > 0x7FFFFFFF - kJpegCopyRoom) return;
  MemFree(image->jpegCopy.data);
  image->jpegCopy.data = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(length + kJpegCopyRoom)));
  std::memcpy(image->jpegCopy.data, set->data[0], static_cast<size_t>(length));
  // The whole file is copied, but the recorded length stops before the trailers.
  image->jpegCopy.length = static_cast<uint32_t>(LengthWithoutTrailers(set->data[0], length));
}

// Step 7 of a load: the request's edges turned by its angle, the crop, the resolution
// from the target width. False when the crop failed.
bool ApplyCropRequest(ImageRecord* image, const CropRequest& request) {
  const double edges[4] = {request.left, request.top, request.right, request.bottom};
  double percent[4];
  bool cropped = false;
  // An angle other than 0, 90, 180 or 270 skips the rectangle, while the target width and the
  // angle are still taken over below.
  if (TurnCropEdges(request.angle, edges, percent)) {
    image->cropLeft = image->width * percent[0] / 100;
    image->cropTop = image->height * percent[1] / 100;
    image->cropRight = image->width * percent[2] / 100;
    image->cropBottom = image->height * percent[3] / 100;
    // The edges above are in pixels of the loaded image, so its size, read before the crop, is
    // their reference.
    image->referenceWidth = image->width;
    image->referenceHeight = image->height;
    // A rectangle left without area is not applied; the rest of the request is.
    if (percent[0] < percent[2] && percent[1] < percent[3]) {
      // Only a negative result is a failure. The 0 for a rectangle that covers the whole image
      // counts as cropped.
      if (CropImageToRect(image) < 0) return false;
      cropped = true;
    }
  }
  if (request.targetWidth > 0 && Finite(request.targetWidth)) {
    const bool turned = request.angle == 90 || request.angle == 270;
    // The target width is in thousandths of an inch: 3000 pixels over 10000 give 300 dpi. The
    // pixels have not been turned yet, so at 90 and 270 degrees the height is the side that will
    // become the width.
    image->resolution = (turned ? image->height : image->width) * 1000.0 / request.targetWidth;
  }
  image->cropAngle = request.angle;
  image->cropResolution = image->resolution;
  image->cropValid = cropped ? 1 : 0;
  return true;
}

// Folds the second carrier into the main one and frees it. IPTC is then extracted from the
// Photoshop resources only when the main carrier still has none, so existing IPTC is not replaced.
void MergeMetadata(ImageRecord* image) {
  const MetadataServices& m = GetMetadataServices();
  MetadataCarrier* main = image->mainMetadata;
  if (!main) return;
  if (image->secondMetadata) {
    if (m.mergeIptcIntoPhotoshopResources) m.mergeIptcIntoPhotoshopResources(main, image->secondMetadata);
    if (m.freeMetadataCarrier) m.freeMetadataCarrier(image->secondMetadata);
  }
  if (m.hasIptc && !m.hasIptc(main) && m.extractIptcFromPhotoshopResources) m.extractIptcFromPhotoshopResources(main);
  // The preset -1 stands for no resolution found. If it is still there after the call, or there is
  // no service to ask, the Photoshop resources are dropped.
  double dpi = -1;
  if (m.readPhotoshopResolution) m.readPhotoshopResolution(main, &dpi);
  if (dpi == -1 && m.freePhotoshopResources) m.freePhotoshopResources(main);
}

// Bytes in front of the image data become the caption when there is no IPTC.
void CaptionFromLeadingBytes(ImageRecord* image, const InputFileSet* set) {
  const MetadataServices& m = GetMetadataServices();
  if (!image->mainMetadata || set->dataOffset <= 0 || !set->bytes[0] || !m.mergeTextIntoCaption) return;
  if (m.hasIptc && m.hasIptc(image->mainMetadata)) return;
  // At most 2000 bytes are taken, the size of the buffer. The text gets no end mark, as its length
  // is passed along.
  const int32_t n = set->dataOffset < kCaptionBytes ? set->dataOffset : kCaptionBytes;
  char text[kCaptionBytes];
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t c = set->bytes[0][i];
    // Control characters become blanks, except line breaks, which stay.
    text[i] = c < 32 && c != '\r' && c != '\n' ? ' ' : static_cast<char>(c);
  }
  m.mergeTextIntoCaption(image->mainMetadata, text, static_cast<uint32_t>(n));
}

// Looks at the second character of IPTC dataset 2:40: L gives a rotation of 90, R one of 270, and
// other text leaves the rotation alone. Texts under two characters are passed over, so text[1] is
// always filled when it is read.
void RotationFromIptc(ImageRecord* image) {
  const MetadataServices& m = GetMetadataServices();
  if (!image->mainMetadata || !m.getIptcDataset) return;
  char text[64];
  const int32_t n = m.getIptcDataset(image->mainMetadata, 2, 40, text, sizeof text);
  if (n < 2) return;
  if (text[1] == 'L') image->rotation = 90;
  if (text[1] == 'R') image->rotation = 270;
}

// Moves the first two bytes of each pixel from an offset of 128 to signed form, wrapping in 8
// bits: 200 becomes 72, and 100 becomes 228, which is -28 as a signed byte. The third byte stays.
// Rows are found by their stride, which may be more than three times the width.
void ShiftLabToSigned(ImageRecord* image) {
  if (!image->imageBits || image->channels != 3) return;
  const int64_t stride = PlaneRowBytes(image->width, 3);
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* p = image->imageBits + y * stride;
    for (int32_t x = 0; x < image->width; ++x, p += 3) {
      p[0] = static_cast<uint8_t>(p[0] - 128);
      p[1] = static_cast<uint8_t>(p[1] - 128);
    }
  }
}

// The common way out once the file set is open: closes it, frees the record and notes the handle,
// or the -1 given for a failed lock or crop. It returns 0 so that LoadImage can return it
// directly.
int FailLoad(ImageRecord* image, int32_t handle) {
  GetLoadFileSetFunctions().close(&g_loadSet);
  FreeImage(image);
  char line[40];
  std::snprintf(line, sizeof line, "IMG Failed %i\n", static_cast<int>(handle));
  AppendImageDiagnostic(line);
  return 0;
}

}  // namespace

// Takes left, top, right and bottom in hundredths of a percent and gives percentages in the same
// order, turned by the angle. Edges of 1000, 2000, 5000, 6000 at 90 degrees are 10, 20, 50, 60 and
// become 40, 10, 80, 50. Values are held to 0..10000 and ones that are not finite count as 0.
// Another angle returns false and leaves the output unwritten, so callers must not read it then.
bool TurnCropEdges(double angle, const double edges[4], double percent[4]) {
  double e[4];
  for (int i = 0; i < 4; ++i) {
    const double v = Finite(edges[i]) ? edges[i] : 0;
    e[i] = (v < 0 ? 0 : v > 10000 ? 10000 : v) * 0.01;
  }
  const double l = e[0], t = e[1], r = e[2], b = e[3];
  if (angle == 0) {
    percent[0] = l, percent[1] = t, percent[2] = r, percent[3] = b;
  } else if (angle == 90) {
    percent[0] = 100 - b, percent[1] = l, percent[2] = 100 - t, percent[3] = r;
  } else if (angle == 180) {
    percent[0] = 100 - r, percent[1] = 100 - b, percent[2] = 100 - l, percent[3] = 100 - t;
  } else if (angle == 270) {
    percent[0] = t, percent[1] = 100 - r, percent[2] = b, percent[3] = 100 - l;
  } else {
    return false;
  }
  return true;
}

// Searches for the JFIF mark with its closing zero byte; the first one found decides. Ten bytes
// must remain, because the density is read at offsets 8 and 9, high byte first: 1 and 44 give 300.
// A major version other than 1, or a density of 0 or 1, gives 0 for unknown.
int32_t FindJfifDensity(const uint8_t* data, int64_t length) {
  for (int64_t i = 0; i + 10 <= length; ++i) {
    if (data[i] != 'J' || std::memcmp(data + i, "JFIF", 5) != 0) continue;
    if (data[i + 5] != 1) return 0;
    const int32_t density = (data[i + 8] << 8) | data[i + 9];
    return density > 1 ? density : 0;
  }
  return 0;
}

// The kind is set before ReadTrailer, which needs it for Photo CD crops. The result is 1 even for
// a refused kind or a set without data, so callers look at fileKind.
int DetectFileKind(ImageRecord* image, InputFileSet* set) {
  const uint8_t* data = set->count > 0 ? set->data[0] : nullptr;
  const int64_t length = data ? set->sizes[0] : 0;
  image->fileKind = data ? ClassifyBytes(data, length, set->paths[0]) : kFileKindRefused;
  if (data) ReadTrailer(image, data, length);
  return 1;
}

// Carries the crop from its reference size to the size really loaded: a left edge of 768 on 3072
// becomes 384 on a width of 1536. The reference size is not updated here, so a second call with
// the same size would scale the edges again.
void RescaleCropRect(ImageRecord* image, int32_t width, int32_t height) {
  if (!image->cropValid || image->referenceWidth <= 0 || image->referenceHeight <= 0) return;
  if (width == image->referenceWidth && height == image->referenceHeight) return;
  image->cropLeft = std::trunc(image->cropLeft * width / image->referenceWidth);
  image->cropRight = std::trunc(image->cropRight * width / image->referenceWidth);
  image->cropTop = std::trunc(image->cropTop * height / image->referenceHeight);
  image->cropBottom = std::trunc(image->cropBottom * height / image->referenceHeight);
}

// The first reader that accepts the file ends the search, so the order of the slots decides
// between readers that could both take it. A result of 0 sends LoadImage to the library.
int ReadSpecialFormat(ImageRecord* image, InputFileSet* set, int keepJpegCopy, int sizeRequest, int allowCamera) {
  const SpecialReadRequest request{keepJpegCopy, sizeRequest, allowCamera};
  for (SpecialReaderSlot slot : {kReaderNewsphoto, kReaderEpsDcs, kReaderTiff, kReaderScitexCt}) {
    if (TryReader(slot, image, set, request)) return 1;
  }
  if (allowCamera && TryReader(kReaderCameraRaw, image, set, request)) return 1;
  // The copy is made before the JPEG reader runs, and it stays in the record even if that reader
  // declines the file.
  if (image->fileKind == kFileKindJpeg && keepJpegCopy && set->count > 0) KeepJpegCopy(image, set);
  return TryReader(kReaderJpeg, image, set, request) || TryReader(kReaderPhotoCd, image, set, request) ? 1 : 0;
}

// Takes the metadata the file kind offers first and side streams afterwards. It returns 0 only
// when there is no file data; missing services or carriers just shorten the work.
int ReadImageMetadata(ImageRecord* image, InputFileSet* set) {
  const MetadataServices& m = GetMetadataServices();
  const uint8_t* data = set->count > 0 ? set->data[0] : nullptr;
  const int64_t length = data ? set->sizes[0] : 0;
  MetadataCarrier* main = image->mainMetadata;
  if (!data) return 0;
  if (image->fileKind == kFileKindJpeg) {
    if (main && m.readMetadataFromJpeg) m.readMetadataFromJpeg(main, data, length, "Dummy");
    const int32_t density = FindJfifDensity(data, length);
    if (density > 1) image->resolution = density;
  } else if (image->fileKind == kFileKindTiff) {
    if (main && m.readTiffMetadata) m.readTiffMetadata(main, data, length, &image->resolution);
  } else if (image->fileKind == kFileKindPhotoshop) {
    if (main && m.findPhotoshopResourcesInFile) m.findPhotoshopResourcesInFile(main, data, length);
  }
  if (!main || !m.newCarrierLike || !m.readMetadataFromStreams || !set->paths[0]) return 1;
  // This temporary carrier is deleted at the end, so no return may be added in between without
  // deleting it too.
  MetadataCarrier* streams = m.newCarrierLike(main);
  if (!streams) return 1;
  m.readMetadataFromStreams(streams, set->paths[0]);
  // Side streams win over the trailer's IPTC.
  if (m.hasIptc && m.hasIptc(streams) && image->secondMetadata && m.freeMetadataCarrier) {
    m.freeMetadataCarrier(image->secondMetadata);
  }
  if (m.mergeIptcIntoPhotoshopResources) m.mergeIptcIntoPhotoshopResources(main, streams);
  double dpi = -1;
  // A usable resolution from the Photoshop resources replaces the JFIF or TIFF one set above, so
  // this must come last.
  if (m.readPhotoshopResolution && m.readPhotoshopResolution(main, &dpi) && UsableResolution(dpi)) {
    image->resolution = dpi;
  }
  if (m.deleteCarrier) m.deleteCarrier(streams);
  return 1;
}

int LoadImage(ImageRecord* image, const char* path, int sizeRequest, int keepJpegCopy, const CropRequest* crop,
              int useTrailerCrop, int allowCamera, int rotateByIptc) {
  InitImageRecord(image);
  // Nothing is open yet at this point, so a failure returns directly, without FailLoad and without
  // a diagnostic line.
  if (!path || !GetLoadFileSetFunctions().open(&g_loadSet, path)) return 0;
  DetectFileKind(image, &g_loadSet);
  // Cancels the trailer's rectangle but not useCropResolution, so the resolution of a full-area
  // trailer crop still counts further down.
  if (crop || !useTrailerCrop) image->cropValid = 0;
  // The copy would hold the uncropped picture, so it is not kept when a crop applies.
  if (crop || image->cropValid) keepJpegCopy = 0;
  if (!ReadSpecialFormat(image, &g_loadSet, keepJpegCopy, sizeRequest, allowCamera)) {
    int level = 0;
    if (image->fileKind == kFileKindPhotoCd && GetPhotoCdLevelChooser()) {
      level = GetPhotoCdLevelChooser()(image, &g_loadSet, sizeRequest);
      // Whatever the chooser answers is brought into 0..4; without a chooser the level is 0.
      level = level < 0 ? 0 : level > 4 ? 4 : level;
    }
    LoadImageThroughLibrary(image, &g_loadSet, level);
  }
  if (image->imageHandle < 0) return FailLoad(image, image->imageHandle);
  image->rowCursor = 0;
  // A record that cannot be locked, or a crop that fails, fails the load at once.
  if (!LockImageDib(image, 1)) return FailLoad(image, -1);
  ReadImageMetadata(image, &g_loadSet);
  // Comes after the metadata, whose resolution it replaces, and before the crop request, whose
  // target width may replace it in turn.
  if (image->useCropResolution && UsableResolution(image->cropResolution)) image->resolution = image->cropResolution;
  if (crop && !ApplyCropRequest(image, *crop)) return FailLoad(image, -1);
  MergeMetadata(image);
  CaptionFromLeadingBytes(image, &g_loadSet);
  // A valid crop's resolution wins over the general one. The result is also written back to
  // resolution below, so both fields agree after a load.
  image->inputResolution =
      image->cropValid && UsableResolution(image->cropResolution) ? image->cropResolution : image->resolution;
  // Needs MergeMetadata to have run, since the dataset is read from the main carrier. A crop has
  // its own angle, so the IPTC rotation is left out then.
  if (rotateByIptc && !crop && !image->cropValid) RotationFromIptc(image);
  image->resolution = image->inputResolution;
  // CaptionFromLeadingBytes above was the last step to read the file's bytes; what follows works
  // on the record's pixels alone.
  GetLoadFileSetFunctions().close(&g_loadSet);
  if (image->fileKind == kFileKindOwnRaw && image->labFlag) ShiftLabToSigned(image);
  return 1;
}
