// The caption data every image carries: an IPTC block (record-2 datasets) and a
// Photoshop image-resource block, both owned by the carrier on the counted heap.
//
// Stored IPTC has one canonical form: only the record-2 run, no dataset 2:240, datasets
// in the insertion order. The 14-byte built-in block counts as no IPTC. Whenever a
// dataset edit changes the IPTC of a carrier that has resources, resource 0x0404 is
// rewritten to hold the same IPTC.
#pragma once
#include <cstdint>

class ByteSink;

struct MetadataCarrier {
  int32_t iptcLength;          // bytes of the IPTC block; 0 none
  uint8_t* iptcData;           // the IPTC block (MemAlloc)
  int32_t resourceLength;      // bytes of the Photoshop resource block; 0 none
  uint8_t* resourceData;       // the resource block (MemAlloc)
  int32_t conversionDirection;  // text conversion direction given at initialisation
  uint8_t characterTable[256];  // character table given at initialisation
};

// Carrier lifecycle.
void InitMetadataCarrier(MetadataCarrier* carrier, int32_t conversionDirection, const uint8_t* characterTable);
// New copies of both blocks; direction and table are not copied.
void CopyMetadataCarrier(MetadataCarrier* destination, const MetadataCarrier* source);
void FreeMetadataCarrier(MetadataCarrier* carrier);
void FreePhotoshopResources(MetadataCarrier* carrier);

// Stores a copy in canonical form. Returns the stored length, 0 for a length below 1;
// the built-in empty block is ignored (its length is returned).
int32_t SetIptcBlock(MetadataCarrier* carrier, const uint8_t* data, int32_t length);
void SetPhotoshopResources(MetadataCarrier* carrier, const uint8_t* data, int32_t length);
// Takes ownership of a MemAlloc block as the IPTC (no canonical form applied).
void AdoptIptcBlock(MetadataCarrier* carrier, uint8_t* data, int32_t length);
void AdoptPhotoshopResources(MetadataCarrier* carrier, uint8_t* data, int32_t length);
int32_t GetIptcLength(const MetadataCarrier* carrier);
const uint8_t* GetIptcData(const MetadataCarrier* carrier);
int32_t GetPhotoshopResourcesLength(const MetadataCarrier* carrier);
void NormaliseIptc(MetadataCarrier* carrier);

// Write the block's bytes; 1 when written (nothing to write counts as written).
int WriteIptcToFile(const MetadataCarrier* carrier, ByteSink* file);
int WritePhotoshopResourcesToFile(const MetadataCarrier* carrier, ByteSink* file);

// Makes the IPTC of `source` the carrier's and rewrites the carrier's resource 0x0404.
// 0 when the source has no IPTC, or has at most 12 bytes of it while the carrier has more.
int MergeIptcIntoPhotoshopResources(MetadataCarrier* carrier, const MetadataCarrier* source);
// Installs a block directly: canonical form, 0x0404 rewritten when the carrier has
// resources; a block of length 0 removes the IPTC and the 0x0404 (other resources stay).
void InstallIptcBlock(MetadataCarrier* carrier, const uint8_t* data, int32_t length);

// Dataset operations on record 2 of the carrier's IPTC.
// The first value as a NUL-terminated text cut to the capacity; its length, 0 when absent.
int32_t GetIptcDatasetText(const MetadataCarrier* carrier, int number, char* out, int32_t capacity);
// The first 3 bytes of 2:15 into a zeroed 4-byte field, bytes of 32 or below made 0;
// 0 when the carrier has no IPTC.
int GetIptcCategory(const MetadataCarrier* carrier, char out[4]);
// Inserts a dataset (values over 32,767 bytes are cut) at its place in the order.
void InsertIptcDataset(MetadataCarrier* carrier, int number, const uint8_t* data, int32_t length);
void SetIptcDatasetText(MetadataCarrier* carrier, int number, const char* text);
// Replaces the value of the first 2:N (nothing when absent).
void ReplaceIptcDataset(MetadataCarrier* carrier, int number, const char* text);
// Replaces the value of the n-th 2:N (from 0); 1 when it exists.
int ReplaceIptcDatasetOccurrence(MetadataCarrier* carrier, int number, int32_t occurrence, const uint8_t* data,
                                 int32_t length);
// Removes every 2:N in one pass (nothing for N = 0).
void DeleteIptcDataset(MetadataCarrier* carrier, int number);
