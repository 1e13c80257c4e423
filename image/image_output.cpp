/*
 * Turns a finished image record into encoded bytes, left in a memory block or passed to a file
 * record. Library formats share one path: a capacity is estimated, raised for format 15 if need
 * be, the library saves into a block of that size, and the PICT and BMP writers pass the block on
 * in pieces. JPEG streams and indexed TIFFs are appended to a growing buffer instead, so their
 * first size is only a guess. The encoders are looked up on each call, and a missing one counts as
 * a failed encoding. The GIF and BMP writers convert a 3-channel record in place, so the caller
 * gets it back changed.
 */
#include "image_output.h"

#include <cmath>
#include <cstring>

#include "base/memory.h"
#include "encoder_services.h"
#include "image_operations.h"
#include "library_access.h"
#include "platform/image_library/image_library.h"

namespace {

constexpr int64_t kMaxBuffer = 0x7FFFFFFF;

bool IsEmpty(const ImageRecord* image) { return image->imageHandle < 0 || !image->imageBits; }

// Drops the fraction, so 299.9 gives 299. Values below 1, values too large for 32 bits and NaN
// (which fails both comparisons) give 0.
int32_t TruncatedDpi(double dpi) { return dpi >= 1 && dpi < 2147483647.0 ? static_cast<int32_t>(dpi) : 0; }

int64_t PlaneBytes(const ImageRecord* image, int32_t channels) {
  return PlaneRowBytes(image->width, channels) * image->height;
}

// A library save into a counted buffer of `capacity` bytes; the buffer or nullptr.
uint8_t* SaveToBuffer(const ImageRecord* image, int format, int64_t capacity, int64_t* bytes) {
  *bytes = 0;
  // The limit is tested after the capacity has been raised, so a worst case beyond 2 GB is refused
  // before anything is allocated.
  capacity = LibrarySaveCapacity(image, format, capacity);
  if (capacity <= 0 || capacity > kMaxBuffer) return nullptr;
  auto* buffer = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(capacity)));
  buffer[0] = buffer[1] = 0;
  *bytes = SaveLibraryImageToMemory(image, buffer, capacity, format);
  if (*bytes > 0) return buffer;
  MemFree(buffer);
  return nullptr;
}

// Writes everything to the file record; false on any short write.
bool WriteToFile(FileRecord* file, const uint8_t* data, int64_t n) {
  // Pieces of at most 1 MiB keep each count within the writer's 32-bit argument: 2,500,000 bytes
  // go out as 1,048,576, 1,048,576 and 402,848. What was written before a short write stays in the
  // file.
  FileRecordWriter write = GetFileRecordWriter();
  if (!write || !file) return false;
  constexpr int64_t kChunk = 1 << 20;
  for (int64_t done = 0; done < n;) {
    const int32_t part = static_cast<int32_t>(n - done < kChunk ? n - done : kChunk);
    if (write(file, data + done, part) != part) return false;
    done += part;
  }
  return true;
}

int SaveAndWrite(ImageRecord* image, FileRecord* file, int format, int64_t capacity) {
  // This comes before the encoding, since the save reads the image as it stands at that moment.
  StoreResolutionInDib(image);
  int64_t bytes = 0;
  uint8_t* buffer = SaveToBuffer(image, format, capacity, &bytes);
  if (!buffer) return -1;
  const bool written = WriteToFile(file, buffer, bytes);
  MemFree(buffer);
  return written ? 0 : -1;
}

}  // namespace

// For 1000 x 1000 pixels in 3 channels, row is 3002 and packed is 3002 + 23 + 4 = 3029, so the
// bound is 6144 + 3,029,000 = 3,035,144. That exceeds the 3,032,480 WritePict asks for, so the
// bound wins.
int64_t LibrarySaveCapacity(const ImageRecord* image, int format, int64_t given) {
  if (format != 15) return given;
  const int64_t channels = image->channels == 1 ? 1 : 3;
  const int64_t row = image->width * channels + 2;
  const int64_t packed = row + row / 128 + 4;  // PackBits worst case and its count
  const int64_t bound = 4096 + 8 * 256 + packed * image->height;
  return bound > given ? bound : given;
}

int64_t WriteImageByKind(const ImageRecord* image, GrowBuffer* out, int kind, int quality) {
  const EncoderServices& e = GetEncoderServices();
  const int32_t dpi = TruncatedDpi(image->resolution);
  if (kind == 0 && e.buildTiffInMemory) return e.buildTiffInMemory(image, out, dpi);
  if (kind == 13 && e.encodeJpegDib) return e.encodeJpegDib(image, out, quality, dpi);
  return 0;
}

int64_t SaveImageToMemory(ImageRecord* image, uint8_t** buffer, int format, int option) {
  *buffer = nullptr;
  if (IsEmpty(image)) return 0;
  LibSetSaveQuality(option);
  StoreResolutionInDib(image);
  // With a separate K plane the main plane holds only three of the four channels, so its size is
  // reckoned with 3.
  const int32_t channels = image->kBits ? 3 : image->channels;
  if (format == 13) {
    const int64_t rows = image->height > 8 ? image->height : 8;
    const int64_t start = rows * (static_cast<int64_t>(image->width) + 4) * image->channels;
    GrowBuffer out;
    InitGrowBuffer(&out);
    // The buffer grows with the data; the first guess only saves copies.
    if (!ReserveGrowBuffer(&out, static_cast<size_t>(start < kMaxBuffer ? start : kMaxBuffer))) return 0;
    out.data[0] = out.data[1] = 0;
    const int64_t bytes = WriteImageByKind(image, &out, 13, option);
    if (bytes <= 0) {
      FreeGrowBuffer(&out);
      return 0;
    }
    *buffer = ReleaseGrowBuffer(&out);
    return bytes;
  }
  int64_t bytes = 0;
  *buffer = SaveToBuffer(image, format, PlaneBytes(image, channels) + 10000, &bytes);
  return *buffer ? bytes : 0;
}

// The reduction to 1 bit destroys pixels, so it runs on a copy, which is freed whether or not the
// save succeeds. The capacity comes from the source's full depth, which is ample for the reduced
// plane.
int64_t SaveImageCopyToMemory(const ImageRecord* image, uint8_t** buffer, int format) {
  *buffer = nullptr;
  if (IsEmpty(image)) return 0;
  ImageRecord copy{};
  if (!CopyImage(&copy, image)) return 0;
  UnlockImageDib(&copy);
  int64_t bytes = 0;
  if (LibReduceTo1Bit(copy.imageHandle) >= 0) {
    *buffer = SaveToBuffer(&copy, format, PlaneBytes(image, image->kBits ? 3 : image->channels) + 10000, &bytes);
  }
  FreeImage(&copy);
  return *buffer ? bytes : 0;
}

int64_t BuildIndexedTiff(const ImageRecord* image, uint8_t** buffer, const uint8_t* mask) {
  *buffer = nullptr;
  const EncoderServices& e = GetEncoderServices();
  if (IsEmpty(image) || image->channels != 1 || !e.buildIndexedTiff) return 0;
  uint8_t palette[1024];
  if (!LibGetPalette(image->imageHandle, palette)) return 0;
  uint16_t map[3 * 256];
  for (int i = 0; i < 256; ++i) {
    // The map holds 256 reds, then 256 greens, then 256 blues, in 16 bits each, while the palette
    // stores blue, green, red, 0. Entry 5 with bytes 16, 32, 255 gives map[5] = 65280, map[261] =
    // 8192 and map[517] = 4096.
    map[i] = static_cast<uint16_t>(palette[4 * i + 2] << 8);
    map[256 + i] = static_cast<uint16_t>(palette[4 * i + 1] << 8);
    map[512 + i] = static_cast<uint16_t>(palette[4 * i] << 8);
  }
  GrowBuffer out;
  InitGrowBuffer(&out);
  // The extra channel is the mask sample stored beside each pixel.
  const int64_t start = PlaneRowBytes(image->width, image->channels + 1) * image->height + 10000;
  if (!ReserveGrowBuffer(&out, static_cast<size_t>(start < kMaxBuffer ? start : kMaxBuffer))) return 0;
  const int64_t bytes = e.buildIndexedTiff(image, &out, mask, map, TruncatedDpi(image->resolution));
  if (bytes <= 0) {
    FreeGrowBuffer(&out);
    return 0;
  }
  *buffer = ReleaseGrowBuffer(&out);
  return bytes;
}

int WriteGif(ImageRecord* image, FileRecord* file, int noDither, int webPalette) {
  const EncoderServices& e = GetEncoderServices();
  if (IsEmpty(image) || !e.encodeGif || (image->channels != 1 && image->channels != 3)) return -1;
  // The conversion must precede the palette query and the use of imageBits, because it replaces
  // the plane both refer to.
  if (image->channels == 3 && !ConvertRgbToIndexed(image, noDither, webPalette)) return -1;
  uint8_t palette[1024], red[256], green[256], blue[256];
  if (!LibGetPalette(image->imageHandle, palette)) return -1;
  for (int i = 0; i < 256; ++i) red[i] = palette[4 * i + 2], green[i] = palette[4 * i + 1], blue[i] = palette[4 * i];
  return e.encodeGif(file, image->imageBits, image->width, image->height, red, green, blue) ? 0 : -1;
}

int WriteBmp(ImageRecord* image, FileRecord* file) {
  if (IsEmpty(image) || (image->channels != 1 && image->channels != 3)) return -1;
  if (image->channels == 3 && !ConvertRgbToCubePalette(image)) return -1;
  // Computed after the conversion, so channels is the count actually saved. Four spare pixels per
  // row cover the padding to 4 bytes.
  const int64_t capacity = (static_cast<int64_t>(image->width) + 4) * image->channels * image->height + 4096;
  return SaveAndWrite(image, file, 1, capacity);
}

int WritePict(ImageRecord* image, FileRecord* file) {
  if (IsEmpty(image) || (image->channels != 1 && image->channels != 3)) return -1;
  const int64_t capacity = (static_cast<int64_t>(image->width) + 4) * image->channels * image->height + 20480;
  return SaveAndWrite(image, file, 15, capacity);
}

// Each call consumes one whole row, even when fewer bytes are asked for. A request past the last
// row or longer than a row gets -1 and leaves the position alone.
int32_t SupplyNextRow(void* context, uint8_t* destination, int32_t, int32_t bytes) {
  auto* supply = static_cast<RowSupply*>(context);
  if (!supply || !destination || supply->next >= supply->count || bytes < 0 || bytes > supply->rowBytes) return -1;
  std::memcpy(destination, supply->rows + static_cast<int64_t>(supply->next) * supply->rowBytes, static_cast<size_t>(bytes));
  ++supply->next;
  return bytes;
}

// Lays the buffer out as front room, then the compressed stream, and fills the room from its end
// once the stream's length is known. With 500 resource bytes the room is 1500; if the APP13 step
// uses 540, the result starts at offset 960 and is compressed + 540 bytes long.
int64_t EncodeJpegToGrowBuffer(GrowBuffer* out, int64_t* frontRoom, const uint8_t* rows, int32_t width, int32_t height,
                               int32_t channels, double resolution, int quality, const MetadataCarrier* carrier) {
  if (!out) return 0;
  out->length = 0;
  const EncoderServices& e = GetEncoderServices();
  if (!rows || width < 1 || height < 1 || channels < 1) return 0;
  const int64_t resources = carrier && e.photoshopResourceLength ? e.photoshopResourceLength(carrier) : 0;
  if (resources < 0 || resources > kMaxBuffer / 2) return 0;
  const int64_t room = resources + 1000;
  if (frontRoom) *frontRoom = room;
  const int64_t start = (channels / 2 > 1 ? channels / 2 : 1) * (static_cast<int64_t>(width) + 4) * height + room;
  // Writing one byte at the last place of the room moves the buffer's length to its end, so the
  // encoders append right behind it.
  if (!ReserveGrowBuffer(out, static_cast<size_t>(start < kMaxBuffer ? start : kMaxBuffer)) ||
      !WriteGrowBuffer(out, static_cast<size_t>(room) - 1, "", 1)) {
    out->length = 0;
    return 0;
  }
  // The write above set only the last byte; the rest may hold data from an earlier plane, as the
  // block is reused.
  std::memset(out->data, 0, static_cast<size_t>(room));
  const int32_t dpi = TruncatedDpi(resolution);
  int64_t compressed = 0;
  // Up to four channels go to the encoder service. More go to the library, which pulls the rows
  // through SupplyNextRow; 6 channels make a 48-bit header.
  if (channels <= 4) {
    compressed = e.encodeJpegRows ? e.encodeJpegRows(out, rows, width, height, channels, dpi, quality) : 0;
  } else {
    LibSetSaveQuality(quality);
    DibHeader header{};
    header.size = 40, header.width = width, header.height = height, header.planes = 1;
    header.bitCount = static_cast<uint16_t>(8 * channels);
    header.xPelsPerMeter = header.yPelsPerMeter = dpi;
    RowSupply supply{rows, width * channels, height, 0};
    compressed = LibCompressJpegRows(out, &header, 13, SupplyNextRow, &supply);
  }
  int64_t used = 0;
  if (compressed > 0 && carrier && e.buildPhotoshopApp13) used = e.buildPhotoshopApp13(carrier, out->data, room, compressed);
  if (compressed <= 0 || used < 0 || used > room) {
    out->length = 0;
    return 0;
  }
  if (frontRoom) *frontRoom = room - used;
  return compressed + used;
}

int64_t EncodeJpegToMemory(uint8_t** buffer, int64_t* frontRoom, const uint8_t* rows, int32_t width, int32_t height,
                           int32_t channels, double resolution, int quality, const MetadataCarrier* carrier) {
  *buffer = nullptr;
  GrowBuffer out;
  InitGrowBuffer(&out);
  const int64_t bytes = EncodeJpegToGrowBuffer(&out, frontRoom, rows, width, height, channels, resolution, quality, carrier);
  if (bytes <= 0) {
    FreeGrowBuffer(&out);
    return 0;
  }
  *buffer = ReleaseGrowBuffer(&out);
  return bytes;
}
