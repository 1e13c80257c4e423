// The EPS "%BeginPhotoshop" comment reader over any text, then a write and re-read of
// what it decoded.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "image/eps_photoshop_comment.h"
#include "image/metadata_carrier.h"

// Decodes the input as a comment, formats the resulting resource data as a new comment and decodes
// that into a second carrier. Both carriers must then hold the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  ReadEpsPhotoshopComment(&carrier, text.data(), static_cast<int32_t>(text.size()));
  // Each decoded byte must use up at least two characters, so 7 characters can yield at most 3
  // bytes.
  if (carrier.resourceLength > static_cast<int32_t>(size / 2)) std::abort();
  char* comment = nullptr;
  const int32_t length = FormatEpsPhotoshopComment(&carrier, &comment);
  if (length > 0) {
    MetadataCarrier back;
    InitMetadataCarrier(&back, 0, nullptr);
    // Reading starts at the second character of the formatted text. Lengths are compared first, so
    // memcmp stays within both blocks.
    if (!ReadEpsPhotoshopComment(&back, comment + 1, length - 1) || back.resourceLength != carrier.resourceLength ||
        std::memcmp(back.resourceData, carrier.resourceData, static_cast<size_t>(back.resourceLength)) != 0)
      std::abort();
    FreeMetadataCarrier(&back);
  }
  MemFree(comment);
  FreeMetadataCarrier(&carrier);
  return 0;
}
