// The GIF writer over a file record, through the byte-buffered writer. Portable code,
// but the file record layer and the buffered writer exist only in the product build.
#include "base/buffered_writer.h"
#include "byte_sink.h"
#include "gif_writer.h"

namespace {

// Passes each byte of a write on to the buffered writer, so that the encoder, which knows only
// ByteSink, can fill a file record. The sink borrows the writer, which must outlive it.
class BufferedWriterSink : public ByteSink {
 public:
  explicit BufferedWriterSink(BufferedWriter* writer) : writer_(writer) {}
  int Write(const void* data, int32_t n) override {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < n; ++i) {
      if (!PutBufferedByte(bytes[i], writer_)) return 0;
    }
    return 1;
  }
  int32_t ReadHead(void*, int32_t) override { return 0; }

 private:
  BufferedWriter* writer_;
};

int EncodeInterlacedGif(FileRecord* file, const uint8_t* bits, int32_t width, int32_t height, const uint8_t* red,
                        const uint8_t* green, const uint8_t* blue) {
  return EncodeGif(file, bits, width, height, red, green, blue, 1, -1);
}

}  // namespace

int EncodeGif(FileRecord* file, const uint8_t* bits, int32_t width, int32_t height, const uint8_t* red,
              const uint8_t* green, const uint8_t* blue, int interlace, int transparentIndex) {
  // EncodeGifToSink makes the same checks, but by then the writer would be open; testing here
  // returns before the file record is touched.
  if (!file || !bits || !red || !green || !blue) return 0;
  if (width < 1 || width > kGifMaxSide || height < 1 || height > kGifMaxSide) return 0;
  BufferedWriter writer{};
  OpenBufferedWriter(&writer, file);
  BufferedWriterSink sink(&writer);
  const int encoded = EncodeGifToSink(&sink, bits, width, height, red, green, blue, interlace, transparentIndex);
  // The writer is closed even after a failed encode, and a failure of either gives 0: bytes still
  // buffered may fail to go out as late as the close.
  const int closed = CloseBufferedWriter(&writer);
  return encoded && closed;
}

GifFileEncoder GetGifFileEncoder() { return EncodeInterlacedGif; }
