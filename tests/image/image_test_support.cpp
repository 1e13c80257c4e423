/*
 * Builds patterned images, reads their samples back, packs fixture bytes in either byte order, and
 * doubles the services that image output depends on. Pixel access goes through PlaneRow, so
 * coordinates mean the same thing when writing a pattern and when reading a sample. Captured
 * output sits in namespace-level state that CapturedFile only resets and exposes, so keep one
 * CapturedFile alive at a time. Service setters also act globally, so a test that installs a
 * double has to remove it before the next test runs.
 */
#include "image_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/file_record.h"
#include "base/input_detect.h"
#include "base/memory.h"
#include "image/caption_band_drawing.h"
#include "image/encoder_services.h"
#include "image/image_operations.h"
#include "image/library_access.h"
#include "image/metadata_files.h"
#include "image/metadata_services.h"
#include "image/metadata_text_services.h"
#include "image/reader_registry.h"
#include "platform/image_library/image_library.h"

ImageRecord MakeImage(int32_t width, int32_t height, int32_t channels,
                      const std::function<uint8_t(int32_t, int32_t, int32_t)>& pattern) {
  ImageRecord image{};
  // On failure the record goes back as CreateImage left it, with no pattern applied, so callers
  // see the failure only in the record itself.
  if (!CreateImage(&image, width, height, channels)) return image;
  // Four-channel images keep C, M and Y interleaved in imageBits and K in a plane of its own, so
  // the interleaved pixel size is 3 for them and the channel count otherwise.
  const int32_t main = channels == 4 ? 3 : channels;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = PlaneRow(image.imageBits, width, height, main, y);
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t c = 0; c < main; ++c) row[x * main + c] = pattern(x, y, c);
    }
    if (channels == 4) {
      // The K row is found with one byte per pixel, not with main. A pattern that keeps state sees
      // a whole row of C, M, Y before the K samples of that row.
      uint8_t* k = PlaneRow(image.kBits, width, height, 1, y);
      for (int32_t x = 0; x < width; ++x) k[x] = pattern(x, y, 3);
    }
  }
  return image;
}

ImageRecord MakeUniform(int32_t width, int32_t height, int32_t channels, uint8_t value) {
  return MakeImage(width, height, channels, [value](int32_t, int32_t, int32_t) { return value; });
}

uint8_t Sample(const ImageRecord& image, int32_t x, int32_t y, int32_t c) {
  if (image.channels == 4 && c == 3) return PlaneRow(image.kBits, image.width, image.height, 1, y)[x];
  const int32_t main = image.channels == 4 ? 3 : image.channels;
  return PlaneRow(image.imageBits, image.width, image.height, main, y)[x * main + c];
}

void Rgb(const ImageRecord& image, int32_t x, int32_t y, uint8_t rgb[3]) {
  if (image.channels == 1) {
    rgb[0] = rgb[1] = rgb[2] = Sample(image, x, y, 0);
    return;
  }
  rgb[0] = Sample(image, x, y, 2), rgb[1] = Sample(image, x, y, 1), rgb[2] = Sample(image, x, y, 0);
}

void Release(ImageRecord* image) {
  FreeImage(image);
  FreeImageDataBlocks(image);
}

// Writes in place and does not grow b, so b must already hold at + 2 bytes. Bits above the low 16
// are dropped: 0x1234 is stored as 34 12.
void PutLe16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(Bytes& b, size_t at, uint32_t v) {
  PutLe16(b, at, v & 0xFFFF), PutLe16(b, at + 2, v >> 16);
}
void PutBe16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8), b[at + 1] = static_cast<uint8_t>(v);
}
void PutBe32(Bytes& b, size_t at, uint32_t v) {
  PutBe16(b, at, v >> 16), PutBe16(b, at + 2, v & 0xFFFF);
}
uint32_t Le16At(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
// Le16At returns an unsigned 32-bit value, so shifting the upper half by 16 is well defined even
// when its top bit is set.
uint32_t Le32At(const Bytes& b, size_t at) { return Le16At(b, at) | (Le16At(b, at + 2) << 16); }
uint32_t Be16At(const Bytes& b, size_t at) { return (b[at] << 8) | b[at + 1]; }
uint32_t Be32At(const Bytes& b, size_t at) { return (Be16At(b, at) << 16) | Be16At(b, at + 2); }
void Append(Bytes& b, std::initializer_list<uint8_t> values) { b.insert(b.end(), values); }
void AppendBe16(Bytes& b, uint32_t v) { Append(b, {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}); }
void AppendBe32(Bytes& b, uint32_t v) { AppendBe16(b, v >> 16), AppendBe16(b, v & 0xFFFF); }

namespace {

Bytes g_captured;
// Limit on the total captured over all writes, not on a single write; SIZE_MAX means no limit.
size_t g_failAfter = SIZE_MAX;
FileRecord g_record;

int32_t CaptureWrite(FileRecord*, const void* data, int32_t n) {
  size_t take = static_cast<size_t>(n);
  // With a limit of 10 and 8 bytes captured, a write of 5 takes 2 and returns 2. If the limit is
  // already passed, take becomes 0 instead of an unsigned difference that wraps.
  if (g_captured.size() + take > g_failAfter) take = g_failAfter > g_captured.size() ? g_failAfter - g_captured.size() : 0;
  const auto* p = static_cast<const uint8_t*>(data);
  g_captured.insert(g_captured.end(), p, p + take);
  return static_cast<int32_t>(take);
}

// Levels run from bright to dark, so index 0 is 255 and index 5 is 0.
const uint8_t kCube[6] = {255, 204, 153, 102, 51, 0};

int NearestLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    // Levels lie 51 apart, so no integer is midway between two. 178 is 26 from 204 and 25 from
    // 153, which selects index 2.
    if (std::abs(kCube[i] - v) < std::abs(kCube[best] - v)) best = i;
  }
  return best;
}

// Cube entry r * 36 + g * 6 + b, black (215) mapped to palette entry 255.
int NearestCube(const uint8_t* bgr, int64_t sourceStride, uint8_t* out, int64_t outStride, int32_t width,
                int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = bgr + y * sourceStride;
    uint8_t* o = out + y * outStride;
    for (int32_t x = 0; x < width; ++x, s += 3) {
      // Source bytes are blue, green, red. Pure red (0, 0, 255) gives levels 0, 5, 5 for red,
      // green, blue and so entry 0 * 36 + 5 * 6 + 5 = 35; white gives entry 0.
      const int index = NearestLevel(s[2]) * 36 + NearestLevel(s[1]) * 6 + NearestLevel(s[0]);
      o[x] = static_cast<uint8_t>(index == 215 ? 255 : index);
    }
  }
  return 1;
}

}  // namespace

InputFile::InputFile(const std::string& name, const Bytes& bytes) : path_("image_tests_" + name) {
  WriteFileBytes(path_, bytes);
}

// Runs as well when a failed ASSERT returns early from the test, so the file does not linger for
// later tests.
InputFile::~InputFile() { std::remove(path_.c_str()); }

// Each capture starts empty and without a limit, so FailAfter has to be called after construction.
CapturedFile::CapturedFile() {
  g_captured.clear();
  g_failAfter = SIZE_MAX;
  SetFileRecordWriter(CaptureWrite);
}

CapturedFile::~CapturedFile() { SetFileRecordWriter(nullptr); }

FileRecord* CapturedFile::record() { return &g_record; }
const Bytes& CapturedFile::bytes() const { return g_captured; }
void CapturedFile::FailAfter(size_t bytes) { g_failAfter = bytes; }

void InstallNearestCubeStandIn() {
  // Static because only the address is passed on; the table has to exist after this function
  // returns.
  static const IndexedColourServices services{NearestCube, NearestCube};
  SetIndexedColourServices(&services);
}

void RemoveIndexedColourServices() { SetIndexedColourServices(nullptr); }

void RemoveImageFormatServices() {
  SetMetadataServices(nullptr);
  SetTrailerServices(nullptr);
  SetEncoderServices(nullptr);
  SetMetadataTextServices(nullptr);
  SetMetadataFileReader(nullptr);
  SetIndexedColourServices(nullptr);
  SetCaptionBandDrawing(nullptr);
  for (int s = 0; s < kSpecialReaderSlots; ++s) SetSpecialReader(static_cast<SpecialReaderSlot>(s), nullptr);
  SetPhotoCdLevelChooser(nullptr);
  LibSetPhotoCdDecoder(nullptr);
}

std::string FixtureFolder() {
  const char* folder = std::getenv("PLATEWELL_IMAGE_FIXTURES");
  return folder ? folder : "";
}

std::string OutputFolder() {
  const char* folder = std::getenv("PLATEWELL_IMAGE_OUT");
  return folder ? folder : "";
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // Follows the style of the folder: any backslash in it selects a backslash. The folder must not
  // be empty, since that would give "/name".
  const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
  return folder + separator + name;
}

// A file that cannot be opened reads as an empty result, the same as an empty file.
Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Bytes SaveAs(const ImageRecord& image, int format) {
  // Room for twice the rows at three bytes a pixel plus 20000 bytes. A 10 x 10 image has 32-byte
  // rows, which gives 20640.
  Bytes buffer(static_cast<size_t>(PlaneRowBytes(image.width, 3)) * image.height * 2 + 20000);
  const int64_t n = SaveLibraryImageToMemory(&image, buffer.data(), static_cast<int64_t>(buffer.size()), format);
  // A result of zero or less becomes an empty buffer, so callers can test for failure with
  // empty().
  buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return buffer;
}

Bytes MakeJpeg(int32_t width, int32_t height, int32_t channels) {
  struct Rows {
    int32_t width, channels, next;
  } rows{width, channels, 0};
  DibHeader header{40, width, height, 1, static_cast<uint16_t>(8 * channels), 0, 0, 300, 300, 0, 0};
  GrowBuffer out;
  InitGrowBuffer(&out);
  LibSetSaveQuality(90);
  // The state travels through context, and next advances once per call, so the pattern depends on
  // rows being requested in order. Byte 3 of row 2 is 15 + 22 + 6 = 43.
  LibCompressJpegRows(&out, &header, 13, [](void* context, uint8_t* row, int32_t, int32_t bytes) {
    auto* r = static_cast<Rows*>(context);
    for (int32_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>((i * 5 + r->next * 11 + (i * r->next) % 7) % 256);
    ++r->next;
    return bytes;
  }, &rows);
  // The bytes are copied out before FreeGrowBuffer releases the storage they come from.
  Bytes jpeg(out.data, out.data + out.length);
  FreeGrowBuffer(&out);
  return jpeg;
}
