// Loading (ordinals 5, 12, 36), the file type (16), the stream callbacks (66) and the
// load region (99). Every load decodes the whole file's bytes, recognised by their
// content, then keeps the load region of the result.
#include <cstring>

#include "base/grow_buffer.h"
#include "base/image_block.h"
#include "decode.h"
#include "library_file.h"
#include "library_state.h"

namespace {

struct Region {
  int x, y, width, height;
};

// All four fields zero means that no region is set and images are kept whole.
Region g_region{0, 0, 0, 0};
LibPhotoCdDecoder g_photoCd = nullptr;

using Decoder = bool (*)(const uint8_t*, size_t, Dib*);

struct Signature {
  size_t offset;
  const char* bytes;
  size_t length;
  Decoder decode;
};

// Lengths are stored because the TIFF signatures contain a zero byte, which would end a C string.
const Signature kSignatures[] = {
    {0, "II*\0", 4, DecodeTiff},       {0, "MM\0*", 4, DecodeTiff},     {0, "\xFF\xD8", 2, DecodeJpeg},
    {0, "\x89PNG\r\n\x1A\n", 8, DecodePng}, {0, "GIF87a", 6, DecodeGif}, {0, "GIF89a", 6, DecodeGif},
    {0, "BM", 2, DecodeBmp},           {0, "8BPS", 4, DecodePhotoshop},
};

bool IsPhotoCdPack(const uint8_t* data, size_t length) {
  return length > 2048 + 3 && std::memcmp(data + 2048, "PCD", 3) == 0;
}

Decoder FindDecoder(const uint8_t* data, size_t length) {
  for (const Signature& s : kSignatures) {
    // The length test comes first so that short input is never read past its end.
    if (length >= s.offset + s.length && std::memcmp(data + s.offset, s.bytes, s.length) == 0) return s.decode;
  }
  return nullptr;
}

// The load region clamped to the image; false when nothing of it is left.
bool RegionWithin(const Region& r, int width, int height, Region* out) {
  // The sums are 64-bit so that x plus width cannot overflow. For x -10, width 50 and an image 30
  // wide, the edges -10 and 40 become 0 and 30, which leaves 30 columns.
  const int64_t x0 = r.x < 0 ? 0 : r.x, y0 = r.y < 0 ? 0 : r.y;
  const int64_t x1 = static_cast<int64_t>(r.x) + r.width, y1 = static_cast<int64_t>(r.y) + r.height;
  const int64_t right = x1 < width ? x1 : width, bottom = y1 < height ? y1 : height;
  if (right <= x0 || bottom <= y0) return false;
  *out = Region{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(right - x0), static_cast<int>(bottom - y0)};
  return true;
}

// Closes the view, then gives the block to the handle table; if the table refuses it, the block is
// freed here.
int RegisterDecoded(Dib* dib) {
  CloseDib(dib);
  const int handle = RegisterBlock(dib->block);
  if (handle < 0) FreeImageBlock(dib->block);
  return handle;
}

}  // namespace

// The common end of every load: picks a decoder by content, registers the result, then crops it to
// the load region. `level` matters only to the Photo CD decoder. A failure at any step answers -1
// and leaves no image behind.
int DecodeImageBytes(const uint8_t* data, size_t length, int level) {
  if (!data || length == 0) return -1;
  int handle = -1;
  if (IsPhotoCdPack(data, length)) {
    handle = g_photoCd ? g_photoCd(data, static_cast<int64_t>(length), level) : -1;
  } else if (Decoder decode = FindDecoder(data, length)) {
    Dib dib;
    if (decode(data, length, &dib)) handle = RegisterDecoded(&dib);
  }
  if (handle < 0) return -1;
  const Region whole{0, 0, 0, 0};
  // Region is four ints without padding, so comparing its bytes compares its values.
  if (std::memcmp(&g_region, &whole, sizeof whole) == 0) return handle;
  int width = 0, height = 0;
  Region kept;
  // A region wholly outside the image fails the load, and the image registered above must then be
  // deleted.
  if (!LibGetDib(handle, &width, &height, nullptr) || !RegionWithin(g_region, width, height, &kept) ||
      LibCropImage(handle, kept.x, kept.y, kept.width, kept.height) != 1) {
    LibDeleteImage(handle);
    return -1;
  }
  return handle;
}

int LibLoadFile(const char* path) {
  GrowBuffer bytes;
  if (!ReadLibraryFile(path, &bytes)) return -1;
  const int handle = DecodeImageBytes(bytes.data, bytes.length, 0);
  FreeGrowBuffer(&bytes);
  return handle;
}

namespace {

// How many bytes the source holds from where it stands, by seeking to its end and back;
// -1 when there is no seek callback.
int64_t BytesAhead(void* context) {
  LibSeekCallback seek = CurrentSeekCallback();
  if (!seek) return -1;
  const int64_t here = seek(context, 0, kLibSeekCurrent);
  const int64_t end = seek(context, 0, kLibSeekEnd);
  // Steps back by the distance just travelled: from 100 to an end at 500, it seeks by -400.
  seek(context, here - end, kLibSeekCurrent);
  return end > here ? end - here : 0;
}

// Reads up to `limit` bytes (all there are when -1) from the read callback.
bool ReadSource(void* context, int64_t limit, GrowBuffer* bytes) {
  LibReadCallback read = CurrentReadCallback();
  constexpr size_t kChunk = 1 << 20;
  for (;;) {
    // With a known limit, only the remaining bytes are asked for; without one, full chunks are
    // read until the callback has no more.
    const size_t left = limit < 0 ? kChunk : static_cast<size_t>(limit) - bytes->length;
    if (left == 0) return true;
    const size_t want = left < kChunk ? left : kChunk;
    if (!ReserveGrowBuffer(bytes, bytes->length + want)) return false;
    const int32_t got = read(context, bytes->data + bytes->length, static_cast<int32_t>(want));
    // Zero or a negative count ends the data without an error here; the decoder judges what has
    // arrived.
    if (got <= 0) return true;
    // Capped at `want`, so a callback that answers too much cannot push the length past the
    // reserved space.
    bytes->length += static_cast<size_t>(got) < want ? static_cast<size_t>(got) : want;
  }
}

}  // namespace

int LibLoadFromCallbacks(void* context, int, int level) {
  if (!CurrentReadCallback()) return -1;
  // The source is read to its end from where the callbacks stand.
  const int64_t ahead = BytesAhead(context);
  // Without a seek callback `ahead` is -1, which passes this test and makes ReadSource read until
  // the data end.
  if (ahead > static_cast<int64_t>(kMaxGrowBufferBytes)) return -1;
  GrowBuffer bytes;
  InitGrowBuffer(&bytes);
  const bool read = ReadSource(context, ahead, &bytes);
  const int handle = read ? DecodeImageBytes(bytes.data, bytes.length, level) : -1;
  FreeGrowBuffer(&bytes);
  return handle;
}

int LibLoadJpegFromMemory(const uint8_t* bytes, int64_t length, int level) {
  // Insists on the JPEG start bytes, because DecodeImageBytes would accept the other formats too.
  if (!bytes || length < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return -1;
  return DecodeImageBytes(bytes, static_cast<size_t>(length), level);
}

// Answers 40 for a TIFF with compression 6, 0 for other TIFFs, and -1 for anything else or an
// unreadable file.
int LibGetFileType(const char* path) {
  GrowBuffer bytes;
  if (!ReadLibraryFile(path, &bytes)) return -1;
  int compression = 0;
  const bool tiff = ReadTiffCompression(bytes.data, bytes.length, &compression);
  FreeGrowBuffer(&bytes);
  if (!tiff) return -1;
  return compression == 6 ? kLibFileTypeJpegTiff : 0;
}

// The region applies to all later loads until it is set again; four zeros turn it off.
int LibSetLoadRegion(int x, int y, int width, int height) {
  g_region = Region{x, y, width, height};
  return 1;
}

void LibSetPhotoCdDecoder(LibPhotoCdDecoder decoder) { g_photoCd = decoder; }
