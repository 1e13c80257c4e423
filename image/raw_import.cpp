#include "raw_import.h"

#include <cmath>
#include <cstring>

#include "base/image_block.h"
#include "platform/image_library/image_library.h"

namespace {

// The area to import: the record's crop clamped to the source, or the whole source.
struct Area {
  int64_t left, top, width, rows;
};

bool ChooseArea(const ImageRecord* image, int32_t pixels, int32_t rows, Area* area) {
  if (pixels < 1 || rows < 1) return false;
  if (!image->cropValid) {
    *area = Area{0, 0, pixels, rows};
    return true;
  }
  auto clamp = [](double v, double high) { return !(v > 0) ? 0.0 : v > high ? high : v; };
  const double left = clamp(image->cropLeft, pixels), right = clamp(image->cropRight, pixels);
  const double top = clamp(image->cropTop, rows), bottom = clamp(image->cropBottom, rows);
  area->left = static_cast<int64_t>(left);
  area->top = static_cast<int64_t>(top);
  area->width = static_cast<int64_t>(right - left);
  area->rows = static_cast<int64_t>(bottom - top);
  if (area->left + area->width > pixels) area->width = pixels - area->left;
  if (area->top + area->rows > rows) area->rows = rows - area->top;
  return area->width >= 1 && area->rows >= 1;
}

// How a layout finds sample c of pixel x in a source row.
struct Layout {
  int64_t rowBytes;     // one whole source row
  int64_t pixelStep;    // between pixels of one component
  int64_t componentStep;  // between components of one pixel
  int64_t firstByte;    // of the first pixel's first component, within the row (the crop's left)
  int64_t lastByte;     // of the last pixel's last component, within the row
};

// The planes of the result, left locked while they are filled.
struct Planes {
  int32_t main = -1, k = -1;
  void *mainMemory = nullptr, *kMemory = nullptr;
  uint8_t *mainBits = nullptr, *kBits = nullptr;
};

void DropPlanes(Planes* p) {
  if (p->main >= 0) UnlockImageBlock(p->mainMemory), LibDeleteImage(p->main);
  if (p->k >= 0) UnlockImageBlock(p->kMemory), LibDeleteImage(p->k);
}

bool MakePlanes(int32_t width, int32_t height, int32_t components, Planes* p) {
  p->main = CreateImageDib(&p->mainBits, &p->mainMemory, width, height, components == 1 ? 1 : 3);
  if (p->main < 0) return false;
  if (components == 4) {
    p->k = CreateImageDib(&p->kBits, &p->kMemory, width, height, 1);
    if (p->k < 0) {
      DropPlanes(p);
      return false;
    }
  }
  return true;
}

// Fills the planes from the source rows; `invert` turns every sample into 255 - v.
void Fill(const uint8_t* start, const Layout& l, const Area& a, int32_t components, bool invert, const Planes& p) {
  const int32_t width = static_cast<int32_t>(a.width), height = static_cast<int32_t>(a.rows);
  const uint8_t flip = invert ? 0xFF : 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = start + y * l.rowBytes;
    uint8_t* main = PlaneRow(p.mainBits, width, height, components == 1 ? 1 : 3, y);
    if (components == 1) {
      for (int32_t x = 0; x < width; ++x) main[x] = static_cast<uint8_t>(row[x * l.pixelStep] ^ flip);
      continue;
    }
    // Planes store blue, green, red for RGB and C, M, Y in byte order for CMYK.
    const int64_t c0 = components == 3 ? 2 * l.componentStep : 0, c2 = components == 3 ? 0 : 2 * l.componentStep;
    const int64_t c1 = l.componentStep;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* s = row + x * l.pixelStep;
      main[3 * x] = static_cast<uint8_t>(s[c0] ^ flip);
      main[3 * x + 1] = static_cast<uint8_t>(s[c1] ^ flip);
      main[3 * x + 2] = static_cast<uint8_t>(s[c2] ^ flip);
    }
    if (components == 4) {
      uint8_t* k = PlaneRow(p.kBits, width, height, 1, y);
      for (int32_t x = 0; x < width; ++x) k[x] = static_cast<uint8_t>(row[x * l.pixelStep + 3 * l.componentStep] ^ flip);
    }
  }
}

// Checks the last byte against the data, builds and fills the planes, and hands them
// to the record unlocked.
int Build(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, const Layout& l, const Area& a,
          int64_t startOffset, int32_t components, bool invert) {
  if (!data || offset < 0 || length < 0) return 0;
  const int64_t start = offset + startOffset;
  const int64_t last = start + (a.rows - 1) * l.rowBytes + l.lastByte;
  if (start < 0 || last < start || last >= length) return 0;
  Planes p;
  if (!MakePlanes(static_cast<int32_t>(a.width), static_cast<int32_t>(a.rows), components, &p)) return 0;
  Fill(data + start, l, a, components, invert, p);
  UnlockImageBlock(p.mainMemory);
  if (p.k >= 0) UnlockImageBlock(p.kMemory);
  image->imageHandle = p.main;
  image->kHandle = p.k;
  image->imageMemory = p.mainMemory;
  image->kMemory = p.kMemory;
  image->imageBits = image->kBits = nullptr;
  return 1;
}

bool ListedComponents(int32_t components) { return components == 1 || components == 3 || components == 4; }

// Interleaved pixels of `bytes` bytes of which component c is at byte `at` + c.
int BuildInterleaved(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, int32_t pixels,
                     int32_t rows, int32_t components, int32_t bytes, int32_t at) {
  Area a;
  if (!ChooseArea(image, pixels, rows, &a)) return 0;
  Layout l{static_cast<int64_t>(pixels) * bytes, bytes, 1, 0, 0};
  l.lastByte = (a.width - 1) * bytes + (components - 1);
  const int64_t startOffset = bytes * (a.left + static_cast<int64_t>(pixels) * a.top) + at;
  return Build(image, data, length, offset, l, a, startOffset, components, false);
}

// `lines` lines of `lineBytes` a row, component c in line c.
int BuildPlanar(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, int32_t pixels, int32_t rows,
                int32_t components, int32_t lines, int64_t lineBytes, bool invert) {
  Area a;
  if (!ChooseArea(image, pixels, rows, &a)) return 0;
  Layout l{lines * lineBytes, 1, lineBytes, 0, 0};
  l.lastByte = (components - 1) * lineBytes + a.width - 1;
  const int64_t startOffset = lines * lineBytes * a.top + a.left;
  return Build(image, data, length, offset, l, a, startOffset, components, invert);
}

}  // namespace

int ImageFromChunkyBuffer(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, int32_t pixels,
                          int32_t rows, int32_t components) {
  if (!ListedComponents(components)) return 0;
  return BuildInterleaved(image, data, length, offset, pixels, rows, components, components, 0);
}

int ImageFromAlphaPairs(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, int32_t pixels,
                        int32_t rows) {
  return BuildInterleaved(image, data, length, offset, pixels, rows, 1, 2, 1);
}

int ImageFromGreyAlphaPairs(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, int32_t pixels,
                            int32_t rows) {
  return BuildInterleaved(image, data, length, offset, pixels, rows, 1, 2, 0);
}

int ImageFromPlanarLines(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset, int32_t pixels,
                         int32_t rows, int32_t components) {
  if (!ListedComponents(components)) return 0;
  return BuildPlanar(image, data, length, offset, pixels, rows, components, components, pixels, false);
}

int ImageFromPlanarLinesPadded(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset,
                               int32_t pixels, int32_t rows, int32_t components) {
  if (!ListedComponents(components)) return 0;
  const int32_t lines = components == 1 ? 1 : components + 1;
  return BuildPlanar(image, data, length, offset, pixels, rows, components, lines, pixels, false);
}

int ImageFromScitexLines(ImageRecord* image, const uint8_t* data, int64_t length, int64_t offset,
                         int32_t lineLength, int32_t rows, int32_t components) {
  if (!ListedComponents(components) || lineLength < 1) return 0;
  const int64_t padded = (static_cast<int64_t>(lineLength) + 1) & ~int64_t{1};
  return BuildPlanar(image, data, length, offset, lineLength, rows, components, components, padded, components == 4);
}

int CopyRowsToRgb(uint8_t* out, const uint8_t* planeBits, int32_t planeWidth, int32_t rows, int32_t planeChannels,
                  int32_t n) {
  if (!out || !planeBits || n < 0 || n > planeWidth || rows < 0 || (planeChannels != 1 && planeChannels != 3)) return 0;
  const int64_t stride = PlaneRowBytes(planeWidth, planeChannels);
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* src = planeBits + (rows - 1 - r) * stride;  // the top row is the last in memory
    uint8_t* dst = out + static_cast<int64_t>(r) * n * 3;
    if (planeChannels == 3) {
      std::memcpy(dst, src, static_cast<size_t>(n) * 3);
    } else {
      for (int32_t x = 0; x < n; ++x) dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
    }
  }
  return 1;
}

int CopyFirstChannelRows(uint8_t* out, const uint8_t* planeBits, int32_t planeWidth, int32_t rows,
                         int32_t planeChannels, int32_t n) {
  if (!out || !planeBits || n < 0 || n > planeWidth || rows < 0 || planeChannels < 1 || planeChannels > 3) return 0;
  const int64_t stride = PlaneRowBytes(planeWidth, planeChannels);
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* src = planeBits + (rows - 1 - r) * stride;
    uint8_t* dst = out + static_cast<int64_t>(r) * n;
    if (planeChannels == 1) {
      std::memcpy(dst, src, static_cast<size_t>(n));
    } else {
      for (int32_t x = 0; x < n; ++x) dst[x] = src[x * planeChannels];
    }
  }
  return 1;
}
