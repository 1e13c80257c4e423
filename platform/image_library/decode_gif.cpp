// GIF through giflib: the first image of the file, as an 8-bit palette bitmap of the
// image's own size; a transparent colour shows white.
#include <cstring>

#include <gif_lib.h>

#include "decode.h"

namespace {

// Read cursor over the file in memory; position never exceeds length, so the remaining count
// cannot wrap.
struct GifSource {
  const uint8_t* data;
  size_t length;
  size_t position;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  if (count < 0) return 0;
  const size_t left = source->length - source->position;
  // Near the end fewer bytes than asked are delivered, and the returned count lets giflib notice
  // the short read.
  const size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
  std::memcpy(out, source->data + source->position, n);
  source->position += n;
  return static_cast<int>(n);
}

void CopyColourMap(const ColorMapObject* map, int transparent, uint8_t* palette) {
  std::memset(palette, 0, kDibPaletteBytes);
  if (!map) {
    FillGreyPalette(palette);
  } else {
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
      palette[4 * i] = map->Colors[i].Blue;
      palette[4 * i + 1] = map->Colors[i].Green;
      palette[4 * i + 2] = map->Colors[i].Red;
    }
  }
  // Done last so that white replaces the map's own colour: index 5 overwrites bytes 20 to 22 and
  // leaves the fourth byte 0.
  if (transparent >= 0 && transparent < 256) std::memset(palette + 4 * transparent, 255, 3);
}

// Rows of an interlaced image arrive in four passes.
bool ReadRows(GifFileType* gif, Dib* out) {
  const int32_t width = out->width, height = out->height;
  if (!gif->Image.Interlace) {
    for (int32_t y = 0; y < height; ++y) {
      if (DGifGetLine(gif, DibRow(*out, y), width) != GIF_OK) return false;
    }
    return true;
  }
  // With 10 rows the passes fill 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
  static const int kStart[4] = {0, 4, 2, 1};
  static const int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int32_t y = kStart[pass]; y < height; y += kStep[pass]) {
      if (DGifGetLine(gif, DibRow(*out, y), width) != GIF_OK) return false;
    }
  }
  return true;
}

bool ReadFirstImage(GifFileType* gif, Dib* out) {
  // -1 stands for no transparent colour. The value is kept across records because the graphics
  // control extension comes before the image it applies to.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return false;
    if (type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
      // The first byte of a block is its length, and the contents start one byte later.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
      }
      // The remaining sub-blocks have to be consumed, or the next record type would be read from
      // the middle of the extension.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return false;
    if (DGifGetImageDesc(gif) != GIF_OK) return false;
    const int width = gif->Image.Width, height = gif->Image.Height;
    if (!PixelsAllowed(width, height)) return false;
    if (!NewDib(out, width, height, 8, 0, 0)) return false;
    // The image's own colour map takes precedence over the file's global one.
    const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    CopyColourMap(map, transparent, out->palette);
    return ReadRows(gif, out);
  }
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t length, Dib* out) {
  *out = Dib{};
  // 13 bytes are the 6-byte signature and the 7-byte screen descriptor; comparing four characters
  // admits both GIF87a and GIF89a.
  if (!data || length < 13 || std::memcmp(data, "GIF8", 4) != 0) return false;
  GifSource source{data, length, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadBytes, &error);
  if (!gif) return false;
  const bool ok = ReadFirstImage(gif, out);
  DGifCloseFile(gif, &error);
  // The failure may have come before the bitmap was created, hence the test of block.
  if (!ok && out->block) DiscardDib(out);
  return ok;
}
