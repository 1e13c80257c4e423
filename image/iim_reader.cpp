#include "iim_reader.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/input_file_set.h"
#include "base/memory.h"
#include "iim_chain.h"
#include "iim_records.h"
#include "image_loading.h"
#include "image_operations.h"
#include "image_primitives.h"
#include "image_record.h"
#include "image_record_target.h"
#include "iptc_dataset.h"
#include "jpeg_image.h"
#include "library_access.h"
#include "metadata_carrier.h"
#include "platform/image_library/image_library.h"
#include "raw_import.h"

namespace {

constexpr double kDefaultDpi = 72;
constexpr int32_t kJpegStartSearch = 1024;
constexpr int32_t kMaxCorrectedHeight = 32000;
constexpr int32_t kLayoutOneSubfilePerComponent = 20;
constexpr int32_t kFirstInterleavedLayout = 10;
constexpr int32_t kWidthTextMax = 255;

// The compression patterns of 3:110 that mean JPEG data.
constexpr uint8_t kJpegCompression[5][4] = {
    {0x00, 0x01, 0x02, 0x01}, {0x01, 0x00, 0x01, 0x00}, {0x00, 0x01, 0x00, 0x01}, {0x01, 0x00, 0x00, 0x00},
    {0x00, 0x01, 0x01, 0x00}};

// A file of the set from its first byte: the set's data offset may skip to a JPEG
// marker, which in a newsphoto lies inside its own object data.
struct FileBytes {
  const uint8_t* data = nullptr;
  int32_t length = 0;
};

bool SetFile(const InputFileSet* set, int i, FileBytes* out) {
  if (i < 0 || i >= set->count || i >= kMaxSetFiles || set->sizes[i] < 0) return false;
  const int64_t offset = set->dataOffset > 0 ? set->dataOffset : 0;
  if (set->bytes[i] && set->sizes[i] + offset <= INT32_MAX) {
    out->data = set->bytes[i];
    out->length = static_cast<int32_t>(set->sizes[i] + offset);
  } else {
    out->data = set->data[i];
    out->length = set->sizes[i];
  }
  return out->data && out->length > 0;
}

// What the header datasets say of the picture.
struct Header {
  bool pa = false;
  bool hasRecord3 = false;
  bool jpeg = false;
  bool eightBits = true;  // 3:135 holds only 8s (or is absent)
  int32_t width = 0, height = 0;
  int32_t pixelSize40 = 0, pixelSize50 = 0;  // 0: absent
  int32_t scanDirection = 0;
  int32_t planeIndex = 0, components = 1;
  const uint8_t* record2 = nullptr;
  int32_t record2Length = 0;
};

// The value of the first header dataset record:number; its length, or -1.
int32_t HeaderValue(const FileBytes& f, const IimChain& c, int record, int number, const uint8_t** value) {
  IptcDatasetView view;
  if (!FindIptcOccurrence(f.data + c.envelope, c.headerEnd - c.envelope, record, number, 0, &view)) return -1;
  *value = f.data + c.envelope + view.valueOffset;
  return view.valueLength;
}

int32_t Big16(const FileBytes& f, const IimChain& c, int record, int number) {
  const uint8_t* v = nullptr;
  return HeaderValue(f, c, record, number, &v) >= 2 ? (v[0] << 8) | v[1] : 0;
}

bool IsJpegCompression(const FileBytes& f, const IimChain& c) {
  const uint8_t* v = nullptr;
  if (HeaderValue(f, c, 3, 110, &v) < 4) return false;
  for (const auto& pattern : kJpegCompression)
    if (std::memcmp(v, pattern, 4) == 0) return true;
  return false;
}

bool OnlyEightBits(const FileBytes& f, const IimChain& c) {
  const uint8_t* v = nullptr;
  const int32_t n = HeaderValue(f, c, 3, 135, &v);
  for (int32_t i = 0; i < n; ++i)
    if (v[i] != 8) return false;
  return true;
}

Header ReadHeader(const FileBytes& f, const IimChain& c) {
  Header h;
  const uint8_t* v = nullptr;
  h.pa = HeaderValue(f, c, 1, 30, &v) >= 2 && v[0] == 'P' && v[1] == 'A';
  h.hasRecord3 = c.hasRecord3 != 0;
  if (c.record2Start >= 0 && c.record2Length > 0) {
    h.record2 = f.data + c.record2Start;
    h.record2Length = c.record2Length;
  }
  if (!h.hasRecord3) {
    h.jpeg = true;
    return h;
  }
  h.width = Big16(f, c, 3, 20);
  h.height = Big16(f, c, 3, 30);
  h.pixelSize40 = Big16(f, c, 3, 40);
  h.pixelSize50 = Big16(f, c, 3, 50);
  if (HeaderValue(f, c, 3, 100, &v) >= 1) h.scanDirection = v[0];
  h.jpeg = IsJpegCompression(f, c);
  h.eightBits = OnlyEightBits(f, c);
  GetIimColourInfo(f.data + c.envelope, c.headerEnd - c.envelope, &h.planeIndex, &h.components);
  return h;
}

// The rotation of a file without record 3: 2:40 beginning with "L" or "R".
int32_t RotationOf(const Header& h) {
  uint8_t first = 0;
  if (!h.record2 || GetIptcDataset(h.record2Length, 2, 40, h.record2, &first, 1, 0) != 1) return 0;
  return first == 'L' ? 90 : first == 'R' ? 270 : 0;
}

double ResolutionOf(const Header& h, int32_t width) {
  int32_t length = 0, offset = 0;
  if (!h.record2 || FindIptcDataset(h.record2Length, h.record2, 2, 255, &length, &offset) != 1) return kDefaultDpi;
  const double millimetres = ParseIimPictureWidth(h.record2 + offset, length);
  if (!(millimetres > 0)) return kDefaultDpi;
  const double dpi = width / (millimetres / 25.4);
  return dpi > 0 && std::isfinite(dpi) ? dpi : kDefaultDpi;
}

// Where the JPEG stream of object data begins: 0 when they begin with FF, else the
// first FF D8 in their first 1,024 bytes; -1 when there is none.
int32_t FindJpegStart(const uint8_t* data, int32_t length) {
  if (length < 1) return -1;
  if (data[0] == 0xFF) return 0;
  const int32_t end = length < kJpegStartSearch ? length : kJpegStartSearch;
  for (int32_t k = 0; k + 1 < end; ++k)
    if (data[k] == 0xFF && data[k + 1] == 0xD8) return k;
  return -1;
}

bool RawFits(const Header& h, int64_t length, int32_t channels) {
  if (h.width < 1 || h.height < 1 || !h.eightBits) return false;
  return static_cast<int64_t>(h.width) * h.height * channels <= length;
}

bool DecodeJpeg(ImageRecord* image, const uint8_t* data, int32_t length) {
  ImageRecordTarget target(image);
  int32_t lab = 0;
  return DecodeJpegToDib(data, length, &target, &lab) == 1 && image->imageHandle >= 0;
}

// A plane just built, locked as one grey plane; freed when it is not one.
bool LockGreyPlane(ImageRecord* plane, bool built) {
  if (built && LockImageDib(plane, 0) && plane->channels == 1) return true;
  FreeImage(plane);
  return false;
}

// One grey plane of a plane-per-subfile or three-file picture, locked.
bool ReadPlane(ImageRecord* plane, const uint8_t* data, int32_t length, const Header& h) {
  InitImageRecord(plane);
  bool built = false;
  if (h.jpeg) {
    const int32_t start = FindJpegStart(data, length);
    built = start >= 0 && DecodeJpeg(plane, data + start, length - start);
  } else {
    built = RawFits(h, length, 1) && ImageFromChunkyBuffer(plane, data, length, 0, h.width, h.height, 1) == 1;
  }
  return LockGreyPlane(plane, built);
}

// The plane of one file of a three-file set: JPEG data joined first, raw samples read
// from the datasets where they lie.
bool ReadPlaneFile(ImageRecord* plane, const FileBytes& f, const IimChain& chain, const Header& h) {
  if (h.jpeg) {
    auto* joined = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(chain.subfileBytes)));
    const int64_t n = JoinIimSubfiles(f.data, f.length, chain, joined);
    const bool read = ReadPlane(plane, joined, static_cast<int32_t>(n), h);
    MemFree(joined);
    return read;
  }
  InitImageRecord(plane);
  IimSubfilePieces pieces(f.data, f.length, chain, chain.subfileBytes);
  return LockGreyPlane(plane, RawFits(h, chain.subfileBytes, 1) &&
                                  ImageFromChunkyPieces(plane, &pieces, chain.subfileBytes, h.width, h.height, 1) == 1);
}

// The merged planes become the image's main plane (unlocked); the planes are freed.
bool MergePlanes(ImageRecord* image, ImageRecord planes[3], const int order[3]) {
  const int32_t handle = MergeRgbPlanes(&planes[order[0]], &planes[order[1]], &planes[order[2]]);
  for (int i = 0; i < 3; ++i) FreeImage(&planes[i]);
  if (handle < 0) return false;
  image->imageHandle = handle;
  return true;
}

bool ReadThreeFiles(ImageRecord* image, const InputFileSet* set, const Header& h) {
  ImageRecord planes[3];
  for (int i = 0; i < 3; ++i) InitImageRecord(&planes[i]);
  bool read = true;
  for (int i = 0; i < 3 && read; ++i) {
    FileBytes f;
    IimChain chain;
    read = SetFile(set, i, &f);
    if (read) {
      const int32_t envelope = FindIimEnvelope(f.data, f.length);
      WalkIimChainFrom(f.data, f.length, envelope >= 0 ? envelope : 0, &chain);
    }
    read = read && chain.subfileBytes > 0 && chain.subfileBytes <= INT32_MAX && ReadPlaneFile(&planes[i], f, chain, h);
  }
  static const int kFileOrder[3] = {0, 1, 2};
  if (read) return MergePlanes(image, planes, kFileOrder);
  for (int i = 0; i < 3; ++i) FreeImage(&planes[i]);
  return false;
}

// Layout 20: the first three subfiles, one plane each; a "PA" file sends its first two
// the other way round.
bool ReadSubfilePlanes(ImageRecord* image, const FileBytes& f, const IimChain& chain, const Header& h) {
  ImageRecord planes[3];
  for (int i = 0; i < 3; ++i) InitImageRecord(&planes[i]);
  IimSubfileWalk walk{f.data, f.length, chain.headerEnd};
  bool read = true;
  for (int i = 0; i < 3 && read; ++i) {
    int32_t offset = 0, length = 0;
    read = NextIimSubfile(&walk, &offset, &length) && ReadPlane(&planes[i], f.data + offset, length, h);
  }
  static const int kOrder[3] = {0, 1, 2}, kPaOrder[3] = {1, 0, 2};
  if (read) return MergePlanes(image, planes, h.pa ? kPaOrder : kOrder);
  for (int i = 0; i < 3; ++i) FreeImage(&planes[i]);
  return false;
}

// The JPEG data a one-file picture leaves for the JPEG copy, until the read succeeds.
struct KeptCopy {
  uint8_t* data = nullptr;
  int32_t length = 0;
};

// A JPEG picture in the joined object data. The buffer is freed, or with
// `keepJpegCopy` handed to `kept` from the stream's start.
bool ReadJoinedJpeg(ImageRecord* image, uint8_t* joined, int32_t length, int keepJpegCopy, KeptCopy* kept) {
  if (joined[0] == 0) {
    MemFree(joined);
    return false;
  }
  const int32_t start = FindJpegStart(joined, length);
  if (start < 0) {
    image->imageHandle = LoadLibraryImageFromMemory(joined, length);
    MemFree(joined);
    return image->imageHandle >= 0;
  }
  const bool decoded = DecodeJpeg(image, joined + start, length - start);
  if (!decoded || !keepJpegCopy) {
    MemFree(joined);
    return decoded;
  }
  std::memmove(joined, joined + start, static_cast<size_t>(length - start));
  kept->data = joined;
  kept->length = length - start;
  return true;
}

// A JPEG picture (or another format the library reads) in the object data, joined.
bool ReadJoinedData(ImageRecord* image, const FileBytes& f, const IimChain& header, int keepJpegCopy, KeptCopy* kept) {
  IimChain chain = header;
  CountIimSubfiles(f.data, f.length, &chain);
  if (chain.subfileBytes < 1 || chain.subfileBytes > INT32_MAX) return false;
  auto* joined = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(chain.subfileBytes)));
  const int32_t length = static_cast<int32_t>(JoinIimSubfiles(f.data, f.length, chain, joined));
  return ReadJoinedJpeg(image, joined, length, keepJpegCopy, kept);
}

// Whether the stream of the pieces holds at least `bytes` bytes, walking on as far as
// that takes.
bool PiecesHold(IimSubfilePieces* pieces, int64_t bytes) {
  const uint8_t* data = nullptr;
  int64_t length = 0;
  while (pieces->HandedOut() < bytes && pieces->Next(&data, &length)) {
  }
  return pieces->HandedOut() >= bytes;
}

// Raw samples, imported in one pass over the datasets where they lie. The planes are
// had only when the file holds the bytes they need; when the object data prove shorter
// than the picture, the planes are given up and the crop is left as it came.
bool ReadRawData(ImageRecord* image, const FileBytes& f, const IimChain& chain, const Header& h, int32_t channels) {
  if (!RawFits(h, f.length, channels)) return false;
  const double crop[4] = {image->cropLeft, image->cropTop, image->cropRight, image->cropBottom};
  RescaleCropRect(image, h.width, h.height);
  IimSubfilePieces pieces(f.data, f.length, chain, f.length);
  const bool built = ImageFromChunkyPieces(image, &pieces, f.length, h.width, h.height, channels) == 1;
  if (PiecesHold(&pieces, static_cast<int64_t>(h.width) * h.height * channels)) return built;
  if (built) FreeImage(image);
  image->cropLeft = crop[0], image->cropTop = crop[1], image->cropRight = crop[2], image->cropBottom = crop[3];
  return false;
}

bool ReadSingleFile(ImageRecord* image, const FileBytes& f, const IimChain& chain, Header h, int keepJpegCopy,
                    KeptCopy* kept, bool* planes) {
  *planes = false;
  if (h.pa && h.components > 1 && !h.jpeg) h.planeIndex = kLayoutOneSubfilePerComponent, h.components = 3;
  if (h.planeIndex == kLayoutOneSubfilePerComponent) {
    *planes = true;
    // Three planes as red, green and blue; four components would put C, M, Y there.
    return h.components == 3 && ReadSubfilePlanes(image, f, chain, h);
  }
  const int32_t channels = h.planeIndex < kFirstInterleavedLayout ? 1 : h.components;
  if (channels != 1 && channels != 3 && channels != 4) return false;
  return h.jpeg ? ReadJoinedData(image, f, chain, keepJpegCopy, kept) : ReadRawData(image, f, chain, h, channels);
}

// Scanning direction 1 mirrors; unequal pixel sizes stretch the height.
bool Orient(ImageRecord* image, const Header& h) {
  if (h.scanDirection == 1) {
    if (LibMirrorImage(image->imageHandle) < 0) return false;
    if (image->kHandle >= 0 && LibMirrorImage(image->kHandle) < 0) return false;
  }
  if (!LockImageDib(image, 1)) return false;
  if (h.pixelSize40 < 1 || h.pixelSize50 < 1 || h.pixelSize40 == h.pixelSize50) return true;
  const int64_t height = static_cast<int64_t>(image->height) * h.pixelSize40 / h.pixelSize50;
  if (height < 1 || height > kMaxCorrectedHeight) return true;
  return ResizeImage(image, image->width, static_cast<int32_t>(height)) == 1 && image->imageHandle >= 0;
}

void StoreIptc(ImageRecord* image, const Header& h) {
  if (image->mainMetadata && h.record2) SetIptcBlock(image->mainMetadata, h.record2, h.record2Length);
}

void KeepCopy(ImageRecord* image, const KeptCopy& kept) {
  if (!kept.data) return;
  MemFree(image->jpegCopy.data);
  image->jpegCopy = ImageDataBlock{kept.data, static_cast<uint32_t>(kept.length)};
}

}  // namespace

double ParseIimPictureWidth(const uint8_t* text, int32_t length) {
  if (!text || length < 1) return 0;
  char copy[kWidthTextMax + 1];
  const int32_t n = length < kWidthTextMax ? length : kWidthTextMax;
  std::memcpy(copy, text, static_cast<size_t>(n));
  copy[n] = 0;
  const char* colon = std::strchr(copy, ':');
  if (colon) colon = std::strchr(colon + 1, ':');
  if (!colon) return 0;
  char* end = nullptr;
  const double value = std::strtod(colon + 1, &end);
  return end != colon + 1 && value > 0 && std::isfinite(value) ? value : 0;
}

int ReadIptcNewsphoto(ImageRecord* image, InputFileSet* set, int keepJpegCopy) {
  if (!image || !set || set->count < 1) return 0;
  const bool threeFiles = set->count == 3;
  FileBytes f;
  IimChain chain;
  if (!SetFile(set, threeFiles ? 1 : 0, &f) || !WalkIimHeader(f.data, f.length, &chain)) return 0;
  if (!chain.hasEnvelopeVersion || chain.firstSubfile < 0 || f.data[chain.firstSubfile] == 0) return 0;
  const Header h = ReadHeader(f, chain);
  StoreIptc(image, h);
  KeptCopy kept;
  bool planes = false;
  const bool read =
      threeFiles ? ReadThreeFiles(image, set, h) : ReadSingleFile(image, f, chain, h, keepJpegCopy, &kept, &planes);
  // The plane-per-subfile layout is done as merged; the others are oriented.
  const bool done = read && (planes ? LockImageDib(image, 1) != 0 : Orient(image, h));
  if (!done) {
    // The record goes to the next reader without planes or data of this one.
    FreeImage(image);
    MemFree(kept.data);
    return 0;
  }
  KeepCopy(image, kept);
  image->resolution = ResolutionOf(h, image->width);
  if (!h.hasRecord3) image->rotation = RotationOf(h);
  image->fileKind = kFileKindNewsphoto;
  return 1;
}
