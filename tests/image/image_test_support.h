// Helpers of the image tests: images built from patterns, pixels read top-down, byte
// writers for file fixtures, and test doubles for the services other parts install.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/image_record.h"

using Bytes = std::vector<uint8_t>;

// A locked image of the size whose pixel (x, y) from the top left is pattern(x, y, c)
// for each of its channels (CMYK: C, M, Y, K).
ImageRecord MakeImage(int32_t width, int32_t height, int32_t channels,
                      const std::function<uint8_t(int32_t, int32_t, int32_t)>& pattern);
ImageRecord MakeUniform(int32_t width, int32_t height, int32_t channels, uint8_t value);
// Sample c of pixel (x, y) from the top left as the record stores it (3-channel planes
// blue, green, red: c = 0 is byte 0). CMYK: c = 3 is the K plane.
uint8_t Sample(const ImageRecord& image, int32_t x, int32_t y, int32_t c);
// Red, green, blue of a 1- or 3-channel pixel.
void Rgb(const ImageRecord& image, int32_t x, int32_t y, uint8_t rgb[3]);
// Frees the planes and data blocks.
void Release(ImageRecord* image);

// Little- and big-endian field writers for fixtures built from documented offsets.
void PutLe16(Bytes& b, size_t at, uint32_t v);
void PutLe32(Bytes& b, size_t at, uint32_t v);
void PutBe16(Bytes& b, size_t at, uint32_t v);
void PutBe32(Bytes& b, size_t at, uint32_t v);
uint32_t Le16At(const Bytes& b, size_t at);
uint32_t Le32At(const Bytes& b, size_t at);
uint32_t Be16At(const Bytes& b, size_t at);
uint32_t Be32At(const Bytes& b, size_t at);
void Append(Bytes& b, std::initializer_list<uint8_t> values);
void AppendBe16(Bytes& b, uint32_t v);
void AppendBe32(Bytes& b, uint32_t v);

// An input file for LoadImage, written to the current folder and removed afterwards.
class InputFile {
 public:
  InputFile(const std::string& name, const Bytes& bytes);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// Collects what image output writes to a file record; `failAfter` bytes make the
// writer come up short.
class CapturedFile {
 public:
  CapturedFile();
  ~CapturedFile();
  CapturedFile(const CapturedFile&) = delete;
  CapturedFile& operator=(const CapturedFile&) = delete;
  struct FileRecord* record();
  const Bytes& bytes() const;
  void FailAfter(size_t bytes);
};

// Takes back everything InstallImageFormatServices installed, so that later tests
// load with the bare image model.
void RemoveImageFormatServices();

// The web-palette nearest-colour mapping as a stand-in for the indexed-colour services
// (both the dither and the nearest-colour entry map to the nearest cube colour).
void InstallNearestCubeStandIn();
void RemoveIndexedColourServices();

// The folder of the ImageMagick fixtures (PLATEWELL_IMAGE_FIXTURES), or "" when unset.
std::string FixtureFolder();
// The folder where written files are kept for the independent check, or "".
std::string OutputFolder();
std::string JoinPath(const std::string& folder, const std::string& name);
Bytes ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const Bytes& bytes);

// A file of the image in a library format (1 BMP, 0 TIFF, 15 PICT), by our writers.
Bytes SaveAs(const ImageRecord& image, int format);
// A baseline JPEG of a w x h noise pattern (1 or 3 channels) at 300 dpi.
Bytes MakeJpeg(int32_t width, int32_t height, int32_t channels);
