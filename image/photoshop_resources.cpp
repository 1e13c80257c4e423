/*
 * Connects a metadata carrier with its resource block: builds a default block around the carrier's
 * IPTC, pulls IPTC back out, and reads or edits the resolution and the clipping path in place.
 * Lookups go through the shared resource walk, so a missing or clipped resource ends in a 0 or no
 * change. Edits in place never alter the block's length, while new blocks are handed to the
 * carrier or the caller.
 */
#include "photoshop_resources.h"

#include <cstring>

#include "base/memory.h"
#include "byte_order.h"
#include "counted_buffer.h"
#include "iptc_dataset.h"
#include "metadata_carrier.h"
#include "photoshop_resource_block.h"

namespace {

// The first four bytes are 72 (0x48) with a zero fraction, in the form SetResolutionInResources
// overwrites.
const uint8_t kResolution72[16] = {0x00, 0x48, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02,
                                   0x00, 0x48, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02};
const uint8_t kPrintFlags[10] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02};
const uint8_t kHalftones[72] = {
    0x00, 0x2F, 0x66, 0x66, 0x00, 0x01, 0x00, 0x6C, 0x66, 0x66, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x2F, 0x66, 0x66, 0x00, 0x01, 0x00, 0xA1, 0x99, 0x9A, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x32, 0x00, 0x00, 0x00, 0x01, 0x00, 0x5A, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x35, 0x00, 0x00, 0x00, 0x01, 0x00, 0x2D, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const uint8_t kGuides[2] = {0x00, 0x02};
const char kApp13Signature[] = "Photoshop 3.0";  // written with its 0 byte: 14 bytes

// 0x03F8: four 28-byte groups of 00 00, twenty-two FF, 03 E8, 00 00.
void AppendTransferGroups(uint8_t out[112]) {
  for (int g = 0; g < 4; ++g) {
    uint8_t* p = out + 28 * g;
    p[0] = p[1] = 0;
    std::memset(p + 2, 0xFF, 22);
    p[24] = 0x03;
    p[25] = 0xE8;
    p[26] = p[27] = 0;
  }
}

// The end of the last dataset lying whole within the first `limit` bytes.
int32_t WholeDatasetsWithin(const uint8_t* block, int32_t length, int32_t limit) {
  if (length <= limit) return length;
  IptcDatasetView view;
  int32_t at = 0, next = 0, end = 0;
  while (ReadIptcDataset(block, length, at, &view, &next) == kIptcStepOk && next <= limit) {
    end = next;
    at = next;
  }
  return end;
}

// The name resource holds a length byte, the name and an optional 2-byte flatness. The path is
// then the first resource in the path id range whose own name has the same bytes, case included.
bool FindClippingPath(const MetadataCarrier* carrier, PhotoshopResourceView* path, int32_t* flatness) {
  const uint8_t* block = carrier->resourceData;
  const int32_t length = carrier->resourceLength;
  PhotoshopResourceView name;
  if (!block || !FindPhotoshopResource(block, length, kClippingPathNameResourceId, &name) || name.dataLength < 1)
    return false;
  const uint8_t* pathName = block + name.dataOffset;
  const int32_t nameLength = pathName[0];
  if (nameLength + 1 > name.dataLength) return false;
  // For a 6-byte name the flatness sits at bytes 7 and 8, so 9 data bytes are needed; otherwise it
  // is 0. It is written even if no matching path turns up afterwards.
  if (flatness)
    *flatness = name.dataLength >= nameLength + 3 ? static_cast<int32_t>(ReadBigEndian16(pathName + 1 + nameLength)) : 0;
  int32_t at = 0;
  while (ReadPhotoshopResource(block, length, at, path)) {
    if (path->id >= kFirstPathResourceId && path->id <= kLastPathResourceId && path->nameLength == nameLength &&
        std::memcmp(block + path->nameOffset + 1, pathName + 1, static_cast<size_t>(nameLength)) == 0)
      return true;
    at += path->totalLength;
  }
  return false;
}

}  // namespace

void AppendDefaultResourceTail(CountedBuffer* out) {
  uint8_t zeros[8] = {};
  uint8_t transfer[112];
  AppendTransferGroups(transfer);
  AppendPhotoshopResource(out, 0x03ED, kResolution72, sizeof kResolution72);
  AppendPhotoshopResource(out, 0x03F3, zeros, sizeof zeros);
  AppendPhotoshopResource(out, 0x2710, kPrintFlags, sizeof kPrintFlags);
  AppendPhotoshopResource(out, 0x03F5, kHalftones, sizeof kHalftones);
  AppendPhotoshopResource(out, 0x03F8, transfer, sizeof transfer);
  AppendPhotoshopResource(out, 0x0406, kGuides, sizeof kGuides);
}

void BuildResourcesFromIptc(const uint8_t* iptc, int32_t iptcLength, CountedBuffer* out) {
  AppendPhotoshopResource(out, kIptcResourceId, iptc, iptcLength);
  AppendDefaultResourceTail(out);
}

// Does nothing when the carrier already has resources. A carrier without IPTC first receives the
// empty block, so there is always an IPTC block to wrap.
void MakeDefaultPhotoshopResources(MetadataCarrier* carrier) {
  if (carrier->resourceLength > 0) return;
  if (carrier->iptcLength <= 0) {
    uint8_t* empty = static_cast<uint8_t*>(MemAlloc(kEmptyIptcBlockLength));
    std::memcpy(empty, EmptyIptcBlock, kEmptyIptcBlockLength);
    AdoptIptcBlock(carrier, empty, kEmptyIptcBlockLength);
  }
  const int32_t taken = WholeDatasetsWithin(carrier->iptcData, carrier->iptcLength, kDefaultResourceIptcMax);
  // The version is set on a copy, leaving the carrier's own IPTC bytes as they were.
  CountedBuffer iptc;
  iptc.Append(carrier->iptcData, taken);
  SetIptcRecordVersion2(taken, iptc.data());
  CountedBuffer block;
  BuildResourcesFromIptc(iptc.data(), taken, &block);
  // The size is taken before Release gives up the buffer's bytes.
  const int32_t length = static_cast<int32_t>(block.size());
  AdoptPhotoshopResources(carrier, block.Release(), length);
}

void StoreIptcRunFrom(MetadataCarrier* carrier, const uint8_t* block, int32_t length) {
  int32_t start = 0;
  const int32_t run = FindIptcRun(block, length, &start);
  // When no run is found, the IPTC already in the carrier stays.
  if (run > 0) SetIptcBlock(carrier, block + start, run);
}

void ExtractIptcFromPhotoshopResources(MetadataCarrier* carrier) {
  if (carrier->resourceLength <= 0 || !carrier->resourceData) return;
  CountedBuffer copy;  // the store may replace blocks of the carrier
  copy.Append(carrier->resourceData, carrier->resourceLength);
  StoreIptcRunFrom(carrier, copy.data(), static_cast<int32_t>(copy.size()));
}

// Overwrites the first four data bytes with a 16.16 fixed-point value and leaves the rest of the
// resource alone. Nothing is added when the resource is absent.
void SetResolutionInResources(uint8_t* block, int32_t length, double dpi) {
  PhotoshopResourceView view;
  if (!FindPhotoshopResource(block, length, kResolutionResourceId, &view) || view.dataLength < 4) return;
  if (dpi < 0) dpi = 0;
  // The whole part has to fit 16 bits.
  if (dpi > 65535) dpi = 65535;
  const uint32_t whole = static_cast<uint32_t>(dpi);
  // For 72.5 the whole part is 72 and the fraction 0.5 * 65536 = 32768.
  const uint32_t fraction = static_cast<uint32_t>((dpi - whole) * 65536.0);
  WriteBigEndian16(block + view.dataOffset, whole);
  WriteBigEndian16(block + view.dataOffset + 2, fraction);
}

void SetPhotoshopResourcesResolution(MetadataCarrier* carrier, double dpi) {
  SetResolutionInResources(carrier->resourceData, carrier->resourceLength, dpi);
}

// Reverses the fixed-point form: 300 with a fraction of 16384 gives 300.25. On a return of 0, *dpi
// is left untouched.
int GetPhotoshopResourcesResolution(const MetadataCarrier* carrier, double* dpi) {
  PhotoshopResourceView view;
  if (!FindPhotoshopResource(carrier->resourceData, carrier->resourceLength, kResolutionResourceId, &view) ||
      view.dataLength < 4)
    return 0;
  const uint8_t* p = carrier->resourceData + view.dataOffset;
  *dpi = ReadBigEndian16(p) + ReadBigEndian16(p + 2) / 65536.0;
  return 1;
}

// Returns a copy that the caller must free; on 0, *data is null, though *flatness may have been
// set.
int32_t GetClippingPathData(const MetadataCarrier* carrier, uint8_t** data, int32_t* flatness) {
  PhotoshopResourceView path;
  *data = nullptr;
  if (!FindClippingPath(carrier, &path, flatness) || path.dataLength < 1) return 0;
  *data = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(path.dataLength)));
  std::memcpy(*data, carrier->resourceData + path.dataOffset, static_cast<size_t>(path.dataLength));
  return path.dataLength;
}

// Copies exactly as many bytes as the stored path has, so `data` must hold at least the length
// GetClippingPathData returns for this carrier. A path of another size cannot be stored this way.
int32_t SetClippingPathData(MetadataCarrier* carrier, const uint8_t* data) {
  PhotoshopResourceView path;
  if (!FindClippingPath(carrier, &path, nullptr) || path.dataLength < 1) return 0;
  std::memcpy(carrier->resourceData + path.dataOffset, data, static_cast<size_t>(path.dataLength));
  return path.dataLength;
}

// The caller owns the returned block. A 100-byte resource block gives 114 bytes, the signature's
// terminating 0 included; without resources the result is null and the length 0.
uint8_t* BuildApp13Payload(const MetadataCarrier* carrier, int32_t* length) {
  *length = 0;
  if (carrier->resourceLength <= 0 || !carrier->resourceData) return nullptr;
  *length = static_cast<int32_t>(sizeof kApp13Signature) + carrier->resourceLength;
  uint8_t* payload = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(*length)));
  std::memcpy(payload, kApp13Signature, sizeof kApp13Signature);
  std::memcpy(payload + sizeof kApp13Signature, carrier->resourceData, static_cast<size_t>(carrier->resourceLength));
  return payload;
}
