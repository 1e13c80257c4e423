// The Photoshop image resources of a carrier as the formats use them: the default
// block built from IPTC alone, the IPTC taken back out of a block, the resolution
// resource and the data of the clipping path.
#pragma once
#include <cstdint>

class CountedBuffer;
struct MetadataCarrier;

// Bytes of the default resources appended after 0x0404 (0x03ED, 0x03F3, 0x2710,
// 0x03F5, 0x03F8, 0x0406).
constexpr int32_t kDefaultResourceTailLength = 292;
// Longest IPTC that a default block's 0x0404 takes.
constexpr int32_t kDefaultResourceIptcMax = 2000;

void AppendDefaultResourceTail(CountedBuffer* out);
// The resource block for a carrier with IPTC but no resources: 0x0404 holding the
// whole IPTC, then the default tail.
void BuildResourcesFromIptc(const uint8_t* iptc, int32_t iptcLength, CountedBuffer* out);

// Only for a carrier without resources: one 0x0404 holding the IPTC's datasets that lie
// whole within its first 2,000 bytes (record version set to 2), then the default tail.
// A carrier without IPTC first gets the built-in empty block.
void MakeDefaultPhotoshopResources(MetadataCarrier* carrier);
// The IPTC from the first 1C 02 of the resource block to the end of the last record-2
// dataset met from there, stored in canonical form unless it is the empty block.
void ExtractIptcFromPhotoshopResources(MetadataCarrier* carrier);
// Takes the IPTC run out of a decoded block into the carrier (as above).
void StoreIptcRunFrom(MetadataCarrier* carrier, const uint8_t* block, int32_t length);

// The first 0x03ED gets the dpi as 16.16 fixed point in its first 4 data bytes.
void SetResolutionInResources(uint8_t* block, int32_t length, double dpi);
void SetPhotoshopResourcesResolution(MetadataCarrier* carrier, double dpi);
// Reads the first 0x03ED; 1 with *dpi set, 0 (output untouched) when there is none.
int GetPhotoshopResourcesResolution(const MetadataCarrier* carrier, double* dpi);

// The path resource (0x07D0..0x07FF) named by 0x0BB7: a counted copy of its data and
// its length, with the flatness that follows the name; 0 when there is none.
int32_t GetClippingPathData(const MetadataCarrier* carrier, uint8_t** data, int32_t* flatness);
// Overwrites that resource's data with as many bytes of `data`; its length, 0 none.
int32_t SetClippingPathData(MetadataCarrier* carrier, const uint8_t* data);

// "Photoshop 3.0", 0 and the resource block in a new counted block; null without resources.
uint8_t* BuildApp13Payload(const MetadataCarrier* carrier, int32_t* length);
