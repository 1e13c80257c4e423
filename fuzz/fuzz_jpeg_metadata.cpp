// APP13 reading from JPEG bytes, the resource-block walks behind it, and the APP13
// rewrite of "JPEG Copy" over the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "fuzz_shapes.h"
#include "image/jpeg_metadata.h"
#include "image/metadata_carrier.h"
#include "image/photoshop_resources.h"

namespace {

// Reads the metadata into one carrier, edits it there, then writes it back in front of the same
// JPEG bytes in two ways.
void Exercise(const std::vector<uint8_t>& bytes) {
  const int32_t length = static_cast<int32_t>(bytes.size());
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  ReadMetadataFromJpeg(&carrier, bytes.data(), length, nullptr);
  double dpi = 0;
  GetPhotoshopResourcesResolution(&carrier, &dpi);
  SetPhotoshopResourcesResolution(&carrier, 300.5);
  uint8_t* path = nullptr;
  int32_t flatness = 0;
  const int32_t pathLength = GetClippingPathData(&carrier, &path, &flatness);
  // Storing the path just read must give back the same length.
  if (pathLength > 0 && SetClippingPathData(&carrier, path) != pathLength) std::abort();
  MemFree(path);
  ExtractIptcFromPhotoshopResources(&carrier);

  // "JPEG Copy": the carrier's IPTC into the stream, with the room the segments need.
  MetadataCarrier iptcOnly;
  InitMetadataCarrier(&iptcOnly, 0, nullptr);
  // Only the IPTC block moves to the second carrier, so the room measured next is for that alone.
  if (carrier.iptcLength) SetIptcBlock(&iptcOnly, carrier.iptcData, carrier.iptcLength);
  const int32_t room = MeasurePhotoshopApp13(&iptcOnly);
  // The free room lies in front of the stream: with a room of 100 and 1000 JPEG bytes, the buffer
  // has 1100 and the stream starts at 100.
  std::vector<uint8_t> buffer(static_cast<size_t>(room) + bytes.size());
  if (!bytes.empty()) std::memcpy(buffer.data() + room, bytes.data(), bytes.size());
  const int32_t added = PutMetadataIntoJpeg(&iptcOnly, buffer.data(), room, length);
  // The change in length may be negative, but it can neither exceed the room nor take away more
  // than the stream holds.
  if (added > room || length + added < 0) std::abort();
  std::vector<uint8_t> second(buffer.size());
  if (!buffer.empty()) std::memcpy(second.data(), buffer.data(), buffer.size());
  // This carrier may hold more than the one the room was measured for, and the result must still
  // stay within that room.
  if (BuildPhotoshopApp13(&carrier, second.data(), room, length) > room) std::abort();
  MakeDefaultPhotoshopResources(&iptcOnly);
  FreeMetadataCarrier(&iptcOnly);
  FreeMetadataCarrier(&carrier);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exercise(std::vector<uint8_t>(data, data + size));
  const size_t half = size / 2;
  // The thirteen characters and their closing zero go before the shaped resource block.
  fuzz_shapes::Bytes front = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0};
  // The second half of the input shapes the resources and the first half the segments around them,
  // so the two vary independently.
  const fuzz_shapes::Bytes block = fuzz_shapes::ShapeResources(data + half, size - half);
  front.insert(front.end(), block.begin(), block.end());
  fuzz_shapes::Bytes jpeg = fuzz_shapes::ShapeJpegSegments(data, half, front);
  // Short streams are filled up to 1000 bytes with 0x55; longer ones keep their size.
  if (jpeg.size() < 1000) jpeg.resize(1000, 0x55);
  Exercise(jpeg);
  return 0;
}
