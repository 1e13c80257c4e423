// TIFF through libtiff, the first directory: any compression libtiff knows, strips or
// tiles, contiguous or separate planes, 1 to 16 bits, grey, palette, RGB and CMYK;
// other photometric kinds through libtiff's RGBA reader. 16-bit samples keep their
// high byte, alpha is composited on white.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "byte_order.h"
#include "decode.h"
#include "tiff_memory.h"

namespace {

// The kind selects the converter in ConvertRow and, in Decode, an 8-bit or a 24-bit bitmap. The
// associated kinds carry colour already multiplied by alpha.
enum RowKind { kGrey, kGreyAlpha, kGreyAssociated, kWhiteIsZero, kPalette, kRgb, kRgba, kRgbAssociated, kCmyk };

// ReadShape fills everything but `kind`, which ChooseKind sets. Tile sizes stay 0 for a stripped
// image and rowsPerStrip stays 0 for a tiled one; a dpi of 0 means no usable resolution.
struct Shape {
  uint32_t width, height;
  uint16_t bits, samples, photometric, planar;
  RowKind kind;
  bool tiled;
  uint32_t tileWidth, tileHeight, rowsPerStrip;
  int32_t dpi;
};

// Only the horizontal resolution is read, and Decode uses it for both axes. 100 pixels per
// centimetre give 254; a missing, non-positive or non-finite value, or a unit that is neither inch
// nor centimetre, gives 0.
int32_t ReadDpi(TIFF* tiff) {
  float x = 0;
  uint16_t unit = RESUNIT_INCH;
  if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) || !(x > 0) || !std::isfinite(x)) return 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  const double dpi = unit == RESUNIT_CENTIMETER ? x * 2.54 : unit == RESUNIT_INCH ? x : 0;
  return dpi > 0 && dpi < 1e6 ? static_cast<int32_t>(dpi + 0.5) : 0;
}

// 0 none, 1 associated (premultiplied), 2 unassociated: the first extra sample.
int AlphaKind(TIFF* tiff) {
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 || !kinds) return 0;
  return kinds[0] == EXTRASAMPLE_ASSOCALPHA ? 1 : kinds[0] == EXTRASAMPLE_UNASSALPHA ? 2 : 0;
}

// The row kind our own path handles, or false for the RGBA reader.
bool ChooseKind(TIFF* tiff, Shape* s) {
  // `kind` may be set even when the answer is false, so Decode looks at it only after a true
  // result.
  const int alpha = AlphaKind(tiff);
  uint16_t inks = INKSET_CMYK;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
  // 1, 2 and 4 divide a byte evenly, so UnpackSamples never meets a sample that straddles two
  // bytes.
  if (s->bits != 1 && s->bits != 2 && s->bits != 4 && s->bits != 8 && s->bits != 16) return false;
  switch (s->photometric) {
    case PHOTOMETRIC_MINISBLACK:
      // Alpha is used only when a sample follows the grey one; the converters then read it at
      // index 1. Without a usable alpha, further samples are stepped over.
      s->kind = s->samples >= 2 && alpha ? (alpha == 1 ? kGreyAssociated : kGreyAlpha) : kGrey;
      return true;
    case PHOTOMETRIC_MINISWHITE: s->kind = kWhiteIsZero; return true;
    // More than 8 bits would need indices beyond the 256 entries of the bitmap's palette.
    case PHOTOMETRIC_PALETTE: s->kind = kPalette; return s->samples == 1 && s->bits <= 8;
    case PHOTOMETRIC_RGB:
      s->kind = s->samples >= 4 && alpha ? (alpha == 1 ? kRgbAssociated : kRgba) : kRgb;
      return s->samples >= 3;
    case PHOTOMETRIC_SEPARATED: s->kind = kCmyk; return s->samples >= 4 && inks == INKSET_CMYK;
    default: return false;
  }
}

// Unpacks `count` samples of `bits` bits (first sample at bit 7 of src[0]) to bytes
// `step` apart; fewer than 8 bits are scaled to 0..255 unless they are indices.
void UnpackSamples(const uint8_t* src, size_t count, int bits, const uint8_t* scale, uint8_t* dst, int step) {
  // `scale` is consulted only below 8 bits; at 8 and 16 bits the samples bypass it.
  if (bits == 8) {
    for (size_t i = 0; i < count; ++i) dst[i * step] = src[i];
  } else if (bits == 16) {
    for (size_t i = 0; i < count; ++i) {
      uint16_t v;
      std::memcpy(&v, src + 2 * i, 2);  // libtiff hands samples in native order
      dst[i * step] = static_cast<uint8_t>(v >> 8);
    }
  } else {
    const int perByte = 8 / bits, mask = (1 << bits) - 1;
    for (size_t i = 0; i < count; ++i) {
      // With 2 bits and i = 5, perByte is 4 and the shift is 8 - 2 * 2 = 4, so the sample is bits
      // 5 and 4 of src[1].
      const int shift = 8 - bits * static_cast<int>(i % perByte + 1);
      dst[i * step] = scale[(src[i / perByte] >> shift) & mask];
    }
  }
}

// `tiff` and `memory` are borrowed from DecodeTiff, which closes the handle. `scale` and `palette`
// hold real data only on the path that does its own conversion, and `palette` only for kPalette.
struct Decoder {
  TIFF* tiff;
  TiffMemory* memory;
  Shape shape;
  uint8_t scale[256];
  uint8_t palette[kDibPaletteBytes];
  std::vector<uint8_t> band;  // bandRows rows of width x samples bytes
};

void BuildScale(Decoder* d) {
  // For 4 bits the maximum is 15, so a sample of 7 becomes 7 * 255 / 15 = 119. Palette indices map
  // to themselves, because scaling them would select other colours.
  const int maximum = (1 << (d->shape.bits < 8 ? d->shape.bits : 8)) - 1;
  const bool indices = d->shape.kind == kPalette;
  for (int v = 0; v < 256; ++v) d->scale[v] = static_cast<uint8_t>(indices || v > maximum ? v : v * 255 / maximum);
}

// The map comes as three separate arrays that belong to libtiff, so they are copied and not freed.
// A missing map makes the whole decode fail; there is no fallback to the RGBA reader.
bool ReadColourMap(Decoder* d) {
  uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  if (!TIFFGetField(d->tiff, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return false;
  const int entries = 1 << d->shape.bits;
  // Some writers store 8-bit values in the 16-bit map.
  bool eightBit = true;
  // One value of 256 or more anywhere in the map marks all of it as 16-bit, so that the three
  // channels share one shift.
  for (int i = 0; i < entries; ++i) eightBit = eightBit && r[i] < 256 && g[i] < 256 && b[i] < 256;
  const int shift = eightBit ? 0 : 8;
  std::memset(d->palette, 0, sizeof d->palette);
  for (int i = 0; i < entries; ++i) {
    // Entries are blue, green, red, 0. The memset supplies the zero byte and leaves entries past
    // the map black.
    d->palette[4 * i] = static_cast<uint8_t>(b[i] >> shift);
    d->palette[4 * i + 1] = static_cast<uint8_t>(g[i] >> shift);
    d->palette[4 * i + 2] = static_cast<uint8_t>(r[i] >> shift);
  }
  return true;
}

// Premultiplied colour over white is colour + (255 - alpha): 60 with alpha 100 gives 60 + 155 =
// 215. `colours` is 1 or 3 and serves as the index of the alpha sample and as the output step.
void PremultipliedRowToBgr(const uint8_t* rgba, int step, uint32_t width, uint8_t* bgr, int colours) {
  for (uint32_t x = 0; x < width; ++x, rgba += step, bgr += colours) {
    const unsigned clear = 255u - rgba[colours];
    for (int c = 0; c < colours; ++c) {
      // Three colours are reversed from RGB to BGR. The sum needs a clamp because a file may hold
      // colour above its alpha: 200 with alpha 100 would give 355.
      const unsigned v = rgba[colours == 3 ? 2 - c : c] + clear;
      bgr[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  }
}

// `src` holds one byte per sample, interleaved, as UnpackSamples leaves it. `row` must have the
// depth Decode chose for this kind: one byte per pixel for grey and palette, three otherwise.
void ConvertRow(const Decoder& d, const uint8_t* src, uint8_t* row) {
  const int step = d.shape.samples;
  const uint32_t width = d.shape.width;
  switch (d.shape.kind) {
    case kGrey:
    case kPalette: GreyRowToGrey(src, step, static_cast<int32_t>(width), row); break;
    case kGreyAlpha: GreyAlphaRowToGrey(src, step, static_cast<int32_t>(width), row); break;
    case kGreyAssociated: PremultipliedRowToBgr(src, step, width, row, 1); break;
    case kWhiteIsZero:
      // The samples already span 0..255, so one subtraction serves each depth: a 1-bit 0 becomes
      // 255, which is white.
      for (uint32_t x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(255 - src[x * step]);
      break;
    case kRgb: RgbRowToBgr(src, step, static_cast<int32_t>(width), row); break;
    case kRgba: RgbaRowToBgr(src, step, static_cast<int32_t>(width), row); break;
    case kRgbAssociated: PremultipliedRowToBgr(src, step, width, row, 3); break;
    case kCmyk: CmykRowToBgr(src, step, static_cast<int32_t>(width), row); break;
  }
}

// Stripped, contiguous samples: one scanline at a time, whatever the compression.
bool ReadScanlines(Decoder* d, Dib* out) {
  const Shape& s = d->shape;
  const uint64_t lineBytes = (static_cast<uint64_t>(s.width) * s.samples * s.bits + 7) / 8;
  // The line buffer is sized from our own arithmetic, while TIFFReadScanline writes as many bytes
  // as libtiff computes. The two must agree before anything is read.
  if (static_cast<uint64_t>(TIFFScanlineSize64(d->tiff)) != lineBytes) return false;
  std::vector<uint8_t> line(lineBytes);
  d->band.resize(static_cast<size_t>(s.width) * s.samples);
  // Rows are requested in ascending order, since many compression schemes cannot jump to a line
  // inside a strip.
  for (uint32_t y = 0; y < s.height; ++y) {
    // A nonzero `errors` stops the decode even when the call itself reports success.
    if (TIFFReadScanline(d->tiff, line.data(), y, 0) < 0 || d->memory->errors) return false;
    UnpackSamples(line.data(), static_cast<size_t>(s.width) * s.samples, s.bits, d->scale, d->band.data(), 1);
    ConvertRow(*d, d->band.data(), DibRow(*out, static_cast<int32_t>(y)));
  }
  return true;
}

// One decoded strip or tile into the band: `columns` pixels from column x of each of
// `rows` rows; `plane` is the sample of a separate plane, or -1 for all samples.
void PlaceBlock(Decoder* d, const uint8_t* block, size_t blockRowBytes, uint32_t x, uint32_t columns, uint32_t rows,
                int plane) {
  const Shape& s = d->shape;
  const size_t bandRowBytes = static_cast<size_t>(s.width) * s.samples;
  for (uint32_t r = 0; r < rows; ++r) {
    // Blocks land at their own column, so tiles side by side fill the same band rows. The band is
    // always interleaved, whatever the file's layout.
    uint8_t* dst = d->band.data() + r * bandRowBytes + static_cast<size_t>(x) * s.samples;
    const uint8_t* src = block + r * blockRowBytes;
    if (plane < 0) {
      UnpackSamples(src, static_cast<size_t>(columns) * s.samples, s.bits, d->scale, dst, 1);
    } else {
      // A separate plane fills every samples-th byte, starting at its own sample number. With 3
      // samples, plane 1 writes bytes 1, 4, 7 and so on, and the other planes fill the gaps.
      UnpackSamples(src, columns, s.bits, d->scale, dst + plane, s.samples);
    }
  }
}

// Tiles, or strips of separate planes: a band of rows at a time.
bool ReadBands(Decoder* d, Dib* out) {
  const Shape& s = d->shape;
  const bool separate = s.planar == PLANARCONFIG_SEPARATE;
  const int planes = separate ? s.samples : 1;
  const uint32_t bandRows = s.tiled ? s.tileHeight : s.rowsPerStrip;
  const uint32_t blockWidth = s.tiled ? s.tileWidth : s.width;
  // A zero here would keep the loops below from ever advancing.
  if (bandRows < 1 || blockWidth < 1) return false;
  // A block of a separate plane holds one sample per pixel; a contiguous block holds all of them.
  const uint64_t rowSamples = separate ? blockWidth : static_cast<uint64_t>(blockWidth) * s.samples;
  const uint64_t blockRowBytes = (rowSamples * s.bits + 7) / 8;
  const uint64_t blockBytes = blockRowBytes * bandRows;
  const uint64_t bandBytes = static_cast<uint64_t>(s.width) * s.samples * bandRows;
  if (blockBytes > kMaxPlaneBytes || bandBytes > kMaxPlaneBytes) return false;
  std::vector<uint8_t> block(blockBytes);
  d->band.resize(bandBytes);
  for (uint32_t y = 0; y < s.height; y += bandRows) {
    // The last band can be short: height 100 with 32-row tiles gives bands of 32, 32, 32 and 4
    // rows. The same clipping applies to columns, so the padding in edge tiles is dropped.
    const uint32_t rows = s.height - y < bandRows ? s.height - y : bandRows;
    for (int p = 0; p < planes; ++p) {
      for (uint32_t x = 0; x < s.width; x += blockWidth) {
        const uint32_t index = s.tiled ? TIFFComputeTile(d->tiff, x, y, 0, static_cast<uint16_t>(p))
                                       : TIFFComputeStrip(d->tiff, y, static_cast<uint16_t>(p));
        const tmsize_t got = s.tiled ? TIFFReadEncodedTile(d->tiff, index, block.data(), static_cast<tmsize_t>(blockBytes))
                                     : TIFFReadEncodedStrip(d->tiff, index, block.data(), static_cast<tmsize_t>(blockBytes));
        if (got < 0 || d->memory->errors) return false;
        const uint32_t columns = s.width - x < blockWidth ? s.width - x : blockWidth;
        PlaceBlock(d, block.data(), static_cast<size_t>(blockRowBytes), x, columns, rows, separate ? p : -1);
      }
    }
    const size_t bandRowBytes = static_cast<size_t>(s.width) * s.samples;
    // Conversion waits until every plane and tile of the band is in place, because a pixel needs
    // all its samples at once.
    for (uint32_t r = 0; r < rows; ++r) ConvertRow(*d, d->band.data() + r * bandRowBytes, DibRow(*out, static_cast<int32_t>(y + r)));
  }
  return true;
}

// Everything else libtiff can turn into RGBA (premultiplied), composited on white.
bool ReadThroughRgba(Decoder* d, Dib* out) {
  char message[1024];
  // libtiff requires a buffer for its reason text; the text itself is not used.
  if (!TIFFRGBAImageOK(d->tiff, message)) return false;
  const Shape& s = d->shape;
  const uint64_t bytes = static_cast<uint64_t>(s.width) * s.height * 4;
  if (bytes > kMaxPlaneBytes) return false;
  std::vector<uint32_t> raster(static_cast<size_t>(s.width) * s.height);
  // The top-left orientation puts raster row 0 at the top, matching how DibRow counts. The final 1
  // tells libtiff to stop at the first read error.
  if (!TIFFReadRGBAImageOriented(d->tiff, s.width, s.height, raster.data(), ORIENTATION_TOPLEFT, 1) ||
      d->memory->errors) {
    return false;
  }
  for (uint32_t y = 0; y < s.height; ++y) {
    uint8_t* row = DibRow(*out, static_cast<int32_t>(y));
    const uint32_t* src = raster.data() + static_cast<size_t>(y) * s.width;
    for (uint32_t x = 0; x < s.width; ++x) {
      const uint32_t p = src[x];
      // The same blend over white as in PremultipliedRowToBgr: red 40 with alpha 128 becomes 40 +
      // 127 = 167. An opaque pixel adds 0 and stays unchanged.
      const unsigned clear = 255u - TIFFGetA(p);
      const unsigned r = TIFFGetR(p) + clear, g = TIFFGetG(p) + clear, b = TIFFGetB(p) + clear;
      row[3 * x] = static_cast<uint8_t>(b > 255 ? 255 : b);
      row[3 * x + 1] = static_cast<uint8_t>(g > 255 ? 255 : g);
      row[3 * x + 2] = static_cast<uint8_t>(r > 255 ? 255 : r);
    }
  }
  return true;
}

bool ReadShape(TIFF* tiff, Shape* s) {
  *s = Shape{};
  uint16_t compression = COMPRESSION_NONE;
  // Width and height have no default, so a file without them is refused; the tags read below fall
  // back to defaults.
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &s->width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &s->height)) {
    return false;
  }
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &s->bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &s->samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &s->planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &s->photometric)) {
    s->photometric = s->samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  }
  // JPEG-compressed YCbCr is delivered as RGB by the codec itself.
  if (s->photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
    // This has to precede the line-size check in ReadScanlines, since libtiff's size for
    // subsampled YCbCr depends on the colour mode.
    TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    s->photometric = PHOTOMETRIC_RGB;
  }
  s->tiled = TIFFIsTiled(tiff) != 0;
  if (s->tiled) {
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &s->tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &s->tileHeight);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &s->rowsPerStrip);
    // Without the tag, libtiff reports a huge default meaning one strip for the whole image.
    // Clipping keeps the band in ReadBands to the image height.
    if (s->rowsPerStrip > s->height) s->rowsPerStrip = s->height;
  }
  s->dpi = ReadDpi(tiff);
  return s->samples >= 1 && PixelsAllowed(s->width, s->height);
}

// `out` receives its block only at NewDib. A failure after that leaves the block in place, and
// DecodeTiff discards it.
bool Decode(Decoder* d, Dib* out) {
  if (!ReadShape(d->tiff, &d->shape)) return false;
  Shape& s = d->shape;
  const bool own = ChooseKind(d->tiff, &s);
  const bool grey = own && (s.kind == kGrey || s.kind == kGreyAlpha || s.kind == kGreyAssociated ||
                            s.kind == kWhiteIsZero || s.kind == kPalette);
  // The map is read before the allocation, so a palette image without one fails before a bitmap
  // exists.
  if (own && s.kind == kPalette && !ReadColourMap(d)) return false;
  // The RGBA path always gets 24 bits, because `grey` is false whenever `own` is.
  if (!NewDib(out, s.width, s.height, grey ? 8 : 24, s.dpi, s.dpi)) return false;
  // This replaces the grey palette that NewDib installs for 8 bits.
  if (own && s.kind == kPalette) std::memcpy(out->palette, d->palette, kDibPaletteBytes);
  if (!own) return ReadThroughRgba(d, out);
  BuildScale(d);
  if (!s.tiled && s.planar != PLANARCONFIG_SEPARATE) return ReadScanlines(d, out);
  return ReadBands(d, out);
}

// Bytes of one value of a TIFF field type; 0 for types libtiff would skip.
uint32_t TypeBytes(uint16_t type) {
  static const uint8_t kBytes[19] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
  return type < 19 ? kBytes[type] : 0;
}

// The tags whose data the pixels depend on: every one of them must lie inside the file,
// or libtiff would drop it with a warning and decode something else (a palette image
// without its colour map comes out grey).
bool IsPixelTag(uint16_t tag) {
  switch (tag) {
    case 258: case 273: case 279: case 320: case 324: case 325: case 338: case 339: case 347: return true;
    default: return false;
  }
}

// The first directory of a classic TIFF, its entries bounds-checked against the bytes.
struct FirstDirectory {
  const uint8_t* data;
  size_t length;
  bool little;
  // `at` is the offset of the directory's 2-byte entry count, and `entries` is that count.
  size_t at, entries;
  // The readers do no bounds check; FindFirstDirectory validates the range that the entry loops
  // then rely on.
  uint32_t U16(size_t offset) const { return little ? Le16(data + offset) : Be16(data + offset); }
  uint32_t U32(size_t offset) const { return little ? Le32(data + offset) : Be32(data + offset); }
  // Entries are 12 bytes each after the count: with `at` 8, entry 2 starts at 34. Inside an entry
  // the tag is at 0, the type at 2, the count at 4 and the value or its offset at 8.
  size_t Entry(size_t i) const { return at + 2 + 12 * i; }
};

// 1 found, 0 not a TIFF or a directory outside the bytes, -1 BigTIFF.
int FindFirstDirectory(const uint8_t* data, size_t length, FirstDirectory* d) {
  // Eight bytes cover the header read below and keep `length - 2` from wrapping.
  if (!data || length < 8) return 0;
  d->data = data, d->length = length;
  d->little = data[0] == 'I' && data[1] == 'I';
  if (!d->little && !(data[0] == 'M' && data[1] == 'M')) return 0;
  if (d->U16(2) == 43) return -1;
  if (d->U16(2) != 42) return 0;
  d->at = d->U32(4);
  if (d->at > length - 2) return 0;
  d->entries = d->U16(d->at);
  // Dividing the space left avoids a product: 100 bytes with the directory at 8 leave room for
  // (100 - 8 - 2) / 12 = 7 entries.
  return d->entries <= (length - d->at - 2) / 12 ? 1 : 0;
}

bool FirstDirectoryFits(const uint8_t* data, size_t length) {
  FirstDirectory d;
  const int found = FindFirstDirectory(data, length, &d);
  if (found <= 0) return found < 0;  // BigTIFF: libtiff checks its own offsets
  for (size_t i = 0; i < d.entries; ++i) {
    const size_t e = d.Entry(i);
    const uint64_t bytes = static_cast<uint64_t>(d.U32(e + 4)) * TypeBytes(static_cast<uint16_t>(d.U16(e + 2)));
    // Data of up to 4 bytes sits in the entry itself, so there is no offset to check.
    if (!IsPixelTag(static_cast<uint16_t>(d.U16(e))) || bytes <= 4) continue;
    // The offset is compared first so that the subtraction cannot wrap.
    if (d.U32(e + 8) > length || bytes > length - d.U32(e + 8)) return false;
  }
  return true;
}

}  // namespace

// On success the caller receives a locked bitmap; on failure any block already allocated is freed.
// `data` must stay valid for the whole call, as libtiff reads from it through `memory`.
bool DecodeTiff(const uint8_t* data, size_t length, Dib* out) {
  *out = Dib{};
  if (!data || length < 8 || !FirstDirectoryFits(data, length)) return false;
  TiffMemory memory{data, length, nullptr, 0, 0};
  Decoder d{};
  d.memory = &memory;
  d.tiff = OpenTiffMemory(&memory, "rm");
  if (!d.tiff) return false;
  const bool ok = Decode(&d, out) && memory.errors == 0;
  TIFFClose(d.tiff);
  if (!ok && out->block) DiscardDib(out);
  return ok;
}

// Reads the tag straight from the directory without opening libtiff. BigTIFF answers false,
// `compression` is untouched on failure, and the value stays 1 when the tag is absent.
bool ReadTiffCompression(const uint8_t* data, size_t length, int* compression) {
  FirstDirectory d;
  if (FindFirstDirectory(data, length, &d) != 1) return false;
  *compression = 1;
  for (size_t i = 0; i < d.entries; ++i) {
    const size_t e = d.Entry(i);
    // A 16-bit value fills the first two bytes of the 4-byte field. Read as 32 bits in a
    // big-endian file, 5 would come out as 327680.
    if (d.U16(e) == 259) *compression = d.U16(e + 2) == 3 ? static_cast<int>(d.U16(e + 8)) : static_cast<int>(d.U32(e + 8));
  }
  return true;
}
