// JPEG compression of rows pulled through a callback (ordinal 44), with libjpeg, into a
// buffer that grows as the data come: 1 channel (grey) or 3 (rows blue, green, red).
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "base/memory.h"
#include "dib.h"
#include "library_state.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

// `manager` must stay the first member: libjpeg hands back only `codec->dest`, and the callbacks
// cast that pointer to the whole struct.
struct Destination {
  jpeg_destination_mgr manager;
  GrowBuffer* out;
};

// `manager` comes first here too, since Fail casts `codec->err` back to this type to find the jump
// buffer.
struct Failure {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// Stands in for libjpeg's default error exit, which would end the process. It lands in the setjmp
// of Run, so it may be called only while Run is active.
void Fail(j_common_ptr codec) { longjmp(reinterpret_cast<Failure*>(codec->err)->jump, 1); }

// Hands libjpeg the free space between the buffer's length and its capacity. Growing may move the
// data, so both manager fields are set again each time.
void Refill(j_compress_ptr codec, Destination* d) {
  if (!ReserveGrowBuffer(d->out, d->out->length + kChunk)) Fail(reinterpret_cast<j_common_ptr>(codec));
  d->manager.next_output_byte = d->out->data + d->out->length;
  d->manager.free_in_buffer = d->out->capacity - d->out->length;
}

void InitDestination(j_compress_ptr codec) { Refill(codec, reinterpret_cast<Destination*>(codec->dest)); }

// libjpeg calls this only when the space it was given is full, so the whole capacity now counts as
// data.
boolean EmptyBuffer(j_compress_ptr codec) {
  auto* d = reinterpret_cast<Destination*>(codec->dest);
  d->out->length = d->out->capacity;
  Refill(codec, d);
  return TRUE;
}

// Trims the length to what was really written: a capacity of 65,536 with 536 bytes free gives
// 65,000.
void TermDestination(j_compress_ptr codec) {
  auto* d = reinterpret_cast<Destination*>(codec->dest);
  d->out->length = d->out->capacity - d->manager.free_in_buffer;
}

// Every libjpeg error raised in here comes back through the setjmp and answers false. What must be
// released belongs to the caller, so the jump skips no cleanup.
bool Run(jpeg_compress_struct* codec, Failure* failure, Destination* destination, const DibHeader& header,
         LibRowCallback rows, void* context, uint8_t* row) {
  if (setjmp(failure->jump)) return false;
  jpeg_create_compress(codec);
  codec->dest = &destination->manager;
  codec->image_width = static_cast<JDIMENSION>(header.width);
  codec->image_height = static_cast<JDIMENSION>(header.height);
  const bool grey = header.bitCount == 8;
  codec->input_components = grey ? 1 : 3;
  codec->in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_set_defaults(codec);
  jpeg_set_quality(codec, CurrentSaveQuality(), TRUE);
  // The JPEG density fields are 16 bits wide, hence the upper bound. Unit 1 means dots per inch,
  // and the horizontal value serves both directions.
  if (header.xPelsPerMeter > 0 && header.xPelsPerMeter < 65536) {
    codec->density_unit = 1;
    codec->X_density = codec->Y_density = static_cast<UINT16>(header.xPelsPerMeter);
  }
  jpeg_start_compress(codec, TRUE);
  const int32_t bytes = header.width * codec->input_components;
  while (codec->next_scanline < codec->image_height) {
    // A negative answer from the row source abandons the compression; the caller then drops the
    // partial output.
    if (rows(context, row, 0, bytes) < 0) return false;
    JSAMPROW line = row;
    jpeg_write_scanlines(codec, &line, 1);
  }
  jpeg_finish_compress(codec);
  return true;
}

}  // namespace

int64_t LibCompressJpegRows(GrowBuffer* output, const DibHeader* header, int format, LibRowCallback rows,
                            void* context) {
  if (!output || !header || !rows || format != kLibFormatJpeg) return 0;
  if (header->bitCount != 8 && header->bitCount != 24) return 0;
  // 65,500 is libjpeg's own limit for either side.
  if (header->width < 1 || header->height < 1 || header->width > 65500 || header->height > 65500) return 0;
  const size_t start = output->length;
  jpeg_compress_struct codec;
  Failure failure;
  // With the struct zeroed, jpeg_destroy_compress finds no memory manager to release if creation
  // fails early. The error manager has to be set before creation, which can already report errors.
  std::memset(&codec, 0, sizeof codec);
  codec.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = Fail;
  Destination destination{};
  destination.out = output;
  destination.manager.init_destination = InitDestination;
  destination.manager.empty_output_buffer = EmptyBuffer;
  destination.manager.term_destination = TermDestination;
  // Three bytes per pixel is enough for both layouts; grey rows use the first third.
  auto* row = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(header->width) * 3));
  const bool ok = Run(&codec, &failure, &destination, *header, rows, context, row);
  jpeg_destroy_compress(&codec);
  MemFree(row);
  // Cuts off the partial JPEG but keeps whatever the buffer held before the call.
  if (!ok) {
    output->length = start;
    return 0;
  }
  return static_cast<int64_t>(output->length - start);
}
