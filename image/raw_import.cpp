#include "raw_import.h"

#include <cmath>
#include <cstring>

#include "base/image_block.h"
#include "base/memory.h"
#include "pixel_triples.h"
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

// One row of tight interleaved pixels (component c of pixel x at byte x * components
// + c) into the plane rows; for 1 and 3 components `row` may be the main plane's row.
void FillTightRow(const uint8_t* row, int32_t width, int32_t components, uint8_t* main, uint8_t* k) {
  if (components == 1) {
    if (main != row) std::memcpy(main, row, static_cast<size_t>(width));
    return;
  }
  if (components == 3) {
    ReversePixelTriples(main, row, width);
    return;
  }
  for (int32_t x = 0; x < width; ++x) {
    main[3 * x] = row[4 * x];
    main[3 * x + 1] = row[4 * x + 1];
    main[3 * x + 2] = row[4 * x + 2];
    k[x] = row[4 * x + 3];
  }
}

// One row of any layout into the plane rows; `invert` turns every sample into 255 - v.
void FillRow(const uint8_t* row, const Layout& l, int32_t width, int32_t components, bool invert, uint8_t* main,
             uint8_t* k) {
  if (!invert && l.pixelStep == components && l.componentStep == 1) {
    FillTightRow(row, width, components, main, k);
    return;
  }
  const uint8_t flip = invert ? 0xFF : 0;
  if (components == 1) {
    for (int32_t x = 0; x < width; ++x) main[x] = static_cast<uint8_t>(row[x * l.pixelStep] ^ flip);
    return;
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
  if (components == 4)
    for (int32_t x = 0; x < width; ++x) k[x] = static_cast<uint8_t>(row[x * l.pixelStep + 3 * l.componentStep] ^ flip);
}

uint8_t* MainRow(const Planes& p, const Area& a, int32_t components, int32_t y) {
  return PlaneRow(p.mainBits, static_cast<int32_t>(a.width), static_cast<int32_t>(a.rows), components == 1 ? 1 : 3, y);
}

uint8_t* KRow(const Planes& p, const Area& a, int32_t components, int32_t y) {
  return components == 4 ? PlaneRow(p.kBits, static_cast<int32_t>(a.width), static_cast<int32_t>(a.rows), 1, y)
                         : nullptr;
}

// Fills the planes from the source rows.
void Fill(const uint8_t* start, const Layout& l, const Area& a, int32_t components, bool invert, const Planes& p) {
  const int32_t width = static_cast<int32_t>(a.width), height = static_cast<int32_t>(a.rows);
  for (int32_t y = 0; y < height; ++y)
    FillRow(start + y * l.rowBytes, l, width, components, invert, MainRow(p, a, components, y), KRow(p, a, components, y));
}

// The planes go to the record unlocked.
void HandPlanes(ImageRecord* image, const Planes& p) {
  UnlockImageBlock(p.mainMemory);
  if (p.k >= 0) UnlockImageBlock(p.kMemory);
  image->imageHandle = p.main;
  image->kHandle = p.k;
  image->imageMemory = p.mainMemory;
  image->kMemory = p.kMemory;
  image->imageBits = image->kBits = nullptr;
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
  HandPlanes(image, p);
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

// Reads a stream of pieces forward: where the stream stands and what is left of the
// piece there.
struct PieceCursor {
  BytePieces* pieces;
  const uint8_t* data;
  int64_t left;      // bytes of the current piece from `data` on
  int64_t position;  // the stream offset of `data`
};

bool NextPiece(PieceCursor* c) {
  c->position += c->left;
  c->left = 0;
  return c->pieces->Next(&c->data, &c->left) && c->data && c->left > 0;
}

// Moves to stream offset `to`, not before where the cursor stands, with a byte there;
// false when the stream ends first.
bool SkipTo(PieceCursor* c, int64_t to) {
  while (to - c->position >= c->left)
    if (!NextPiece(c)) return false;
  c->data += to - c->position;
  c->left -= to - c->position;
  c->position = to;
  return true;
}

// Copies the next `n` bytes of the stream to `out`; false when the stream ends first.
bool Take(PieceCursor* c, uint8_t* out, int64_t n) {
  while (n > 0) {
    if (c->left < 1 && !NextPiece(c)) return false;
    const int64_t m = n < c->left ? n : c->left;
    std::memcpy(out, c->data, static_cast<size_t>(m));
    out += m, n -= m;
    c->data += m, c->left -= m, c->position += m;
  }
  return true;
}

// Fills the planes from tight interleaved rows of the stream, the first at `start`:
// each row goes straight into its main plane row and is put in order there while it is
// still in the cache, or for four components through a row of scratch. false when the
// stream ends early.
bool FillFromPieces(BytePieces* pieces, int64_t start, const Layout& l, const Area& a, int32_t components,
                    const Planes& p) {
  const int32_t width = static_cast<int32_t>(a.width), height = static_cast<int32_t>(a.rows);
  const int64_t rowBytes = a.width * components;
  auto* scratch = components == 4 ? static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(rowBytes))) : nullptr;
  PieceCursor c{pieces, nullptr, 0, 0};
  bool filled = true;
  for (int32_t y = 0; y < height && filled; ++y) {
    uint8_t* main = MainRow(p, a, components, y);
    uint8_t* row = scratch ? scratch : main;
    filled = SkipTo(&c, start + y * l.rowBytes) && Take(&c, row, rowBytes);
    if (filled) FillTightRow(row, width, components, main, KRow(p, a, components, y));
  }
  MemFree(scratch);
  return filled;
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

int ImageFromChunkyPieces(ImageRecord* image, BytePieces* pieces, int64_t length, int32_t pixels, int32_t rows,
                          int32_t components) {
  Area a;
  if (!pieces || length < 0 || !ListedComponents(components) || !ChooseArea(image, pixels, rows, &a)) return 0;
  const Layout l{static_cast<int64_t>(pixels) * components, components, 1, 0, (a.width - 1) * components + components - 1};
  const int64_t start = components * (a.left + static_cast<int64_t>(pixels) * a.top);
  const int64_t last = start + (a.rows - 1) * l.rowBytes + l.lastByte;
  if (start < 0 || last < start || last >= length) return 0;
  Planes p;
  if (!MakePlanes(static_cast<int32_t>(a.width), static_cast<int32_t>(a.rows), components, &p)) return 0;
  if (!FillFromPieces(pieces, start, l, a, components, p)) {
    DropPlanes(&p);
    return 0;
  }
  HandPlanes(image, p);
  return 1;
}
