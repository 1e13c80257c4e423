// The own TIFF reader and the metadata tags over any bytes and over mutations of TIFF
// files made by the writer (CMYK with IPTC, resources and a profile; grey; Intel order).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/byte_sink.h"
#include "image/image_target.h"
#include "image/metadata_carrier.h"
#include "image/tiff_reader.h"
#include "image/tiff_writer.h"

namespace {

// Checks every import against the data and touches the bytes it was given.
class CheckedImage : public ImageTarget {
 public:
  MetadataCarrier carrier;
  // Set up here and released in the destructor, so every CheckedImage carries its own metadata
  // through all the calls made on it.
  CheckedImage() { InitMetadataCarrier(&carrier, 0, nullptr); }
  ~CheckedImage() override { FreeMetadataCarrier(&carrier); }
  MetadataCarrier* MainMetadata() override { return &carrier; }
  bool GetCropRect(ImageCropRect*) override { return false; }
  void RescaleCropRect(int32_t, int32_t) override {}
  // No planes exist in this target, which is why both row getters return null; pixel data is
  // checked only through the import calls.
  bool CreatePlanes(int32_t, int32_t, int32_t, bool) override { return false; }
  uint8_t* MainRow(int32_t) override { return nullptr; }
  uint8_t* KRow(int32_t) override { return nullptr; }
  void FinishPlanes() override {}
  void SetLabFlag(int32_t) override {}
  void SetResolution(double) override {}
  void SetIccProfile(const uint8_t* data, int32_t length) override { Touch(data, length); }
  bool ImportChunkyRows(const uint8_t* data, int64_t dataLength, int64_t offset, int32_t pixels, int32_t rows,
                        int32_t components) override {
    // Widening before the first multiplication matters: 100000 pixels by 50000 rows is 5000000000,
    // which would wrap in 32 bits and could pass the range check as a small size.
    return Check(data, dataLength, offset, static_cast<int64_t>(pixels) * rows * components);
  }
  bool ImportPairRows(const uint8_t* data, int64_t dataLength, int64_t offset, int32_t pixels, int32_t rows) override {
    return Check(data, dataLength, offset, static_cast<int64_t>(pixels) * rows * 2);
  }

 private:
  unsigned sum = 0;
  void Touch(const uint8_t* data, int64_t n) {
    // Reading every 61st byte keeps large blocks cheap; the last byte is read separately because
    // the stride can skip it, and that is where an overlong length shows.
    for (int64_t i = 0; i < n; i += 61) sum += data[i];
    if (n > 0) sum += data[n - 1];
  }
  bool Check(const uint8_t* data, int64_t dataLength, int64_t offset, int64_t bytes) {
    // An empty import aborts as well, so a caller has to drop zero-sized rows before it gets here.
    if (offset < 0 || bytes <= 0 || offset + bytes > dataLength) std::abort();
    Touch(data + offset, bytes);
    return true;
  }
};

std::vector<uint8_t> Write(int32_t channels, uint32_t options) {
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  const uint8_t iptc[] = {0x1C, 2, 0, 0, 2, 0, 2, 0x1C, 2, 120, 0, 3, 'c', 'a', 'p'};
  SetIptcBlock(&carrier, iptc, sizeof iptc);
  const uint8_t resources[] = {'8', 'B', 'I', 'M', 3, 0xED, 0, 0, 0, 0, 0, 4, 0, 72, 0, 0};
  SetPhotoshopResources(&carrier, resources, sizeof resources);
  MemoryByteSink sink;
  TiffWriterState w{};
  w.output = &sink;
  w.width = 5;
  w.height = 3;
  w.channels = channels;
  w.resolution = 300;
  w.carrier = &carrier;
  w.options = options;
  const uint8_t icc[6] = {'p', 'r', 'o', 'f', 'i', 'l'};
  w.iccData = icc;
  w.iccLength = sizeof icc;
  // 60 bytes, enough for four channels; the one and three channel seeds use the same buffer.
  std::vector<uint8_t> rows(5 * 3 * 4, 0x40);
  WriteTiffFileHeader(&w);
  WriteTiffRows(&w, rows.data(), 3);
  // The writer state points at the carrier, so it may be freed only after the header and rows are
  // written.
  FreeMetadataCarrier(&carrier);
  return std::vector<uint8_t>(sink.data(), sink.data() + sink.size());
}

const std::vector<std::vector<uint8_t>>& Seeds() {
  // Built on the first call and kept, so the writer does not run for each input.
  static const std::vector<std::vector<uint8_t>> seeds = {Write(4, 0), Write(1, 0), Write(4, kTiffIntelOrder),
                                                          Write(3, kTiffNoIptcTags)};
  return seeds;
}

void Read(const std::vector<uint8_t>& bytes) {
  const int32_t length = static_cast<int32_t>(bytes.size());
  CheckedImage image;
  ReadTiffImage(&image, bytes.data(), length);
  // The tags are read into the same image after the full read, so they meet a carrier that may
  // already be filled.
  for (int tag : {256, 257, 259, 262, 284, 338, 282, 33723, 33579, 34377, 34675}) ReadTiffTag(&image, bytes.data(), length, tag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Read(std::vector<uint8_t>(data, data + size));
  if (size < 2) return 0;
  // A copy, so mutations never build up in the shared seeds. A two-byte input reads the seed
  // unmodified, as the loop needs a pair after the selector.
  std::vector<uint8_t> mutated = Seeds()[data[0] % Seeds().size()];
  for (size_t i = 1; i + 1 < size; i += 2) {
    // Mostly the directory and the header fields; now and then anywhere.
    const size_t span = data[i] & 1 ? mutated.size() : 400;
    // The index term spreads equal bytes: value 2 lands at 145 for i = 1 and at 207 for i = 3.
    const size_t at = (static_cast<size_t>(data[i]) * 257 + i * 31) % span;
    mutated[at] = data[i + 1];
  }
  Read(mutated);
  return 0;
}
