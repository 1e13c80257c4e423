// The Photoshop image-resource block of a Photoshop file, picked out for the metadata
// pickup of image loading.
#pragma once
#include <cstdint>

struct ImageRecord;
struct InputFileSet;
struct MetadataCarrier;

// The first "8BIM" within the first 131,072 bytes of the data; the four bytes in front
// of it, big-endian, give the block's length. 1 with the block (from the "8BIM" on)
// stored in the carrier and its IPTC taken out; 0 when there is no "8BIM", it lies in
// the first four bytes, or the block is empty or runs past the end of the data.
int FindPhotoshopResourcesInData(MetadataCarrier* carrier, const uint8_t* data, int64_t length);
// The same over the first file of the set, into the image's main metadata carrier.
int FindPhotoshopResourcesInFile(ImageRecord* image, const InputFileSet* set);
