// TIFF through libtiff: uncompressed, Intel byte order, the whole image in one strip.
#include <cstring>
#include <vector>

#include "encode.h"
#include "tiff_memory.h"

namespace {

// A missing or negative resolution becomes 72 dpi.
float DpiOf(const Dib& dib) {
  const int32_t dpi = DibHeaderOf(dib)->xPelsPerMeter;
  return static_cast<float>(dpi > 0 ? dpi : 72);
}

// libtiff wants three separate arrays of 256 16-bit values, while the palette holds 4-byte entries
// in blue, green, red order. Each sample moves to the high byte, so 255 becomes 65,280. libtiff
// copies the arrays, so the vector may go when this returns.
void SetColourMap(TIFF* tiff, const Dib& dib) {
  std::vector<uint16_t> map(3 * 256);
  for (int i = 0; i < 256; ++i) {
    map[i] = static_cast<uint16_t>(dib.palette[4 * i + 2] << 8);
    map[256 + i] = static_cast<uint16_t>(dib.palette[4 * i + 1] << 8);
    map[512 + i] = static_cast<uint16_t>(dib.palette[4 * i] << 8);
  }
  TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
}

uint16_t Photometric(const Dib& dib) {
  if (dib.bitCount == 24) return PHOTOMETRIC_RGB;
  // Only the blue bytes of the two entries are compared. With 255 in entry 0 and 0 in entry 1, a 0
  // bit means white; the bits themselves are never inverted.
  if (dib.bitCount == 1) return dib.palette[0] > dib.palette[4] ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
  return IsGreyPalette(dib.palette) ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE;
}

// Sends each row through `line`, since the 24-bit samples must change from blue, green, red to the
// red, green, blue order of TIFF. The first failed row stops the writing.
bool WriteRows(TIFF* tiff, const Dib& dib) {
  const size_t bytes = DibStride(dib.width, dib.bitCount);
  std::vector<uint8_t> line(bytes);
  for (int32_t y = 0; y < dib.height; ++y) {
    const uint8_t* row = DibRow(dib, y);
    if (dib.bitCount == 24) {
      for (int32_t x = 0; x < dib.width; ++x) {
        line[3 * x] = row[3 * x + 2];
        line[3 * x + 1] = row[3 * x + 1];
        line[3 * x + 2] = row[3 * x];
      }
    } else {
      std::memcpy(line.data(), row, bytes);
    }
    // libtiff takes only its own scanline size from `line`, so the padding stays out of the file:
    // a 5-pixel 24-bit row gives 15 bytes of 16.
    if (TIFFWriteScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) < 0) return false;
  }
  return true;
}

}  // namespace

bool EncodeTiff(const Dib& dib, GrowBuffer* out) {
  TiffMemory memory{nullptr, 0, out, 0, 0};
  // "w" writes a new file and "l" makes it little-endian.
  TIFF* tiff = OpenTiffMemory(&memory, "wl");
  if (!tiff) return false;
  const uint16_t photometric = Photometric(dib);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(dib.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(dib.height));
  // TIFF counts bits per channel, so 24-bit pixels are three samples of 8 bits.
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(dib.bitCount == 24 ? 8 : dib.bitCount));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(dib.bitCount == 24 ? 3 : 1));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(dib.height));
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, DpiOf(dib));
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, DpiOf(dib));
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  if (photometric == PHOTOMETRIC_PALETTE) SetColourMap(tiff, dib);
  bool ok = WriteRows(tiff, dib);
  // The directory is written even after a failed row, and `ok` still keeps that failure.
  ok = TIFFWriteDirectory(tiff) && ok;
  TIFFClose(tiff);
  // The error count is read after TIFFClose because closing can still write.
  return ok && memory.errors == 0;
}
