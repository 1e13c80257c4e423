/*
 * Develops a camera raw TIFF into a three-channel image through a replaceable table of library
 * calls. ReadCameraRaw looks at the thumbnail width first, so other files are turned away before a
 * driver is opened. It then opens driver, source and image in that order, sets the processing
 * options and has the library deliver the pixels in chunks, which AppendChunk gathers in one
 * buffer. The call table and the processing folder are shared by all reads and are set beforehand.
 */
#include "camera_raw_reader.h"

#include <cstring>

#include "base/input_file_set.h"
#include "base/memory.h"
#include "base/path_helpers.h"
#include "base/path_names.h"
#include "image_record.h"
#include "image_record_target.h"
#include "raw_import.h"
#include "tiff_reader.h"

namespace {

// Entries are matched to the fields of CameraCalls by position; setImageType and setSubSample have
// the same signature, so swapping them would still compile.
constexpr CameraCalls kLibraryCalls{DCOpenDriver,   DCOpenSource,       DCPollImages,      DCOpenImage,
                                    DCSetProcessingDirectory, DCSetImageType, DCSetSubSample, DCGetWhiteBalance,
                                    DCSetWhiteBalance, DCGetImage,      DCCloseImage,      DCCloseSource,
                                    DCCloseDriver};
const CameraCalls* g_calls = &kLibraryCalls;
CameraCalls g_installed;

DcFolderText g_processingFolder{};

constexpr int32_t kMaxThumbnailWidth = 200;
constexpr int kTiffImageWidth = 256;

// Only exact matches count: a driver newer than the listed versions is refused too.
bool UsableDriver(int32_t version) {
  for (int32_t v : kDcDriverVersions) {
    if (v == version) return true;
  }
  return false;
}

// What the library opened, closed in the order image, source, driver.
struct OpenedObjects {
  const CameraCalls& calls;
  DcSourceRecord* source = nullptr;
  DcImageInformation* info = nullptr;
  bool driver = false;
  ~OpenedObjects() {
    if (info) calls.closeImage(info);
    if (source) calls.closeSource(source);
    if (driver) calls.closeDriver();
  }
};

// The buffers of one transfer; the row callback appends each chunk to the pixels.
struct Transfer {
  uint8_t* pixels = nullptr;
  int64_t capacity = 0;
  int64_t received = 0;
  uint8_t* work = nullptr;
  uint8_t* second = nullptr;
  int64_t workBytes = 0;
  ~Transfer() {
    MemFree(pixels);
    MemFree(work);
    MemFree(second);
  }
};

// Copies what the library left in the work buffer behind the bytes already received, then returns
// the same buffer for the next chunk. The count is clamped to the work buffer and to the room
// left: with 1200 bytes of capacity and 1000 received, a chunk of 500 adds 200 and later chunks
// add nothing. A negative count adds nothing.
uint8_t* AppendChunk(DcTransferRecord* record, int32_t bytes) {
  auto* t = static_cast<Transfer*>(record->destination);
  int64_t n = bytes < 0 ? 0 : bytes;
  if (n > t->workBytes) n = t->workBytes;
  if (n > t->capacity - t->received) n = t->capacity - t->received;
  if (n > 0) std::memcpy(t->pixels + t->received, t->work, static_cast<size_t>(n));
  t->received += n;
  return t->work;
}

// The first image of a camera raw TIFF is a thumbnail of at most 200 pixels across.
bool IsCameraThumbnailTiff(ImageRecord* image, const InputFileSet* set) {
  // A TIFF header alone takes 8 bytes, so anything shorter is not worth parsing.
  if (set->count < 1 || !set->data[0] || set->sizes[0] < 8) return false;
  ImageRecordTarget target(image);
  const int32_t width = ReadTiffTag(&target, set->data[0], set->sizes[0], kTiffImageWidth);
  return width >= 1 && width <= kMaxThumbnailWidth;
}

void CheckWhiteBalance(const CameraCalls& calls, DcImageInformation* info) {
  if (info->whiteBalanceSet != 0) return;
  // Starting at 0 means that a call that leaves the value unwritten counts as out of range and
  // gets setting 1.
  int32_t value = 0, second = 0;
  calls.getWhiteBalance(info, &value, &second);
  if (value < 1 || value > 5) calls.setWhiteBalance(info, 1, 0);
}

// Pixel buffer of 3 x height x (width + 1) bytes; work buffers of 3 x width x height / 8
// bytes, and never less than one row.
void AllocateTransfer(Transfer* t, int32_t width, int32_t height) {
  // 64-bit arithmetic is needed: at the largest sides, 3 x 32000 x 32001 is 3,072,096,000, beyond
  // int32_t.
  t->capacity = 3 * static_cast<int64_t>(height) * (width + 1);
  t->workBytes = 3 * static_cast<int64_t>(width) * height / 8;
  // Heights under 8 need this minimum: 1000 x 4 gives 1500 bytes, raised to the 3000 of a full
  // row.
  if (t->workBytes < 3 * static_cast<int64_t>(width)) t->workBytes = 3 * static_cast<int64_t>(width);
  t->pixels = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(t->capacity)));
  t->work = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(t->workBytes)));
  t->second = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(t->workBytes)));
}

bool SideInRange(int32_t side) { return side >= 1 && side <= kMaxCameraSide; }

}  // namespace

void SetCameraCalls(const CameraCalls* calls) {
  if (!calls) {
    g_calls = &kLibraryCalls;
    return;
  }
  // The table is copied, so the caller's own may go away after this call.
  g_installed = *calls;
  g_calls = &g_installed;
}

void SetCameraSettings(const char* folder) {
  // Clearing the whole field first keeps the last byte zero, since strncpy adds no terminator to a
  // folder that fills its limit; a null folder leaves the text empty.
  std::memset(g_processingFolder.text, 0, sizeof g_processingFolder.text);
  if (folder) std::strncpy(g_processingFolder.text, folder, kDcPathChars - 1);
}

const char* GetCameraProcessingFolder() { return g_processingFolder.text; }

int ReadCameraRaw(ImageRecord* image, InputFileSet* set) {
  if (!image || !set || !set->paths[0] || !IsCameraThumbnailTiff(image, set)) return 0;
  const CameraCalls& calls = *g_calls;
  const DcVersionRecord version{1, 2, 0};
  if (!UsableDriver(calls.openDriver(&version))) return 0;
  OpenedObjects opened{calls};
  opened.driver = true;

  DcSourceRecord source{};
  source.type = kDcSourceTypeFile;
  GetParentPath(source.folder, set->paths[0]);
  if (calls.openSource(&source) != 0) return 0;
  // Recorded only after the open succeeded, so a source that failed to open is not handed to
  // closeSource.
  opened.source = &source;
  int32_t count = 0;
  if (calls.pollImages(&source, &count) != 0 || count < 1) return 0;
  char name[256];
  GetLastPathPart(name, set->paths[0]);
  DcImageInformation info{};
  if (calls.openImage(&source, -1, name, &info) != 0) return 0;
  opened.info = &info;
  // Must come before AllocateTransfer: the limit also keeps the work buffer size, at most
  // 384,000,000 bytes, within the int32_t of the transfer record.
  if (!SideInRange(info.width) || !SideInRange(info.height)) return 0;

  calls.setProcessingDirectory(&info, g_processingFolder);
  calls.setImageType(&info, kDcImageTypeRgb);
  calls.setSubSample(&info, 1);
  CheckWhiteBalance(calls, &info);

  Transfer t;
  AllocateTransfer(&t, info.width, info.height);
  DcTransferRecord record{t.work, static_cast<int32_t>(t.workBytes), t.second, &t, AppendChunk};
  if (calls.getImage(&info, &record, 0) != 0) return 0;
  MemFree(t.work), MemFree(t.second);
  // Cleared because the destructor of Transfer frees these fields again.
  t.work = t.second = nullptr;
  // A transfer that came up short is a failure: its pixels were never delivered.
  if (!ImageFromChunkyBuffer(image, t.pixels, t.received, 0, info.width, info.height, 3)) return 0;
  image->width = info.width;
  image->height = info.height;
  image->channels = 3;
  image->resolution = kCameraDpi;
  return 1;
}
