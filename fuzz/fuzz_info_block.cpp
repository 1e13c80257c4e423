// Info-block trailer walks, the foreign trailer and the crop record over any bytes,
// and over chains of blocks whose lengths and tags come from the bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/memory.h"
#include "fuzz_shapes.h"
#include "image/info_block.h"

namespace {

void Exercise(const std::vector<uint8_t>& bytes, int32_t base) {
  const int32_t length = static_cast<int32_t>(bytes.size());
  const uint8_t* data = bytes.data();
  for (int tag = 0; tag <= 7; ++tag) {
    const uint8_t* payload = nullptr;
    int32_t payloadLength = 0;
    if (FindInfoBlockAt(data, length, tag, &payload, &payloadLength, base) == 1 &&
        (payload < data || payloadLength < 0 || payload + payloadLength > data + length))
      std::abort();
  }
  const int32_t front = GetDataLengthWithoutTrailer(data, length);
  if (front < 0 || front > length) std::abort();
  TrailerCropRecord crop;
  uint8_t *iptc = nullptr, *thumb = nullptr, *preview = nullptr;
  int32_t a = 0, b = 0, c = 0;
  ReadCropInfoBlock(data, length, &crop, &iptc, &a, &thumb, &b, &preview, &c);
  MemFree(iptc);
  MemFree(thumb);
  MemFree(preview);
  uint8_t monitor[20];
  FindMonitorInfoBlock(data, length, monitor);
}

// Payload parts followed by tails with tags and lengths taken from the bytes.
std::vector<uint8_t> ShapeTrailer(const uint8_t* d, size_t n) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i + 3 <= n) {
    const uint8_t tag = d[i] % 8, take = d[i + 1] % 64, lie = d[i + 2];
    i += 3;
    const size_t have = take < n - i ? take : n - i;
    out.insert(out.end(), d + i, d + i + have);
    i += have;
    fuzz_shapes::Put16(out, tag);
    const uint32_t length = lie < 200 ? static_cast<uint32_t>(have + 10) : lie < 230 ? lie % 12 : 0x80000000u | lie;
    fuzz_shapes::Put32(out, length);
    out.insert(out.end(), {0xA1, 0xB2, 0xC3, 0xD4});
    if (lie == 255) out.insert(out.end(), {'A', 'X', 'S', '!', 0, 0, 0, static_cast<uint8_t>(d[i - 1] % 40)});
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exercise(std::vector<uint8_t>(data, data + size), 0);
  Exercise(ShapeTrailer(data, size), size ? data[0] % 3 * 64 : 0);
  return 0;
}
