// JPEG through libjpeg. Errors end the decode through the error manager's jump; so do
// the warnings that mean the data are corrupt or end early, so a damaged file never
// yields a partly grey picture.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "base/memory.h"
#include "decode.h"

namespace {

struct JpegFailure {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

void FailDecode(j_common_ptr codec) { longjmp(reinterpret_cast<JpegFailure*>(codec->err)->jump, 1); }

// Warnings about the file's labelling only; every other warning is damage.
bool IsHarmlessWarning(int code) { return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM; }

void OnMessage(j_common_ptr codec, int level) {
  if (level < 0 && !IsHarmlessWarning(codec->err->msg_code)) FailDecode(codec);
}

int32_t DensityToDpi(const jpeg_decompress_struct& codec) {
  if (codec.density_unit == 1) return codec.X_density;
  if (codec.density_unit == 2) return static_cast<int32_t>(codec.X_density * 2.54 + 0.5);
  return 0;
}

// Photoshop writes CMYK JPEG inverted (an Adobe marker): turn those into ink amounts.
void InvertRow(uint8_t* row, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(255 - row[i]);
}

// The decode proper; every object it touches is plain, so the jump may leave it.
bool Run(jpeg_decompress_struct* codec, JpegFailure* failure, const uint8_t* data, size_t length, Dib* out,
         uint8_t** cmykRow) {
  if (setjmp(failure->jump)) return false;
  jpeg_create_decompress(codec);
  jpeg_mem_src(codec, const_cast<uint8_t*>(data), static_cast<unsigned long>(length));
  jpeg_read_header(codec, TRUE);
  const int components = codec->num_components;
  if (components == 1) {
    codec->out_color_space = JCS_GRAYSCALE;
  } else if (components == 3) {
    codec->out_color_space = JCS_EXT_BGR;
  } else if (components == 4) {
    codec->out_color_space = JCS_CMYK;
  } else {
    return false;
  }
  if (!PixelsAllowed(codec->image_width, codec->image_height)) return false;
  const int32_t dpi = DensityToDpi(*codec);
  if (!NewDib(out, codec->image_width, codec->image_height, components == 1 ? 8 : 24, dpi, dpi)) return false;
  jpeg_start_decompress(codec);
  if (components == 4) *cmykRow = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(out->width) * 4));
  const bool inverted = codec->saw_Adobe_marker;
  while (codec->output_scanline < codec->output_height) {
    uint8_t* row = DibRow(*out, static_cast<int32_t>(codec->output_scanline));
    JSAMPROW target = components == 4 ? *cmykRow : row;
    if (jpeg_read_scanlines(codec, &target, 1) != 1) return false;
    if (components == 4) {
      if (inverted) InvertRow(*cmykRow, static_cast<size_t>(out->width) * 4);
      CmykRowToBgr(*cmykRow, 4, out->width, row);
    }
  }
  jpeg_finish_decompress(codec);
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t length, Dib* out) {
  *out = Dib{};
  if (!data || length < 4 || length > 0x7FFFFFFF) return false;
  jpeg_decompress_struct codec;
  JpegFailure failure;
  std::memset(&codec, 0, sizeof codec);
  codec.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = FailDecode;
  failure.manager.emit_message = OnMessage;
  uint8_t* cmykRow = nullptr;
  const bool ok = Run(&codec, &failure, data, length, out, &cmykRow);
  jpeg_destroy_decompress(&codec);
  MemFree(cmykRow);
  if (!ok && out->block) DiscardDib(out);
  return ok;
}
