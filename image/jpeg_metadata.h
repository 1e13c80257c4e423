// Photoshop resources and IPTC in JPEG streams: read from the APP13 segments of an
// input, and put into an output in front of (or in place of) its APP13 segments.
//
// An APP13 segment holds "Photoshop 3.0", 0 and the resource block; a block too long
// for one segment is carried by consecutive segments of at most 65,519 block bytes,
// each with its own signature, and joined again when read.
#pragma once
#include <cstdint>

class CountedBuffer;
struct MetadataCarrier;

constexpr int32_t kApp13BlockBytesPerSegment = 65519;

// The carrier's side streams first (none are read for the name "Dummy"), then the
// APP13 segments of the data (after a 128-byte Macintosh binary header too): the
// joined resource block becomes the carrier's, the IPTC of its first 0x0404 the
// carrier's IPTC. 1 when metadata was found.
int ReadMetadataFromJpeg(MetadataCarrier* carrier, const uint8_t* data, int32_t length, const char* fileName);

// The APP13 segments that carry the carrier's resources (or its IPTC with the default
// resources); nothing without either.
void BuildPhotoshopSegments(const MetadataCarrier* carrier, CountedBuffer* out);
// Their length in bytes: the room a caller needs in front of a stream.
int32_t MeasurePhotoshopApp13(const MetadataCarrier* carrier);

// The stream lies at `offset` in `buffer`; the bytes in front are free room. Inserts
// the segments after the APP0 segment (or after SOI) and answers the bytes added in
// front (the stream now begins that many bytes earlier); 0 when nothing was inserted
// or the room is too small.
int32_t BuildPhotoshopApp13(const MetadataCarrier* carrier, uint8_t* buffer, int32_t offset, int32_t streamLength);
// For the output "JPEG Copy": with IPTC and no resources in the carrier, the stream's
// own Photoshop APP13 segments get a 0x0404 with the carrier's IPTC (replaced, or put
// before the first resource); otherwise, or without such segments, as
// BuildPhotoshopApp13. Answers how many bytes the stream grew at its front (negative
// when it shrank); 0 when nothing changed or the room is too small.
int32_t PutMetadataIntoJpeg(const MetadataCarrier* carrier, uint8_t* buffer, int32_t offset, int32_t streamLength);
