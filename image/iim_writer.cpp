#include "iim_writer.h"

#include <cstring>

#include "base/grow_buffer.h"
#include "base/image_block.h"
#include "byte_sink.h"
#include "iim_object_output.h"
#include "iim_records.h"
#include "image_output.h"
#include "pixel_triples.h"

namespace {

constexpr const char* kCompanionTags[2] = {"_M", "_Y"};
constexpr int64_t kMaxPlaneBytes = 0x7FFFFFFF;

// Format 10 RGB: three one-plane objects in three files.
bool ThreePlanes(const IimWriterState* w) { return w->channels == 3 && !w->secondVariant; }

void FreePlanes(IimWriterState* w) {
  for (int i = 0; i < 3; ++i) {
    if (w->planeBlocks[i]) {
      UnlockImageBlock(w->planeBlocks[i]);
      FreeImageBlock(w->planeBlocks[i]);
    }
    w->planeBlocks[i] = nullptr;
    w->planes[i] = nullptr;
  }
  w->planeCount = 0;
  w->planeBytes = 0;
  w->rowsAdded = 0;
}

bool CloseCompanions(IimWriterState* w) {
  bool closed = true;
  for (int i = 0; i < 2; ++i) {
    if (w->companions[i] && !w->companionMaker->CloseFile(w->companions[i])) closed = false;
    w->companions[i] = nullptr;
  }
  return closed;
}

// Grey and format 11 keep the rows as delivered; format 10 RGB one plane per colour.
bool AllocatePlanes(IimWriterState* w) {
  const int32_t count = ThreePlanes(w) ? 3 : 1;
  const int64_t bytes = static_cast<int64_t>(w->width) * w->height * (count == 3 ? 1 : w->channels);
  if (bytes > kMaxPlaneBytes) return false;
  for (int i = 0; i < count; ++i) {
    w->planeBlocks[i] = AllocateImageBlock(static_cast<size_t>(bytes + kIimPlaneRoom));
    if (!w->planeBlocks[i]) return false;
    w->planes[i] = static_cast<uint8_t*>(LockImageBlock(w->planeBlocks[i]));
  }
  w->planeCount = count;
  w->planeBytes = bytes;
  return true;
}

bool CreateCompanions(IimWriterState* w) {
  IimFileMaker* maker = w->files ? w->files : DefaultIimFileMaker();
  if (!maker || !w->outputPath) return false;
  w->companionMaker = maker;
  for (int i = 0; i < 2; ++i) {
    if (!MakeIimCompanionPath(w->outputPath, kCompanionTags[i], w->maxNameLength, maker, w->companionPaths[i]))
      return false;
    w->companions[i] = maker->CreateFile(w->companionPaths[i]);
    if (!w->companions[i]) return false;
  }
  return true;
}

// One object of `channels` from a plane; the JPEG carries the carrier's resources. The
// JPEG is coded into `jpeg`, which the objects of one file share.
bool WriteObject(ByteSink* sink, const IimWriterState* w, const uint8_t* plane, int32_t channels,
                 const MetadataCarrier* jpegCarrier, IimObject object, GrowBuffer* jpeg) {
  int64_t front = 0;
  const int64_t length = EncodeJpegToGrowBuffer(jpeg, &front, plane, w->width, w->height, channels, w->resolution,
                                                w->quality, jpegCarrier);
  if (length <= 0 || !jpeg->data) return false;
  object.data = jpeg->data + front;
  object.length = length;
  if (object.recordSize == 0) object.recordSize = length;
  return WriteIimObject(sink, object) == 1;
}

IimObject ObjectOf(const IimWriterState* w, int imageType, int planeNumber, int32_t sequence, const IimClock& clock) {
  // Format 11 sends its object in one 8:10 record (record size 0 here: the JPEG's length).
  const int64_t recordSize = w->secondVariant ? 0 : kIimRecordSize;
  return IimObject{w->carrier, w->width, w->height, imageType, planeNumber, sequence, clock, nullptr, 0, recordSize};
}

bool WriteSingleObject(const IimWriterState* w, int32_t sequence, const IimClock& clock, GrowBuffer* jpeg) {
  const int type = w->channels == 3 ? kIimRgb : kIimGrey;
  return WriteObject(w->output, w, w->planes[0], w->channels, w->carrier, ObjectOf(w, type, 0, sequence, clock), jpeg);
}

// Red to the output, green and blue to the companions; the plane JPEGs carry no
// resources of their own.
bool WritePlaneObjects(const IimWriterState* w, int32_t sequence, const IimClock& clock, GrowBuffer* jpeg) {
  ByteSink* const sinks[3] = {w->output, w->companions[0], w->companions[1]};
  for (int i = 0; i < 3; ++i) {
    if (!sinks[i] ||
        !WriteObject(sinks[i], w, w->planes[i], 1, nullptr, ObjectOf(w, kIimRgb, i + 1, sequence, clock), jpeg))
      return false;
  }
  return true;
}

// The rows (blue, green, red pixels) follow one another, and so do the plane rows: one
// split of all their pixels.
void SplitRows(IimWriterState* w, const uint8_t* rows, int32_t count) {
  const size_t at = static_cast<size_t>(w->rowsAdded) * static_cast<size_t>(w->width);
  const int64_t pixels = static_cast<int64_t>(w->width) * count;
  SplitPixelTriples(rows, pixels, w->planes[2] + at, w->planes[1] + at, w->planes[0] + at);
}

}  // namespace

int IimAllocPlanes(IimWriterState* writer) {
  if (!writer) return 0;
  IimReleaseWriter(writer);
  IimWriterState* w = writer;
  if (!w->output || (w->channels != 1 && w->channels != 3)) return 0;
  if (w->width < 1 || w->width > kIimMaxSide || w->height < 1 || w->height > kIimMaxSide) return 0;
  if (!AllocatePlanes(w) || (ThreePlanes(w) && !CreateCompanions(w))) {
    IimReleaseWriter(w);
    return 0;
  }
  return 1;
}

int IimAddRows(IimWriterState* w, const uint8_t* rows, int32_t count) {
  if (!w || !rows || count < 0 || w->planeCount == 0) return 0;
  const int32_t left = w->height - w->rowsAdded;
  const int32_t n = count < left ? count : left;
  if (n <= 0) return 1;
  if (ThreePlanes(w)) {
    SplitRows(w, rows, n);
  } else {
    const size_t rowBytes = static_cast<size_t>(w->width) * w->channels;
    std::memcpy(w->planes[0] + static_cast<size_t>(w->rowsAdded) * rowBytes, rows, rowBytes * n);
  }
  w->rowsAdded += n;
  return 1;
}

int IimWriteJpegObjects(IimWriterState* w) {
  if (!w) return 0;
  const DateClock* clock = w->clock ? w->clock : DefaultIimClock();
  bool written = w->planeCount > 0 && w->rowsAdded >= w->height && w->output && clock;
  if (written) {
    // One clock reading and one number for every object of the file.
    int64_t seconds = 0;
    const IimClock now = ReadIimClock(*clock, &seconds);
    const int32_t sequence = TakeIimSequenceNumber(seconds);
    GrowBuffer jpeg;
    InitGrowBuffer(&jpeg);
    written = ThreePlanes(w) ? WritePlaneObjects(w, sequence, now, &jpeg) : WriteSingleObject(w, sequence, now, &jpeg);
    FreeGrowBuffer(&jpeg);
  }
  if (!CloseCompanions(w)) written = false;
  FreePlanes(w);
  return written ? 1 : 0;
}

void IimReleaseWriter(IimWriterState* w) {
  if (!w) return;
  CloseCompanions(w);
  FreePlanes(w);
}
