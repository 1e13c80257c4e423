// The services of the metadata carrier that image loading needs: IPTC blocks, Photoshop
// resources, the metadata of JPEG, TIFF and Photoshop files and of side streams. The
// carrier is built elsewhere and installs these; until it does, every entry is empty
// and loading goes on without metadata.
#pragma once
#include <cstdint>

struct MetadataCarrier;

struct MetadataServices {
  // SetIptcBlock: stores a copy of an IPTC block in the carrier.
  int (*setIptcBlock)(MetadataCarrier* carrier, const uint8_t* iptc, uint32_t length);
  // 1 when the carrier holds IPTC.
  int (*hasIptc)(const MetadataCarrier* carrier);
  // MergeIptcIntoPhotoshopResources: the second carrier's IPTC into the main one.
  int (*mergeIptcIntoPhotoshopResources)(MetadataCarrier* main, MetadataCarrier* second);
  // FreeMetadataCarrier: releases what the carrier holds (the carrier stays the caller's).
  void (*freeMetadataCarrier)(MetadataCarrier* carrier);
  // ExtractIptcFromPhotoshopResources.
  int (*extractIptcFromPhotoshopResources)(MetadataCarrier* carrier);
  // The Photoshop resolution resource: 1 and the dpi when present.
  int (*readPhotoshopResolution)(const MetadataCarrier* carrier, double* dpi);
  void (*freePhotoshopResources)(MetadataCarrier* carrier);
  // MergeTextIntoCaption: makes the text the caption of the carrier's IPTC block.
  int (*mergeTextIntoCaption)(MetadataCarrier* carrier, const char* text, uint32_t length);
  // The bytes of dataset record:number; their length, or -1 when absent.
  int32_t (*getIptcDataset)(const MetadataCarrier* carrier, int record, int number, char* out, int32_t capacity);
  // ReadMetadataFromJpeg over a JPEG file's bytes.
  int (*readMetadataFromJpeg)(MetadataCarrier* carrier, const uint8_t* data, int64_t length, const char* fileName);
  // TIFF tags 33579 / 33723 into the carrier; tag 282 into *dpi (left alone when absent).
  int (*readTiffMetadata)(MetadataCarrier* carrier, const uint8_t* data, int64_t length, double* dpi);
  // FindPhotoshopResourcesInFile over a Photoshop file's bytes.
  int (*findPhotoshopResourcesInFile)(MetadataCarrier* carrier, const uint8_t* data, int64_t length);
  // ReadMetadataFromStreams: the file's side streams into the carrier.
  int (*readMetadataFromStreams)(MetadataCarrier* carrier, const char* path);
  // A new, empty carrier with the text settings of `like`, and its release.
  MetadataCarrier* (*newCarrierLike)(const MetadataCarrier* like);
  void (*deleteCarrier)(MetadataCarrier* carrier);
};

void SetMetadataServices(const MetadataServices* services);
const MetadataServices& GetMetadataServices();
