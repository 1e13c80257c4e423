/*
 * Reads an image pack through a replaceable table of library calls, or picks the level at which
 * another reader should take it. Both entry points open the first file of the set, copy the pack's
 * orientation into the image's rotation and query the available resolutions; the handle is closed
 * on every way out. ReadPhotoCd goes on to select a level, rescale the crop, pick up IPTC and read
 * the pixels into a new plane that the image record takes over. The call table and the Lab mode
 * are process-wide state that has to be set before a read starts.
 */
#include "photo_cd_reader.h"

#include <cmath>
#include <cstring>

#include "base/image_block.h"
#include "base/input_file_set.h"
#include "image_loading.h"
#include "image_record.h"
#include "iptc_dataset.h"
#include "metadata_carrier.h"
#include "platform/image_library/image_library.h"

namespace {

constexpr PhotoCdCalls kLibraryCalls{PcdOpen,           PcdGetInformation,   PcdGetOrientation, PcdPrepare,
                                     PcdGetResolutions, PcdSelectResolution, PcdGetImageRect,   PcdSetDelivery,
                                     PcdReadRect,       PcdClose};
const PhotoCdCalls* g_calls = &kLibraryCalls;
PhotoCdCalls g_installed;
int g_labMode = 0;

constexpr int64_t kIptcSearchBytes = 4096;
constexpr int32_t kLabFromYcc = 2;

// The handle of one open pack, closed when the reader leaves.
class OpenPack {
 public:
  explicit OpenPack(const PhotoCdCalls& calls) : calls_(calls) {}
  // Every early return of the two entry points relies on this to release the library handle.
  ~OpenPack() {
    if (handle_) calls_.close(handle_);
  }
  OpenPack(const OpenPack&) = delete;
  OpenPack& operator=(const OpenPack&) = delete;
  // Ordinals 5 and 90: the file opened and recognised as an image pack.
  bool Open(const InputFileSet* set) {
    if (!set || set->count < 1 || !set->paths[0]) return false;
    PcdHandle handle = nullptr;
    if (calls_.open(set->paths[0], &handle) != kPcdOk || !handle) return false;
    // Stored before the information call, so a file that opens but is not recognised as a pack is
    // still closed.
    handle_ = handle;
    PcdInformation information{};
    return calls_.getInformation(handle_, &information) == kPcdOk;
  }
  PcdHandle handle() const { return handle_; }

 private:
  const PhotoCdCalls& calls_;
  PcdHandle handle_ = nullptr;
};

struct OrientationTurn {
  int32_t code, rotation;
};
// Codes not listed leave the image's rotation as it was: 4 sets 90, while 0 or 2 changes nothing.
constexpr OrientationTurn kTurns[] = {{1, 180}, {3, 180}, {4, 90}, {5, 90}, {6, 270}, {7, 270}};

// Ordinal 79 into the image's rotation; false when the orientation cannot be read.
bool ApplyOrientation(const PhotoCdCalls& calls, PcdHandle handle, ImageRecord* image) {
  int32_t code = 0;
  if (calls.getOrientation(handle, &code) != kPcdOk) return false;
  for (const OrientationTurn& t : kTurns) {
    if (t.code == code) image->rotation = t.rotation;
  }
  return true;
}

// A failed query yields no flags, so level choice falls back to Base/16; `read` lets the caller
// tell that from a pack that reports none.
uint32_t ResolutionFlags(const PhotoCdCalls& calls, PcdHandle handle, bool* read) {
  uint32_t flags = 0;
  int32_t reserved = 0;
  *read = calls.getResolutions(handle, &flags, &reserved) == kPcdOk;
  return *read ? flags : 0;
}

struct LevelRule {
  int request;
  uint32_t flag;
  int32_t level;
};
// The level ReadPhotoCd reads: the first rule whose request and flag are met.
constexpr LevelRule kReadLevels[] = {{5, kPcdHas64Base, kPcdLevel64Base}, {4, kPcdHas16Base, kPcdLevel16Base},
                                     {3, kPcdHas4Base, kPcdLevel4Base},   {2, kPcdHasBase, kPcdLevelBase},
                                     {1, kPcdHasBase4, kPcdLevelBase4}};

// Because the rules run from the highest level down, a request the pack cannot meet drops to the
// next one it can: request 5 on a pack with only kPcdHasBase and kPcdHasBase4 gives kPcdLevelBase.
int32_t ReadLevel(int request, uint32_t flags) {
  for (const LevelRule& r : kReadLevels) {
    if (request >= r.request && (flags & r.flag)) return r.level;
  }
  return kPcdLevelBase16;
}

// The image-file library's levels: 0 Base, 1 Base/4, 2 Base/16, 3 4Base, 4 16Base.
int LibraryLevel(int request, uint32_t flags) {
  // The flag alone is not enough for the higher level here: all of the low six bits must be set
  // for 4, and all of the low five for 3 in the next rule. A request of 2 on a pack with only
  // kPcdHasBase4 falls through to 1.
  if (request >= 4 && (flags & kPcdHas16Base)) return (flags & 0x3F) == 0x3F ? 4 : 3;
  if (request >= 3 && (flags & kPcdHas4Base)) return (flags & 0x1F) == 0x1F ? 3 : 2;
  if (request >= 2 && (flags & kPcdHasBase)) return 0;
  if (request >= 1 && (flags & kPcdHasBase4)) return 1;
  return 2;
}

// The first dataset 2:0 within the file's last 4,096 bytes whose record-2 run is valid
// becomes the carrier's IPTC (the hit nearest the start of the range wins).
void TakeIptcFromTail(ImageRecord* image, const InputFileSet* set) {
  if (!image->mainMetadata || set->count < 1 || !set->data[0] || set->sizes[0] < 3) return;
  const int64_t length = set->sizes[0];
  // A 10,000-byte file is searched from offset 5,904; one shorter than the range is searched from
  // its start.
  const uint8_t* tail = set->data[0] + (length > kIptcSearchBytes ? length - kIptcSearchBytes : 0);
  const int64_t n = length > kIptcSearchBytes ? kIptcSearchBytes : length;
  uint8_t copy[kIptcSearchBytes];
  for (int64_t i = 0; i + 3 <= n; ++i) {
    if (tail[i] != 0x1C || tail[i + 1] != 0x02 || tail[i + 2] != 0x00) continue;
    int32_t copyLength = static_cast<int32_t>(n - i), runStart = 0, runLength = 0;
    // Normalising works on a fresh copy for each hit, because it takes a writable buffer and the
    // file's bytes must stay as they are for the next try.
    std::memcpy(copy, tail + i, static_cast<size_t>(copyLength));
    if (NormaliseIptcRecord(copy, &copyLength, kIptcRecord2, &runStart, &runLength) != 1) continue;
    // The reported run is checked against the copy's updated length before it is stored, and a bad
    // one moves the search on to the next marker.
    if (runStart < 0 || runLength < 1 || runLength > copyLength - runStart) continue;
    SetIptcBlock(image->mainMetadata, copy + runStart, runLength);
    return;
  }
}

// Rounds halves up, so 10.5 gives 11 and 10.4 gives 10. Clamping is done on the double, since
// converting an out-of-range value to int16_t would not be defined.
int16_t RoundedEdge(double v, int16_t low, int16_t high) {
  const double r = std::trunc(v + 0.5);
  return static_cast<int16_t>(r < low ? low : r > high ? high : r);
}

// The crop rectangle asked of the library: each edge plus 0.5 and truncated, clamped to
// the full rectangle. False when there is no valid crop or nothing of it is left.
bool CropRect(const ImageRecord* image, const PcdRect& full, PcdRect* rect) {
  if (!image->cropValid) return false;
  const double edges[4] = {image->cropLeft, image->cropTop, image->cropRight, image->cropBottom};
  for (double e : edges) {
    // NaN would pass both clamp comparisons unchanged and reach the integer conversion.
    if (!std::isfinite(e)) return false;
  }
  rect->left = RoundedEdge(image->cropLeft, full.left, full.right);
  rect->top = RoundedEdge(image->cropTop, full.top, full.bottom);
  rect->right = RoundedEdge(image->cropRight, full.left, full.right);
  rect->bottom = RoundedEdge(image->cropBottom, full.top, full.bottom);
  // Clamping can collapse a crop that lies outside the picture: with a full width of 768, edges
  // 800 and 900 both become 768, and the caller then reads the whole rectangle.
  return rect->left < rect->right && rect->top < rect->bottom;
}

bool SideInRange(int32_t side) { return side >= 1 && side <= kMaxPhotoCdSide; }

// Bytes 0 and 2 of every pixel exchanged: the library's luma, chroma 1, chroma 2 become
// the plane's b, a, L order.
void ExchangeOuterBytes(uint8_t* bits, int32_t width, int32_t height) {
  const int64_t stride = PlaneRowBytes(width, 3);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = bits + y * stride;
    for (int32_t x = 0; x < width; ++x, p += 3) {
      const uint8_t t = p[0];
      p[0] = p[2];
      p[2] = t;
    }
  }
}

// Ordinal 2 into a new 24-bit plane of the rectangle's size, taken into the record.
bool ReadIntoImage(const PhotoCdCalls& calls, PcdHandle handle, const PcdRect* rect, int32_t width, int32_t height,
                   ImageRecord* image) {
  uint8_t* bits = nullptr;
  void* memory = nullptr;
  const int32_t plane = CreateImageDib(&bits, &memory, width, height, 3);
  if (plane < 0) return false;
  // Rows are padded to a multiple of four bytes: width 5 needs 15 and gets 16.
  const int32_t stride = (3 * width + 3) & ~3;
  if (calls.readRect(handle, rect, bits, stride) != kPcdOk) {
    UnlockImageBlock(memory);
    // The record does not own the plane yet, so a failed read has to delete it here; after the
    // assignments below FreeImage does that through the record.
    LibDeleteImage(plane);
    return false;
  }
  UnlockImageBlock(memory);
  image->imageHandle = plane;
  image->imageMemory = memory;
  image->imageBits = nullptr;
  // The plane was unlocked above and is locked again through the record; ReadPhotoCd uses
  // imageBits right after this succeeds.
  if (!LockImageDib(image, 0)) {
    FreeImage(image);
    return false;
  }
  return true;
}

}  // namespace

void SetPhotoCdCalls(const PhotoCdCalls* calls) {
  if (!calls) {
    g_calls = &kLibraryCalls;
    return;
  }
  // The table is copied, so the caller's own may go away, but the functions it points to must stay
  // valid.
  g_installed = *calls;
  g_calls = &g_installed;
}

void SetPhotoCdLabMode(int flag) { g_labMode = flag ? 1 : 0; }
int GetPhotoCdLabMode() { return g_labMode; }

int ChoosePhotoCdLevel(ImageRecord* image, InputFileSet* set, int sizeRequest) {
  const PhotoCdCalls& calls = *g_calls;
  OpenPack pack(calls);
  if (!image || !pack.Open(set)) return 0;
  // An unreadable orientation settles on level 1 (Base/4) without looking at the resolutions.
  if (!ApplyOrientation(calls, pack.handle(), image)) return 1;
  bool read = false;
  return LibraryLevel(sizeRequest, ResolutionFlags(calls, pack.handle(), &read));
}

int ReadPhotoCd(ImageRecord* image, InputFileSet* set, int sizeRequest) {
  const PhotoCdCalls& calls = *g_calls;
  OpenPack pack(calls);
  if (!image || !pack.Open(set) || !ApplyOrientation(calls, pack.handle(), image)) return 0;
  const PcdHandle h = pack.handle();
  calls.prepare(h, 0);
  bool read = false;
  const uint32_t flags = ResolutionFlags(calls, h, &read);
  const int32_t level = ReadLevel(sizeRequest, flags);
  // The query result is tested only here; with no flags the level computed above is Base/16, and
  // nothing is selected when the query failed.
  if (!read || calls.selectResolution(h, level) != kPcdOk) return 0;
  PcdRect full{};
  if (calls.getImageRect(h, &full) != kPcdOk) return 0;
  const int32_t width = full.right - full.left, height = full.bottom - full.top;
  if (!SideInRange(width) || !SideInRange(height)) return 0;
  // Crop and IPTC are updated before the decision to decline below, so a return of 0 can leave the
  // record with a rescaled crop, a rotation and IPTC already set for the reader that follows.
  RescaleCropRect(image, width, height);
  TakeIptcFromTail(image, set);

  const bool lab = g_labMode != 0;
  // Lab mode reads the pack here at any level. Otherwise a level up to 4Base is declined, unless
  // the pack also carries 64Base.
  if (lab) {
    if (calls.setDelivery(h, kPcdDeliveryYcc) != kPcdOk) return 0;
  } else if (level <= kPcdLevel4Base && !(flags & kPcdHas64Base)) {
    return 0;  // the image-file library reads the lower levels
  }
  PcdRect crop{};
  const bool cropped = CropRect(image, full, &crop);
  if (cropped) calls.prepare(h, 0);
  const int32_t w = cropped ? crop.right - crop.left : width, hgt = cropped ? crop.bottom - crop.top : height;
  // A null rectangle asks for the whole picture; w and hgt must match whichever rectangle is
  // passed, because the plane is sized from them.
  if (!ReadIntoImage(calls, h, cropped ? &crop : nullptr, w, hgt, image)) return 0;
  if (lab) {
    image->labFlag = kLabFromYcc;
    ExchangeOuterBytes(image->imageBits, image->width, image->height);
  }
  return 1;
}
