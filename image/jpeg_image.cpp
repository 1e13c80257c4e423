/*
 * Moves pixels between JPEG streams and an image's planes or plain rows through one codec handle.
 * Decoding opens the handle, which fills in the size and component count, works out the crop
 * window, creates planes of that size and stores the pixels inside it. Encoding either feeds a
 * whole image into one block in memory, or takes strips from a caller that starts the writer,
 * passes rows and finishes it, the state struct keeping the handle between calls. A result of 0 or
 * less from JpegProcessRows is treated as the end of the handle, so JpegClose is not called after
 * one.
 */
#include "jpeg_image.h"

#include <cstring>

#include "base/memory.h"
#include "byte_sink.h"
#include "counted_buffer.h"
#include "image_target.h"
#include "jpeg_codec.h"
#include "jpeg_metadata.h"
#include "metadata_carrier.h"
#include "photoshop_resources.h"

namespace {

// Also the height to which shorter images are padded before encoding.
constexpr int32_t kRowsPerCall = 8;

// The part of the image that the crop asks for, in pixels of the JPEG.
struct DecodeWindow {
  int32_t left, top, width, height;
};

// The crop may refer to a picture of another size; its edges are then scaled and cut to whole
// pixels: with a reference width of 3000 and a JPEG 1000 wide, a left edge of 100 becomes 33. A
// crop that keeps less than one pixel either way after clamping yields the whole image instead of
// an empty window.
DecodeWindow CropWindow(ImageTarget* image, int32_t width, int32_t height) {
  DecodeWindow all{0, 0, width, height};
  ImageCropRect crop;
  if (!image->GetCropRect(&crop)) return all;
  // As doubles, the products with the image size below cannot overflow 32 bits.
  double left = crop.left, top = crop.top, right = crop.right, bottom = crop.bottom;
  if (crop.referenceWidth > 0 && crop.referenceHeight > 0 &&
      (crop.referenceWidth != width || crop.referenceHeight != height)) {
    left = static_cast<int64_t>(left * width / crop.referenceWidth);
    right = static_cast<int64_t>(right * width / crop.referenceWidth);
    top = static_cast<int64_t>(top * height / crop.referenceHeight);
    bottom = static_cast<int64_t>(bottom * height / crop.referenceHeight);
  }
  auto clamp = [](double v, int32_t high) {
    return v < 0 ? 0 : v > high ? high : static_cast<int32_t>(v);
  };
  const int32_t l = clamp(left, width), t = clamp(top, height), r = clamp(right, width), b = clamp(bottom, height);
  if (r - l < 1 || b - t < 1) return all;
  return DecodeWindow{l, t, r - l, b - t};
}

// `row` is a full JPEG row, while `y` counts from the window's top. Rows of four components are
// split between the main and K planes with each sample inverted, so 255 is stored as 0.
void StoreRow(ImageTarget* image, const uint8_t* row, int32_t y, const DecodeWindow& win, int32_t components) {
  const uint8_t* from = row + static_cast<size_t>(win.left) * components;
  if (components != 4) {
    std::memcpy(image->MainRow(y), from, static_cast<size_t>(win.width) * components);
    return;
  }
  uint8_t* main = image->MainRow(y);
  uint8_t* k = image->KRow(y);
  for (int32_t x = 0; x < win.width; ++x, from += 4, main += 3) {
    main[0] = static_cast<uint8_t>(255 - from[0]);
    main[1] = static_cast<uint8_t>(255 - from[1]);
    main[2] = static_cast<uint8_t>(255 - from[2]);
    k[x] = static_cast<uint8_t>(255 - from[3]);
  }
}

// Rows decoded eight at a time; those inside the window go to the planes. The handle
// is closed as soon as the window's last row is stored.
int DecodeWindowRows(JpegCodecHandle* handle, const JpegCodecParams& p, ImageTarget* image, const DecodeWindow& win) {
  const size_t rowBytes = static_cast<size_t>(p.width) * p.components;
  CountedBuffer work(static_cast<int64_t>(rowBytes) * kRowsPerCall);
  // An offset from the start of the data: each call's bytesConsumed replaces it and is not added
  // to it.
  int32_t decoded = 0, consumed = p.bytesUsed;
  for (;;) {
    JpegRowsTransfer t{};
    t.input = p.data + consumed;
    t.output = work.data();
    const int r = JpegProcessRows(handle, &t, kRowsPerCall, kJpegRowsTight);
    if (r < 0) return 0;
    // Data that end early or are corrupt would give a partly grey picture: not read.
    if (t.damaged) {
      if (r > 0) JpegClose(handle);
      return 0;
    }
    consumed = t.bytesConsumed;
    // The last call can hold fewer rows: a height of 20 gives 8, 8 and 4.
    const int32_t got = p.height - decoded < kRowsPerCall ? p.height - decoded : kRowsPerCall;
    for (int32_t i = 0; i < got; ++i) {
      // For a window of 5 rows from row 10, the second call holds rows 8 to 15, so y runs from -2
      // to 5; rows 0 to 4 are stored and decoding stops there.
      const int32_t y = decoded + i - win.top;
      if (y >= 0 && y < win.height) StoreRow(image, work.data() + rowBytes * i, y, win, p.components);
    }
    decoded += got;
    // Tested before the early stop, which would otherwise close a handle that has already ended.
    if (r == 0) return 1;
    if (decoded >= win.top + win.height) {
      JpegClose(handle);
      return 1;
    }
  }
}

// Tight rows of at least 8 rows: the image's rows and its last row repeated.
void PadToEightRows(const uint8_t* rows, int32_t width, int32_t height, int32_t components, int bottomUp,
                    CountedBuffer* out) {
  const size_t tight = static_cast<size_t>(width) * components;
  // Bottom-up rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes take 16, not 15.
  const size_t stride = bottomUp ? (tight + 3) & ~size_t{3} : tight;
  for (int32_t y = 0; y < kRowsPerCall; ++y) {
    // A height of 3 gives rows 0, 1, 2, 2, 2, 2, 2, 2, written top-down whatever the input's
    // order; the height must be at least 1.
    const int32_t source = y < height ? y : height - 1;
    const int32_t inMemory = bottomUp ? height - 1 - source : source;
    out->Append(rows + stride * static_cast<size_t>(inMemory), static_cast<int64_t>(tight));
  }
}

JpegCodecParams CompressParams(int32_t width, int32_t height, int32_t components, int32_t resolution,
                               int32_t quality, int lab, int progressive) {
  JpegCodecParams p{};
  p.direction = kJpegCompress;
  p.width = width;
  p.height = height;
  p.quality = quality;
  p.signature = kJpegParamsSignature;
  p.resolution = resolution;
  p.components = components;
  p.labFlag = lab ? kJpegLabFlag : 0;
  p.progressiveFlag = progressive ? kJpegProgressiveFlag : 0;
  return p;
}

// `bytes` must include the stream's start, where the segments are inserted. They go into free room
// kept in front, so only the bytes before the insertion point move.
int WriteWithApp13(JpegWriterState* w, const uint8_t* bytes, int32_t length) {
  const int32_t room = w->carrier ? MeasurePhotoshopApp13(w->carrier) : 0;
  if (room == 0) return w->output->Write(bytes, length);
  CountedBuffer buffer(static_cast<int64_t>(room) + length);
  std::memset(buffer.data(), 0, static_cast<size_t>(room));
  std::memcpy(buffer.data() + room, bytes, static_cast<size_t>(length));
  const int32_t added = BuildPhotoshopApp13(w->carrier, buffer.data(), room, length);
  // With nothing added, this starts at `room` and writes the bytes as they came.
  return w->output->Write(buffer.data() + room - added, length + added);
}

int WriteJpegCopy(JpegWriterState* w) {
  if (!w->jpegCopy || w->jpegCopyLength <= 0) return 0;
  if (!w->carrier) return w->output->Write(w->jpegCopy, w->jpegCopyLength);
  // Must come before measuring: PutMetadataIntoJpeg edits the stream's own APP13 only when the
  // carrier has no resources.
  FreePhotoshopResources(w->carrier);
  const int32_t room = MeasurePhotoshopApp13(w->carrier);
  CountedBuffer buffer(static_cast<int64_t>(room) + w->jpegCopyLength);
  std::memset(buffer.data(), 0, static_cast<size_t>(room));
  std::memcpy(buffer.data() + room, w->jpegCopy, static_cast<size_t>(w->jpegCopyLength));
  const int32_t added = PutMetadataIntoJpeg(w->carrier, buffer.data(), room, w->jpegCopyLength);
  // `added` can be negative: with a room of 50 and -20 added, the stream starts at 70 and is 20
  // bytes shorter.
  return w->output->Write(buffer.data() + room - added, w->jpegCopyLength + added);
}

}  // namespace

int ReadJpegWithOwnDecoder(ImageTarget* image, const uint8_t* data, int32_t length) {
  for (int32_t i = 0; data && i + 9 < length; ++i) {
    // Matches a frame header by its bytes, without walking segments; the component count is its
    // tenth byte. A count outside 1 to 4 is taken for a chance match and the search goes on.
    if (data[i] != 0xFF || data[i + 1] < 0xC0 || data[i + 1] > 0xC3 || data[i + 2] != 0) continue;
    const uint8_t components = data[i + 9];
    if (components == 2) return 0;
    if (components == 1 || components == 3 || components == 4) {
      int32_t lab = 0;
      return DecodeJpegToDib(data, length, image, &lab);
    }
  }
  return 0;
}

int DecodeJpegToDib(const uint8_t* data, int32_t length, ImageTarget* image, int32_t* labFlag) {
  JpegCodecParams p{};
  p.direction = kJpegDecompress;
  p.data = data;
  p.dataLength = length;
  p.signature = kJpegParamsSignature;
  JpegCodecHandle* handle = JpegOpen(&p);
  if (!handle) return 0;
  // Nothing is written to `labFlag` when JpegOpen fails.
  const int32_t lab = p.labFlag == kJpegLabFlag ? 1 : 0;
  *labFlag = lab;
  image->SetLabFlag(lab);
  if (p.components != 1 && p.components != 3 && p.components != 4) {
    JpegClose(handle);
    return 0;
  }
  const DecodeWindow win = CropWindow(image, p.width, p.height);
  const bool cmyk = p.components == 4;
  if (!image->CreatePlanes(win.width, win.height, cmyk ? 3 : p.components, cmyk)) {
    JpegClose(handle);
    return 0;
  }
  // No JpegClose here: DecodeWindowRows has ended the handle on each of its returns.
  if (!DecodeWindowRows(handle, p, image, win)) return 0;
  image->FinishPlanes();
  return 1;
}

int32_t EncodeJpegDibEx(uint8_t** out, const uint8_t* rows, int32_t width, int32_t height, int32_t components,
                        int32_t resolution, int32_t quality, int bottomUp, int lab, int progressive) {
  *out = nullptr;
  if (!rows || width < 1 || height < 1) return 0;
  CountedBuffer padded;
  if (height < kRowsPerCall) {
    PadToEightRows(rows, width, height, components, bottomUp, &padded);
    rows = padded.data();
    height = kRowsPerCall;
    // The padded copy is already tight and top-down.
    bottomUp = 0;
  }
  JpegCodecParams p = CompressParams(width, height, components, resolution, quality, lab, progressive);
  JpegCodecHandle* handle = JpegOpen(&p);
  if (!handle) return 0;
  const size_t tight = static_cast<size_t>(width) * components;
  const size_t stride = bottomUp ? (tight + 3) & ~size_t{3} : tight;
  for (int32_t y = 0;; y += kRowsPerCall) {
    const int32_t n = height - y < kRowsPerCall ? height - y : kRowsPerCall;
    JpegRowsTransfer t{};
    // Strips go from the picture's top, which lies last in a bottom-up bitmap: with 20 rows the
    // strips start at stored rows 12, 4 and 0, the last holding 4 rows.
    t.input = bottomUp ? rows + stride * static_cast<size_t>(height - y - n) : rows + stride * static_cast<size_t>(y);
    const int r = JpegProcessRows(handle, &t, kRowsPerCall, bottomUp ? kJpegRowsBottomUp : kJpegRowsTight);
    if (r < 0) return 0;
    if (r == 0) {
      *out = t.stream;
      return t.streamLength;
    }
  }
}

int32_t EncodeJpegDib(uint8_t** out, const uint8_t* rows, int32_t width, int32_t height, int32_t components,
                      int32_t resolution, int32_t quality) {
  return EncodeJpegDibEx(out, rows, width, height, components, resolution, quality, 0, 0, 0);
}

int StartJpegWriter(JpegWriterState* writer) {
  writer->metadataWritten = 0;
  // The cast drops the fraction of the resolution: 72.9 becomes 72.
  JpegCodecParams p = CompressParams(writer->width, writer->height, writer->components,
                                     static_cast<int32_t>(writer->resolution), writer->quality, writer->labFlag,
                                     writer->progressiveFlag);
  writer->handle = JpegOpen(&p);
  return writer->handle ? 1 : 0;
}

int WriteJpegStrip(JpegWriterState* writer, const uint8_t* rows, int32_t count) {
  if (!writer->handle) return 0;
  JpegRowsTransfer t{};
  t.input = rows;
  const int r = JpegProcessRows(writer->handle, &t, count, kJpegRowsTight);
  if (r < 0) {
    writer->handle = nullptr;
    return 0;
  }
  // The image is complete; a further strip is refused by the test at the top.
  if (r == 0) writer->handle = nullptr;
  int ok = 1;
  if (writer->metadataWritten) {
    if (t.bytesProduced > 0) ok = writer->output->Write(t.output, t.bytesProduced);
  } else if (t.bytesProduced > 0) {
    // Strips that produce no bytes leave the flag at 0, so the metadata waits for the first real
    // output.
    ok = WriteWithApp13(writer, t.output, t.bytesProduced);
    writer->metadataWritten = 1;
  }
  MemFree(t.stream);
  // After a failed write the compressor is given up, and later strips return 0.
  if (!ok && writer->handle) {
    JpegClose(writer->handle);
    writer->handle = nullptr;
  }
  return ok;
}

int FinishJpegWriter(JpegWriterState* writer) {
  if (writer->copyMode) return WriteJpegCopy(writer) ? 1 : 0;
  // No open compressor, which is also the state after a failed strip, so 1 here does not show that
  // the strips succeeded.
  if (!writer->handle) return 1;
  // A handle still open means the codec never reported the last row.
  JpegClose(writer->handle);
  writer->handle = nullptr;
  return 0;
}
