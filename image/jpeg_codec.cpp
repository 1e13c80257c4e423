/*
 * Drives libjpeg one row at a time between caller buffers and memory streams, reordering b, a, L
 * rows on the way. JpegOpen picks OpenCompress or OpenDecompress, and the handle then goes through
 * JpegProcessRows until that returns 0 or the library fails. Decoding is started during the open,
 * whereas encoding starts with the first row call, which also writes the APP segments. The DCT
 * method, sampling factors and APP13 pointers are file-level state read while a handle opens, so
 * later changes do not reach that handle. Library errors jump back to the function that called in,
 * which frees the handle.
 */
#include "jpeg_codec.h"

#include <cstring>

#include "base/memory.h"
#include "jpeg_codec_internal.h"

namespace {

constexpr size_t kProgressiveWorkBuffer = 500000;
constexpr size_t kSmallWorkBuffer = 61440;
// Width 1919 gives 32 * 1919 = 61408 and still takes the small buffer. Beyond that the size
// follows the width, so 4000 pixels start with 128000 bytes.
constexpr size_t kWideWorkLimit = 61408;
// The same limit as libjpeg's own JPEG_MAX_DIMENSION.
constexpr int32_t kMaxSide = 65500;

J_DCT_METHOD dctMethod = JDCT_IFAST;
// Indexed by component and used both horizontally and vertically. With the default, a 4000 x 3000
// picture stores components 1 and 2 as 2000 x 1500.
int samplingFactors[4] = {2, 1, 1, 2};

struct App13Settings {
  uint8_t* buffer;
  int32_t* length;
  int32_t capacity;
  const uint8_t* payload;
  int32_t payloadLength;
} app13 = {nullptr, nullptr, 0, nullptr, 0};

// The zero fill matters: FreeHandle may run after a failure midway through an open and reads
// `created` and the buffer pointers. The -1 means no APP14 until ChooseEncodeSpaces decides
// otherwise.
JpegCodecHandle* NewHandle(int32_t direction) {
  JpegCodecHandle* h = static_cast<JpegCodecHandle*>(MemAlloc(sizeof(JpegCodecHandle)));
  std::memset(h, 0, sizeof *h);
  h->direction = direction;
  h->adobeTransform = -1;
  return h;
}

// Destroys the library object and frees everything the handle owns.
void FreeHandle(JpegCodecHandle* h) {
  // Still 0 when the create call itself failed; the library object is then left alone.
  if (h->created) {
    if (h->direction == kJpegCompress)
      jpeg_destroy_compress(&h->compress);
    else
      jpeg_destroy_decompress(&h->decompress);
  }
  MemFree(h->destination.buffer);
  MemFree(h->labRow);
  MemFree(h);
}

int32_t RowBytes(const JpegCodecHandle* h) { return h->width * h->components; }

// The stride of the layout, 0 when a stride is too small for a row.
int64_t LayoutStride(const JpegCodecHandle* h, int32_t layout) {
  const int64_t tight = RowBytes(h);
  if (layout == kJpegRowsTight) return tight;
  // Rounds up to a multiple of 4: width 5 with 3 components is 15 bytes, stored as 16.
  if (layout == kJpegRowsBottomUp) return (tight + 3) & ~int64_t{3};
  return layout < tight ? 0 : layout;
}

// Row r of a call of n rows, in the layout.
const uint8_t* RowAt(const uint8_t* base, int64_t stride, int32_t layout, int32_t r, int32_t n) {
  // With n = 3 and stride 16 bottom-up, row 0 lies at base + 32 and row 2 at base. That is why n
  // must be the count after clamping to the rows left.
  return base + stride * (layout == kJpegRowsBottomUp ? n - 1 - r : r);
}

// Lab rows (b, a, L with a and b signed) to library samples (L, a + 128, b + 128) and back.
void LabToSamples(const uint8_t* in, uint8_t* out, int32_t width) {
  for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
    out[0] = in[2];
    // Flipping the top bit adds 128 modulo 256: -128 becomes 0, 0 becomes 128, 127 becomes 255.
    out[1] = static_cast<uint8_t>(in[1] ^ 0x80);
    out[2] = static_cast<uint8_t>(in[0] ^ 0x80);
  }
}

// Reads all three samples before writing, because the first and last bytes swap places.
void SamplesToLab(const uint8_t* in, uint8_t* out, int32_t width) {
  for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
    const uint8_t l = in[0], a = in[1], b = in[2];
    out[2] = l;
    out[1] = static_cast<uint8_t>(a ^ 0x80);
    out[0] = static_cast<uint8_t>(b ^ 0x80);
  }
}

// Picks the first of 1, 2, 4, 8 at which one more halving would bring both sides below the
// maximum. For 4000 x 3000 and 900, d = 2 still leaves 4000 / 4 = 1000, while d = 4 gives 500 and
// 375, so 4 is returned and the output is 1000 x 750, not below 900 on its longer side.
int ScaleDenominator(int32_t width, int32_t height, int32_t maximumSide) {
  for (int d = 1; d < 8; d *= 2)
    if (width / (2 * d) < maximumSide && height / (2 * d) < maximumSide) return d;
  return 8;
}

// The colour spaces of a decoder once the header is read: the system's APP12 marker
// decides for 3 components, the library's rules otherwise.
void ChooseDecodeSpaces(JpegCodecHandle* h) {
  jpeg_decompress_struct* d = &h->decompress;
  int flag = 0;
  const int labSeen = ReadJpegLabMarker(h, &flag);
  switch (d->num_components) {
    case 1:
      d->out_color_space = JCS_GRAYSCALE;
      break;
    case 3:
      // Declaring both spaces unknown makes the library pass the samples through unconverted;
      // DecodeRows then turns them into b, a, L rows.
      if (labSeen && flag == 1) {
        d->jpeg_color_space = JCS_UNKNOWN;
        d->out_color_space = JCS_UNKNOWN;
        h->lab = 1;
      } else {
        // The marker with another flag value means ordinary colour, so the library's own guess is
        // overruled.
        if (labSeen) d->jpeg_color_space = JCS_YCbCr;
        d->out_color_space = JCS_EXT_BGR;
      }
      break;
    case 4:
      d->out_color_space = JCS_CMYK;
      break;
    default:
      d->out_color_space = JCS_UNKNOWN;
      break;
  }
}

// The compressor's colour spaces and markers for the input rows.
void ChooseEncodeSpaces(JpegCodecHandle* h) {
  jpeg_compress_struct* c = &h->compress;
  if (h->components == 4) jpeg_set_colorspace(c, JCS_YCCK);
  if (h->lab) {
    // The library numbers the components of an unknown space from 0. With ids 1, 2, 3 and no JFIF
    // or Adobe marker, libjpeg would assume YCbCr, so only the APP12 marker identifies the stream
    // as Lab.
    for (int i = 0; i < 3; ++i) c->comp_info[i].component_id = i + 1;
    c->write_JFIF_header = FALSE;
  }
  switch (c->jpeg_color_space) {
    case JCS_RGB:
    case JCS_CMYK:
      h->adobeTransform = 0;
      break;
    case JCS_YCCK:
      h->adobeTransform = 2;
      break;
    default:
      h->adobeTransform = -1;
      break;
  }
  c->write_Adobe_marker = FALSE;  // written by us, after the APP12 and APP13 segments
}

void SetSampling(jpeg_compress_struct* c) {
  for (int i = 0; i < c->num_components && i < 4; ++i) {
    // A single component has nothing to be subsampled against, so it stays at 1 whatever the mode.
    const int factor = c->num_components == 1 ? 1 : samplingFactors[i];
    c->comp_info[i].h_samp_factor = factor;
    c->comp_info[i].v_samp_factor = factor;
  }
}

JpegCodecHandle* OpenDecompress(JpegCodecParams* params) {
  const bool valid = params->signature == kJpegParamsSignature;
  if (valid)
    SetJpegApp13Buffer(params->app13Data, &params->app13Length, params->app13Length);
  else
    SetJpegApp13Buffer(nullptr, nullptr, 0);
  JpegCodecHandle* h = NewHandle(kJpegDecompress);
  h->capture.buffer = app13.buffer;
  h->capture.capacity = app13.capacity;
  h->capture.lengthOut = app13.length;
  // The capacity was already copied from this same field into app13, so clearing it here loses
  // nothing and reports 0 bytes when no segment turns up.
  if (h->capture.lengthOut) *h->capture.lengthOut = 0;
  jpeg_decompress_struct* d = &h->decompress;
  // Needed before the create call, which can already report an error through it.
  InstallJpegErrorManager(h, reinterpret_cast<j_common_ptr>(d));
  if (setjmp(h->error.jump)) {
    FreeHandle(h);
    return nullptr;
  }
  jpeg_create_decompress(d);
  h->created = 1;
  InstallJpegErrorManager(h, reinterpret_cast<j_common_ptr>(d));
  InstallJpegMemorySource(h, params->data, params->dataLength > 0 ? static_cast<size_t>(params->dataLength) : 0);
  InstallJpegMarkerReaders(h);
  if (jpeg_read_header(d, TRUE) != JPEG_HEADER_OK) ERREXIT(d, JERR_NO_IMAGE);
  // Has to sit between jpeg_read_header, which supplies the component count and saved markers, and
  // jpeg_start_decompress, which fixes the conversion.
  ChooseDecodeSpaces(h);
  if (valid && params->maximumSide > 0) {
    d->scale_num = 1;
    d->scale_denom =
        ScaleDenominator(static_cast<int32_t>(d->image_width), static_cast<int32_t>(d->image_height), params->maximumSide);
  }
  d->dct_method = dctMethod;
  jpeg_start_decompress(d);
  if (d->output_width == 0 || d->output_height == 0) ERREXIT(d, JERR_EMPTY_IMAGE);
  h->width = static_cast<int32_t>(d->output_width);
  h->height = static_cast<int32_t>(d->output_height);
  h->components = d->output_components;
  if (h->lab) h->labRow = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(RowBytes(h))));
  params->width = h->width;
  params->height = h->height;
  params->components = h->components;
  params->imageWidth = static_cast<int32_t>(d->image_width);
  params->imageHeight = static_cast<int32_t>(d->image_height);
  params->resolution = d->X_density;
  // For a file of several scans, jpeg_start_decompress has already read all of them, so this
  // position can lie far beyond the header.
  params->bytesUsed = static_cast<int32_t>(JpegSourceConsumed(h));
  params->labFlag = h->lab ? kJpegLabFlag : 0;
  // The capture ends with the header: the caller's buffer and length need not outlive
  // this call, and APP13 segments between later scans are skipped.
  h->capture.buffer = nullptr;
  h->capture.capacity = 0;
  h->capture.lengthOut = nullptr;
  if (valid) SetJpegApp13Buffer(nullptr, nullptr, 0);
  h->state = 1;
  return h;
}

JpegCodecHandle* OpenCompress(JpegCodecParams* params) {
  const bool valid = params->signature == kJpegParamsSignature;
  if (valid)
    SetJpegApp13Payload(params->app13Data, params->app13Length);
  else
    SetJpegApp13Payload(nullptr, 0);
  // Without the signature the picture is one grey component at 72 dpi, neither Lab nor
  // progressive. Quality is taken from the params either way.
  const int32_t components = valid ? params->components : 1;
  if (params->width < 1 || params->height < 1 || params->width > kMaxSide || params->height > kMaxSide ||
      (components != 1 && components != 3 && components != 4))
    return nullptr;
  JpegCodecHandle* h = NewHandle(kJpegCompress);
  h->width = params->width;
  h->height = params->height;
  h->components = components;
  h->lab = valid && components == 3 && params->labFlag == kJpegLabFlag;
  // Only the pointer is kept. The caller's payload must stay valid until the first row call has
  // written it.
  h->app13Payload = app13.payload;
  h->app13PayloadLength = app13.payloadLength;
  const bool progressive = valid && params->progressiveFlag == kJpegProgressiveFlag;
  jpeg_compress_struct* c = &h->compress;
  InstallJpegErrorManager(h, reinterpret_cast<j_common_ptr>(c));
  if (setjmp(h->error.jump)) {
    FreeHandle(h);
    return nullptr;
  }
  jpeg_create_compress(c);
  h->created = 1;
  InstallJpegErrorManager(h, reinterpret_cast<j_common_ptr>(c));
  const size_t wide = 32 * static_cast<size_t>(h->width);
  InstallJpegMemoryDestination(h, progressive ? kProgressiveWorkBuffer : wide > kWideWorkLimit ? wide : kSmallWorkBuffer);
  c->image_width = static_cast<JDIMENSION>(h->width);
  c->image_height = static_cast<JDIMENSION>(h->height);
  c->input_components = h->components;
  c->in_color_space = h->components == 1 ? JCS_GRAYSCALE : h->components == 4 ? JCS_CMYK : h->lab ? JCS_UNKNOWN : JCS_EXT_BGR;
  jpeg_set_defaults(c);
  // Follows jpeg_set_defaults, which would otherwise overwrite these choices.
  ChooseEncodeSpaces(h);
  // The scan script is built from the component count and colour space, so both must be final by
  // now.
  if (progressive) jpeg_simple_progression(c);
  const int32_t dpi = valid ? params->resolution : 72;
  // Unit 1 is dots per inch. Four-component and Lab streams carry no JFIF header, so the density
  // is not stored in them.
  c->density_unit = 1;
  c->X_density = c->Y_density = static_cast<UINT16>(dpi < 1 ? 1 : dpi > 65535 ? 65535 : dpi);
  c->dct_method = dctMethod;
  // Comes after the colour space is set, because setting it resets the sampling factors.
  SetSampling(c);
  jpeg_set_quality(c, params->quality < 0 ? 0 : params->quality > 100 ? 100 : params->quality, TRUE);
  if (h->lab) h->labRow = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(RowBytes(h))));
  return h;
}

// Hands out the bytes produced since the previous take.
void TakeProduced(JpegCodecHandle* h, JpegRowsTransfer* transfer) {
  // The output pointer leads into the handle's own buffer and holds only until the next row call,
  // which may replace that buffer when it grows.
  JpegMemoryDestination* d = &h->destination;
  const size_t produced = JpegDestinationProduced(h);
  transfer->output = d->buffer + d->taken;
  transfer->bytesProduced = static_cast<int32_t>(produced - d->taken);
  d->taken = produced;
}

int EncodeRows(JpegCodecHandle* h, JpegRowsTransfer* transfer, int32_t count, int32_t layout) {
  jpeg_compress_struct* c = &h->compress;
  transfer->bytesProduced = 0;
  transfer->stream = nullptr;
  transfer->streamLength = 0;
  if (h->state == 2) return -1;
  // Armed anew in each row call, since the frame that armed it during the open no longer exists.
  if (setjmp(h->error.jump)) {
    FreeHandle(h);
    return -1;
  }
  const int64_t stride = LayoutStride(h, layout);
  if (stride == 0 || !transfer->input) ERREXIT(c, JERR_BAD_BUFFER_MODE);
  if (h->state == 0) {
    jpeg_start_compress(c, TRUE);
    // Extra markers are allowed only between jpeg_start_compress and the first scanline; the
    // library writes the frame header with that scanline.
    WriteJpegHeaderMarkers(h);
    h->state = 1;
  }
  const int32_t left = h->height - static_cast<int32_t>(c->next_scanline);
  const int32_t n = count < left ? count : left;
  for (int32_t r = 0; r < n; ++r) {
    const uint8_t* row = RowAt(transfer->input, stride, layout, r, n);
    if (h->lab) {
      LabToSamples(row, h->labRow, h->width);
      row = h->labRow;
    }
    JSAMPROW sample = const_cast<JSAMPROW>(row);
    jpeg_write_scanlines(c, &sample, 1);
  }
  if (static_cast<int32_t>(c->next_scanline) < h->height) {
    TakeProduced(h, transfer);
    return 1;
  }
  // Flushes what the library still holds. For a progressive stream this is where the scans are
  // written, so earlier calls hand out little more than the markers.
  jpeg_finish_compress(c);
  TakeProduced(h, transfer);
  transfer->stream = h->destination.buffer;
  transfer->streamLength = static_cast<int32_t>(JpegDestinationProduced(h));
  // The buffer now belongs to the caller; clearing the pointer keeps FreeHandle from releasing it.
  h->destination.buffer = nullptr;
  FreeHandle(h);
  return 0;
}

int DecodeRows(JpegCodecHandle* h, JpegRowsTransfer* transfer, int32_t count, int32_t layout) {
  jpeg_decompress_struct* d = &h->decompress;
  if (setjmp(h->error.jump)) {
    FreeHandle(h);
    return -1;
  }
  const int64_t stride = LayoutStride(h, layout);
  if (stride == 0 || !transfer->output) ERREXIT(d, JERR_BAD_BUFFER_MODE);
  // Comes before any read, so that the library continues from the caller's position.
  RepointJpegSource(h, transfer->input);
  const int32_t left = h->height - static_cast<int32_t>(d->output_scanline);
  const int32_t n = count < left ? count : left;
  for (int32_t r = 0; r < n; ++r) {
    uint8_t* row = const_cast<uint8_t*>(RowAt(transfer->output, stride, layout, r, n));
    JSAMPROW sample = h->lab ? h->labRow : row;
    if (jpeg_read_scanlines(d, &sample, 1) != 1) ERREXIT(d, JERR_INPUT_EOF);
    if (h->lab) SamplesToLab(h->labRow, row, h->width);
  }
  transfer->bytesConsumed = static_cast<int32_t>(JpegSourceConsumed(h));
  transfer->damaged = h->damageWarnings > 0 ? 1 : 0;
  if (static_cast<int32_t>(d->output_scanline) < h->height) return 1;
  // Reads on to the end marker, which can consume more bytes and meet new damage; hence both
  // fields are set again below.
  jpeg_finish_decompress(d);
  transfer->bytesConsumed = static_cast<int32_t>(JpegSourceConsumed(h));
  transfer->damaged = h->damageWarnings > 0 ? 1 : 0;
  FreeHandle(h);
  return 0;
}

}  // namespace

int SetJpegDctMethod(int mode) {
  static const J_DCT_METHOD methods[] = {JDCT_IFAST, JDCT_ISLOW, JDCT_FLOAT};
  if (mode < 0 || mode > 2) return -1;
  dctMethod = methods[mode];
  return 0;
}

// An unknown mode returns 0 and leaves the current factors as they are.
int SetJpegSubsampling(int mode) {
  static const int factors[2][4] = {{2, 1, 1, 2}, {1, 1, 1, 1}};
  if (mode < 0 || mode > 1) return 0;
  std::memcpy(samplingFactors, factors[mode], sizeof samplingFactors);
  return 1;
}

void SetJpegApp13Buffer(uint8_t* buffer, int32_t* length, int32_t capacity) {
  app13.buffer = buffer;
  app13.length = length;
  // A null buffer or a capacity below 1 both become 0, which switches the capture off.
  app13.capacity = buffer && capacity > 0 ? capacity : 0;
}

void SetJpegApp13Payload(const uint8_t* data, int32_t length) {
  app13.payload = data;
  app13.payloadLength = data && length > 0 ? length : 0;
}

JpegCodecHandle* JpegOpen(JpegCodecParams* params) {
  if (!params) return nullptr;
  // Any direction other than kJpegDecompress opens a compressor.
  return params->direction == kJpegDecompress ? OpenDecompress(params) : OpenCompress(params);
}

int JpegProcessRows(JpegCodecHandle* handle, JpegRowsTransfer* transfer, int32_t count, int32_t layout) {
  if (!handle || !transfer || count < 0) return -1;
  return handle->direction == kJpegCompress ? EncodeRows(handle, transfer, count, layout)
                                            : DecodeRows(handle, transfer, count, layout);
}

int JpegProcessRows8(JpegCodecHandle* handle, JpegRowsTransfer* transfer) {
  return JpegProcessRows(handle, transfer, 8, kJpegRowsTight);
}

void JpegClose(JpegCodecHandle* handle) {
  if (handle) FreeHandle(handle);
}
