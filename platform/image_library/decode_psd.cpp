// Photoshop files, our own reader of the composite image: raw or PackBits rows of the
// bitmap, grey, indexed, RGB and CMYK modes at 1 (bitmap), 8 or 16 bits. Lab, duotone
// and multichannel files are refused. When the layer section says the first extra
// channel holds the composite's transparency, it is composited on white.
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "byte_order.h"
#include "decode.h"

namespace {

enum Mode { kBitmap = 0, kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4 };
constexpr int kModeChannels[5] = {1, 1, 1, 3, 4};

struct PsdInfo {
  int channels, width, height, depth, mode;
  const uint8_t* palette;  // 768 bytes of the indexed mode, or nullptr
  int32_t dpi;
  bool mergedAlpha;
  size_t imageData;  // offset of the compression field
};

bool Section(const uint8_t* data, size_t length, size_t* at, size_t* start, size_t* size) {
  if (length - *at < 4) return false;
  *size = Be32(data + *at);
  *start = *at + 4;
  if (*size > length - *start) return false;
  *at = *start + *size;
  return true;
}

// Resolution info (resource 0x03ED): horizontal resolution as 16.16 pixels per inch.
int32_t FindResolution(const uint8_t* p, size_t n) {
  size_t i = 0;
  while (n - i >= 12 && std::memcmp(p + i, "8BIM", 4) == 0) {
    const uint16_t id = Be16(p + i + 4);
    size_t at = i + 6;
    const size_t nameBytes = (static_cast<size_t>(p[at]) + 2) & ~size_t{1};
    if (nameBytes > n - at || n - at - nameBytes < 4) return 0;
    at += nameBytes;
    const size_t size = Be32(p + at);
    at += 4;
    if (size > n - at) return 0;
    if (id == 0x03ED && size >= 4) return static_cast<int32_t>((Be32(p + at) + 0x8000u) >> 16);
    i = at + ((size + 1) & ~size_t{1});
  }
  return 0;
}

bool ReadInfo(const uint8_t* data, size_t length, PsdInfo* info) {
  if (length < 26 + 16 || std::memcmp(data, "8BPS", 4) != 0 || Be16(data + 4) != 1) return false;
  *info = PsdInfo{};
  info->channels = Be16(data + 12);
  info->height = static_cast<int>(Be32(data + 14));
  info->width = static_cast<int>(Be32(data + 18));
  info->depth = Be16(data + 22);
  info->mode = Be16(data + 24);
  if (info->mode > kCmyk || info->channels < kModeChannels[info->mode] || info->channels > 56) return false;
  if (info->mode == kBitmap ? info->depth != 1 : info->depth != 8 && info->depth != 16) return false;
  if (info->mode == kIndexed && info->depth != 8) return false;
  size_t at = 26, start, size;
  if (!Section(data, length, &at, &start, &size)) return false;  // colour mode data
  if (info->mode == kIndexed) {
    if (size < 768) return false;
    info->palette = data + start;
  }
  if (!Section(data, length, &at, &start, &size)) return false;  // image resources
  info->dpi = FindResolution(data + start, size);
  if (!Section(data, length, &at, &start, &size)) return false;  // layers and masks
  // A negative layer count: the first extra channel is the composite's transparency.
  if (size >= 6) info->mergedAlpha = static_cast<int16_t>(Be16(data + start + 4)) < 0;
  info->imageData = at;
  return length - at >= 2;
}

// One PackBits row into exactly `bytes` bytes; false when the data run short or over.
bool Unpack(const uint8_t* p, size_t n, uint8_t* out, size_t bytes) {
  size_t i = 0, o = 0;
  while (o < bytes) {
    if (i >= n) return false;
    const int8_t c = static_cast<int8_t>(p[i++]);
    if (c >= 0) {
      const size_t run = static_cast<size_t>(c) + 1;
      if (run > n - i || run > bytes - o) return false;
      std::memcpy(out + o, p + i, run);
      i += run, o += run;
    } else if (c != -128) {
      const size_t run = static_cast<size_t>(1 - c);
      if (i >= n || run > bytes - o) return false;
      std::memset(out + o, p[i++], run);
      o += run;
    }
  }
  return true;
}

// Where each (channel, row) of the composite begins and how long it is.
struct RowTable {
  std::vector<size_t> offset, length;
};

bool BuildRowTable(const uint8_t* data, size_t length, const PsdInfo& info, size_t rowBytes, int channels,
                   RowTable* table) {
  const size_t rows = static_cast<size_t>(info.height) * channels;
  const uint16_t compression = Be16(data + info.imageData);
  size_t at = info.imageData + 2;
  table->offset.resize(rows);
  table->length.resize(rows);
  if (compression == 0) {
    if (rowBytes * rows > length - at) return false;
    for (size_t r = 0; r < rows; ++r) table->offset[r] = at + r * rowBytes, table->length[r] = rowBytes;
    return true;
  }
  if (compression != 1) return false;
  // The count table covers every channel of the file; only the first `channels` are read.
  const size_t allRows = static_cast<size_t>(info.height) * info.channels;
  if (allRows * 2 > length - at) return false;
  size_t position = at + allRows * 2;
  for (size_t r = 0; r < rows; ++r) {
    const size_t n = Be16(data + at + 2 * r);
    if (n > length - position) return false;
    table->offset[r] = position, table->length[r] = n;
    position += n;
  }
  return true;
}

// A row of 1-bit bitmap samples (1 = black), 8 or 16-bit samples to 8 bits.
void ToEightBits(const uint8_t* src, const PsdInfo& info, uint8_t* out) {
  if (info.depth == 1) {
    for (int x = 0; x < info.width; ++x) out[x] = (src[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
  } else if (info.depth == 16) {
    for (int x = 0; x < info.width; ++x) out[x] = src[2 * x];  // big-endian: high byte first
  } else {
    std::memcpy(out, src, static_cast<size_t>(info.width));
  }
}

void Interleave(uint8_t* const* planes, int count, int width, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    for (int c = 0; c < count; ++c) out[x * count + c] = planes[c][x];
  }
}

// CMYK as stored (255 - ink), with the merged transparency as a fifth sample.
void CmykStoredRowToBgr(uint8_t* pixel, int channels, int width, uint8_t* row) {
  for (int x = 0; x < width; ++x) {
    for (int c = 0; c < 4; ++c) pixel[x * channels + c] = static_cast<uint8_t>(255 - pixel[x * channels + c]);
  }
  CmykRowToBgr(pixel, channels, width, row);
  if (channels < 5) return;
  for (int x = 0; x < width; ++x) {
    for (int k = 0; k < 3; ++k) row[3 * x + k] = OverWhite(row[3 * x + k], pixel[5 * x + 4]);
  }
}

bool DecodeRows(const uint8_t* data, const PsdInfo& info, const RowTable& table, size_t rowBytes, int channels,
                Dib* out) {
  const size_t width = static_cast<size_t>(info.width);
  std::vector<uint8_t> packed(rowBytes), planes(width * channels), pixel(width * channels);
  std::vector<uint8_t*> plane(channels);
  for (int c = 0; c < channels; ++c) plane[c] = planes.data() + c * width;
  const bool raw = Be16(data + info.imageData) == 0;
  for (int y = 0; y < info.height; ++y) {
    for (int c = 0; c < channels; ++c) {
      const size_t r = static_cast<size_t>(c) * info.height + y;
      const uint8_t* src = data + table.offset[r];
      if (!raw) {
        if (!Unpack(src, table.length[r], packed.data(), rowBytes)) return false;
        src = packed.data();
      }
      ToEightBits(src, info, plane[c]);
    }
    uint8_t* row = DibRow(*out, y);
    if (channels == 1) {
      std::memcpy(row, plane[0], width);
      continue;
    }
    Interleave(plane.data(), channels, info.width, pixel.data());
    if (info.mode == kCmyk) {
      CmykStoredRowToBgr(pixel.data(), channels, info.width, row);
    } else if (info.mode == kRgb) {
      (channels == 4 ? RgbaRowToBgr : RgbRowToBgr)(pixel.data(), channels, info.width, row);
    } else {
      GreyAlphaRowToGrey(pixel.data(), 2, info.width, row);
    }
  }
  return true;
}

}  // namespace

bool DecodePhotoshop(const uint8_t* data, size_t length, Dib* out) {
  *out = Dib{};
  PsdInfo info;
  if (!data || !ReadInfo(data, length, &info) || !PixelsAllowed(info.width, info.height)) return false;
  const int base = kModeChannels[info.mode];
  const bool alpha = info.mergedAlpha && info.channels > base && info.mode != kIndexed && info.mode != kBitmap;
  const int channels = base + (alpha ? 1 : 0);
  const size_t rowBytes = info.depth == 1 ? (static_cast<size_t>(info.width) + 7) / 8
                                          : static_cast<size_t>(info.width) * (info.depth / 8);
  RowTable table;
  if (!BuildRowTable(data, length, info, rowBytes, channels, &table)) return false;
  const bool grey = info.mode == kBitmap || info.mode == kGrey || info.mode == kIndexed;
  if (!NewDib(out, info.width, info.height, grey ? 8 : 24, info.dpi, info.dpi)) return false;
  if (info.palette) {
    for (int i = 0; i < 256; ++i) {
      out->palette[4 * i] = info.palette[512 + i];
      out->palette[4 * i + 1] = info.palette[256 + i];
      out->palette[4 * i + 2] = info.palette[i];
    }
  }
  if (!DecodeRows(data, info, table, rowBytes, channels, out)) {
    DiscardDib(out);
    return false;
  }
  return true;
}
