// PNG through libpng: 16-bit samples keep their high byte, fewer bits become 8, a
// palette stays a palette, and transparency is composited on white by libpng itself.
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "base/memory.h"
#include "decode.h"

namespace {

struct PngSource {
  const uint8_t* data;
  size_t length;
  size_t position;
};

void ReadBytes(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // png_error does not return, so a short file never reaches the copy. Position stays within
  // length, which keeps the subtraction from wrapping.
  if (count > source->length - source->position) png_error(png, "truncated");
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

// libpng requires that an error handler not return; the jump lands at the setjmp in Run.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

int32_t PhysToDpi(png_structp png, png_infop info) {
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  // Without a pHYs chunk, or with one that gives just an aspect ratio, the resolution is 0. The
  // horizontal value serves for both directions.
  if (!png_get_pHYs(png, info, &x, &y, &unit) || unit != PNG_RESOLUTION_METER) return 0;
  return DpiFromPixelsPerMetre(static_cast<double>(x));
}

void CopyPalette(png_structp png, png_infop info, uint8_t* palette) {
  png_colorp colours = nullptr;
  int count = 0;
  std::memset(palette, 0, kDibPaletteBytes);
  if (!png_get_PLTE(png, info, &colours, &count)) return;
  for (int i = 0; i < count && i < 256; ++i) {
    palette[4 * i] = colours[i].blue;
    palette[4 * i + 1] = colours[i].green;
    palette[4 * i + 2] = colours[i].red;
  }
}

// Sets the transformations and answers the bitmap depth the rows will have.
int Prepare(png_structp png, png_infop info) {
  const int type = png_get_color_type(png, info);
  // Transparency comes either from an alpha channel or from a tRNS chunk, which can also accompany
  // grey, RGB and palette images.
  const bool transparent = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  png_set_strip_16(png);
  png_set_packing(png);
  if (transparent) {
    // Composited on white in the stored values, as every other format is: no gamma.
    png_set_gamma(png, 1.0, 1.0);
    png_set_expand(png);
    png_color_16 white{};
    white.red = white.green = white.blue = white.gray = 255;
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
  } else if (type == PNG_COLOR_TYPE_GRAY) {
    // Packing alone would leave small values in each byte; this scales them, so a 2-bit sample of
    // 3 becomes 255.
    png_set_expand_gray_1_2_4_to_8(png);
  }
  const bool grey = !(type & PNG_COLOR_MASK_COLOR);
  if (!grey) png_set_bgr(png);
  png_set_interlace_handling(png);
  // Has to follow the transformation calls, because the row size that Run checks is computed here.
  png_read_update_info(png, info);
  if (grey) return 8;
  // A palette image with transparency has been expanded to colours, so it needs 24 bits and no
  // palette.
  return type == PNG_COLOR_TYPE_PALETTE && !transparent ? -8 : 24;  // -8: palette indices
}

bool Run(png_structp png, png_infop info, PngSource* source, Dib* out, uint8_t*** rows) {
  // Errors raised by libpng below come back here. The bitmap and the row array are reached through
  // the caller's pointers, so DecodePng can still release them.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!PixelsAllowed(width, height)) return false;
  const int depth = Prepare(png, info);
  const int bitCount = depth < 0 ? 8 : depth;
  // png_read_image writes straight into the bitmap, so the row size must match what NewDib is
  // asked for: 10 pixels at 24 bits must be 30 bytes.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * (bitCount / 8)) return false;
  const int32_t dpi = PhysToDpi(png, info);
  if (!NewDib(out, width, height, bitCount, dpi, dpi)) return false;
  if (depth < 0) CopyPalette(png, info, out->palette);
  *rows = static_cast<uint8_t**>(MemAlloc(sizeof(uint8_t*) * height));
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = DibRow(*out, static_cast<int32_t>(y));
  // Reading the whole image at once lets libpng run all passes of an interlaced file over the same
  // rows.
  png_read_image(png, *rows);
  // Reads on to the end chunk, so a file cut off after its pixels fails as well.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t length, Dib* out) {
  *out = Dib{};
  if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Raises libpng's own limits on width and height, leaving PixelsAllowed to decide which sizes
  // are accepted.
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  PngSource source{data, length, 0};
  uint8_t** rows = nullptr;
  const bool ok = Run(png, info, &source, out, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  MemFree(rows);
  if (!ok && out->block) DiscardDib(out);
  return ok;
}
