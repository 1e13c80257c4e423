// The Photoshop resource pickup over the fuzz bytes as they are, and over Photoshop
// file heads shaped from them: a section length that may lie, resources with shaped
// IPTC, the signature near the search limit. A block is taken only whole.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_shapes.h"
#include "image/metadata_carrier.h"
#include "image/photoshop_file_resources.h"

namespace {

void Pick(const std::vector<uint8_t>& bytes) {
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  const int found = FindPhotoshopResourcesInData(&carrier, bytes.data(), static_cast<int64_t>(bytes.size()));
  if (found != (GetPhotoshopResourcesLength(&carrier) > 0 ? 1 : 0)) std::abort();
  FreeMetadataCarrier(&carrier);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Pick(std::vector<uint8_t>(data, data + size));
  if (size < 4) return 0;
  using fuzz_shapes::Bytes;
  Bytes head = {'8', 'B', 'P', 'S', 0, 1};
  head.resize(data[0] & 1 ? 131072 - 40 + data[1] % 16 : 26, 0);
  fuzz_shapes::Put32(head, 0);
  const Bytes resources = fuzz_shapes::ShapeResources(data + 4, size - 4);
  const uint32_t lie = data[2] & 0x80 ? static_cast<uint32_t>(data[3]) << (data[2] & 31) : 0;
  fuzz_shapes::Put32(head, static_cast<uint32_t>(resources.size()) + lie);
  head.insert(head.end(), resources.begin(), resources.end());
  Pick(head);
  return 0;
}
