// Saving (ordinal 43) through the write callback, the save quality (40) and the
// installation of the stream callbacks (66).
#include "encode.h"
#include "library_state.h"

namespace {

// Null until LibSetCallbacks has run, which replaces all three at once, so passing null there
// removes a callback again.
LibReadCallback g_read = nullptr;
LibWriteCallback g_write = nullptr;
LibSeekCallback g_seek = nullptr;
int g_quality = 75;

using Encoder = bool (*)(const Dib&, GrowBuffer*);

Encoder EncoderFor(int format) {
  switch (format) {
    case kLibFormatTiff: return EncodeTiff;
    case kLibFormatBmp: return EncodeBmp;
    case kLibFormatPict: return EncodePict;
    default: return nullptr;
  }
}

// Hands the bytes to the write callback; false when it takes fewer than offered.
bool WriteAll(const GrowBuffer& bytes) {
  constexpr size_t kChunk = 1 << 20;
  for (size_t done = 0; done < bytes.length;) {
    // The last piece is whatever remains: 2,500,000 bytes go out as 1,048,576, 1,048,576 and
    // 402,848. An empty buffer makes no call and counts as success.
    const int32_t n = static_cast<int32_t>(bytes.length - done < kChunk ? bytes.length - done : kChunk);
    if (g_write(nullptr, bytes.data + done, n) != n) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

LibReadCallback CurrentReadCallback() { return g_read; }
LibWriteCallback CurrentWriteCallback() { return g_write; }
LibSeekCallback CurrentSeekCallback() { return g_seek; }
int CurrentSaveQuality() { return g_quality; }

int LibSetCallbacks(LibReadCallback read, LibWriteCallback write, LibSeekCallback seek) {
  g_read = read;
  g_write = write;
  g_seek = seek;
  return 1;
}

int LibSetSaveQuality(int quality) {
  // Out-of-range values are clamped rather than refused: 0 becomes 1 and 250 becomes 100.
  g_quality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
  return 1;
}

int LibSaveToCallbacks(int handle, int, int format) {
  Encoder encode = EncoderFor(format);
  Dib dib;
  // ViewDib comes last in the test, so an unknown format or a missing callback returns before a
  // view is open.
  if (!encode || !g_write || !ViewDib(BlockOfHandle(handle), &dib)) return 0;
  GrowBuffer bytes;
  InitGrowBuffer(&bytes);
  const bool encoded = encode(dib, &bytes);
  // The encoded bytes have their own buffer, so the view is closed before the write callback runs.
  CloseDib(&dib);
  const bool ok = encoded && WriteAll(bytes);
  FreeGrowBuffer(&bytes);
  return ok ? 1 : 0;
}
