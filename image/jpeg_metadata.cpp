#include "jpeg_metadata.h"

#include <cstring>

#include "counted_buffer.h"
#include "iptc_dataset.h"
#include "jpeg_segments.h"
#include "metadata_carrier.h"
#include "photoshop_resource_block.h"
#include "photoshop_resources.h"
#include "side_streams.h"

namespace {

constexpr char kPhotoshop3[] = "Photoshop 3.0";            // 14 bytes with its 0
constexpr char kPhotoshop25[] = "Adobe_Photoshop2.5:";     // 20 bytes with its 0
constexpr int32_t kMinJpegFile = 1000;
constexpr int32_t kMacBinaryHeader = 128;

// The signature length of a Photoshop APP13 segment, or 0 for any other.
int32_t PhotoshopSignatureLength(const uint8_t* data, const JpegSegment& s) {
  const uint8_t* p = data + s.dataOffset;
  if (s.dataLength >= 14 && std::memcmp(p, kPhotoshop3, sizeof kPhotoshop3) == 0) return sizeof kPhotoshop3;
  if (s.dataLength >= 20 && std::memcmp(p, kPhotoshop25, sizeof kPhotoshop25) == 0) return sizeof kPhotoshop25;
  return 0;
}

// Photoshop APP13 segments found walking the header.
struct App13Run {
  int32_t start;  // offset of the first segment's FF
  int32_t end;    // after the last joined segment
  bool found;     // the first APP13 was met
};

// Joins the first APP13 of the header and the Photoshop APP13 segments directly after
// it; `run.found` is false without APP13, and the block stays empty when the first
// one is not a Photoshop segment.
App13Run JoinFirstApp13(const uint8_t* data, int32_t length, int32_t soi, CountedBuffer* block) {
  App13Run run{0, 0, false};
  JpegSegment s;
  int32_t at = soi + 2;
  while (ReadJpegSegment(data, length, at, &s)) {
    if (s.marker == kJpegMarkerApp13) {
      run.found = true;
      run.start = run.end = s.offset;
      break;
    }
    at = s.end;
  }
  if (!run.found) return run;
  at = run.start;
  while (ReadJpegSegment(data, length, at, &s) && s.marker == kJpegMarkerApp13) {
    const int32_t signature = PhotoshopSignatureLength(data, s);
    if (!signature) break;
    block->Append(data + s.dataOffset + signature, s.dataLength - signature);
    run.end = at = s.end;
  }
  return run;
}

// The IPTC of the block's first 0x0404: from the first 1C 02 in its data to its end.
// True when the resource holds IPTC (the built-in empty block is then not stored).
bool StoreIptcOfResource(MetadataCarrier* carrier, const uint8_t* block, int32_t length) {
  PhotoshopResourceView view;
  if (!FindPhotoshopResource(block, length, kIptcResourceId, &view)) return false;
  const uint8_t* p = block + view.dataOffset;
  for (int32_t i = 0; i + 1 < view.dataLength; ++i) {
    if (p[i] == kIptcTag && p[i + 1] == kIptcRecord2) {
      SetIptcBlock(carrier, p + i, view.dataLength - i);
      return true;
    }
  }
  return false;
}

void AppendSegments(const uint8_t* block, int32_t length, CountedBuffer* out) {
  for (int32_t at = 0; at < length; at += kApp13BlockBytesPerSegment) {
    const int32_t part = length - at < kApp13BlockBytesPerSegment ? length - at : kApp13BlockBytesPerSegment;
    out->AppendByte(0xFF);
    out->AppendByte(kJpegMarkerApp13);
    out->AppendBigEndian16(static_cast<uint32_t>(2 + sizeof kPhotoshop3 + part));
    out->Append(kPhotoshop3, sizeof kPhotoshop3);
    out->Append(block + at, part);
  }
}

// Where new segments go: after the first APP0 of the header, else after SOI; -1
// without SOI.
int32_t InsertionPoint(const uint8_t* stream, int32_t length) {
  const int32_t soi = FindJpegStart(stream, length);
  if (soi < 0) return -1;
  JpegSegment s;
  int32_t at = soi + 2;
  while (ReadJpegSegment(stream, length, at, &s)) {
    if (s.marker == kJpegMarkerApp0) return s.end;
    at = s.end;
  }
  return soi + 2;
}

// Replaces stream bytes [from, to) by `segments`, moving the bytes in front of `from`
// within the room; the growth at the front, or 0 when the room is too small.
int32_t SpliceInFront(uint8_t* buffer, int32_t offset, int32_t from, int32_t to, const CountedBuffer& segments) {
  const int32_t growth = static_cast<int32_t>(segments.size()) - (to - from);
  if (growth > offset) return 0;
  uint8_t* stream = buffer + offset;
  std::memmove(stream - growth, stream, static_cast<size_t>(from));
  std::memcpy(stream - growth + from, segments.data(), static_cast<size_t>(segments.size()));
  return growth;
}

}  // namespace

int ReadMetadataFromJpeg(MetadataCarrier* carrier, const uint8_t* data, int32_t length, const char* fileName) {
  if (fileName && ReadMetadataFromStreams(carrier, fileName)) return 1;
  if (!data || length < kMinJpegFile) return 0;
  int32_t soi = -1;
  if (data[0] == 0xFF && data[1] == kJpegMarkerSoi)
    soi = 0;
  else if (data[kMacBinaryHeader] == 0xFF && data[kMacBinaryHeader + 1] == kJpegMarkerSoi)
    soi = kMacBinaryHeader;
  if (soi < 0) return 0;
  FreePhotoshopResources(carrier);
  CountedBuffer block;
  JoinFirstApp13(data, length, soi, &block);
  if (block.size() == 0) return 0;
  const int32_t blockLength = static_cast<int32_t>(block.size());
  const bool gotIptc = StoreIptcOfResource(carrier, block.data(), blockLength);
  AdoptPhotoshopResources(carrier, block.Release(), blockLength);
  return gotIptc ? 1 : 0;
}

void BuildPhotoshopSegments(const MetadataCarrier* carrier, CountedBuffer* out) {
  out->Clear();
  if (carrier->resourceLength > 0 && carrier->resourceData) {
    AppendSegments(carrier->resourceData, carrier->resourceLength, out);
    return;
  }
  if (carrier->iptcLength <= 0 || !carrier->iptcData) return;
  CountedBuffer block;
  BuildResourcesFromIptc(carrier->iptcData, carrier->iptcLength, &block);
  AppendSegments(block.data(), static_cast<int32_t>(block.size()), out);
}

int32_t MeasurePhotoshopApp13(const MetadataCarrier* carrier) {
  CountedBuffer segments;
  BuildPhotoshopSegments(carrier, &segments);
  return static_cast<int32_t>(segments.size());
}

int32_t BuildPhotoshopApp13(const MetadataCarrier* carrier, uint8_t* buffer, int32_t offset, int32_t streamLength) {
  CountedBuffer segments;
  BuildPhotoshopSegments(carrier, &segments);
  if (segments.size() == 0) return 0;
  const int32_t at = InsertionPoint(buffer + offset, streamLength);
  if (at < 0) return 0;
  return SpliceInFront(buffer, offset, at, at, segments);
}

int32_t PutMetadataIntoJpeg(const MetadataCarrier* carrier, uint8_t* buffer, int32_t offset, int32_t streamLength) {
  if (carrier->resourceLength > 0 || carrier->iptcLength <= 0 || !carrier->iptcData)
    return BuildPhotoshopApp13(carrier, buffer, offset, streamLength);
  const uint8_t* stream = buffer + offset;
  const int32_t soi = FindJpegStart(stream, streamLength);
  if (soi < 0) return 0;
  CountedBuffer block;
  const App13Run run = JoinFirstApp13(stream, streamLength, soi, &block);
  CountedBuffer rewritten;
  if (!run.found || block.size() == 0 ||
      !RewriteIptcResource(block.data(), static_cast<int32_t>(block.size()), carrier->iptcData, carrier->iptcLength,
                           &rewritten))
    return BuildPhotoshopApp13(carrier, buffer, offset, streamLength);
  CountedBuffer segments;
  AppendSegments(rewritten.data(), static_cast<int32_t>(rewritten.size()), &segments);
  return SpliceInFront(buffer, offset, run.start, run.end, segments);
}
