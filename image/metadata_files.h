// How metadata code reads named files and side streams: through one process-wide
// reader that the Win32 side implements over the file record layer (and tests over
// memory). Without a reader every file counts as missing.
#pragma once
#include <cstdint>

class MetadataFileReader {
 public:
  virtual ~MetadataFileReader() = default;
  // Bytes in the file or stream; -1 when it cannot be opened.
  virtual int64_t FileSize(const char* path) = 0;
  // Reads up to `max` bytes from its start; the bytes read, -1 when it cannot be opened.
  virtual int32_t ReadFile(const char* path, uint8_t* buffer, int32_t max) = 0;
};

void SetMetadataFileReader(MetadataFileReader* reader);
MetadataFileReader* GetMetadataFileReader();

// Up to `max` bytes of the file; -1 when it cannot be opened.
int32_t ReadMetadataFileHead(const char* path, uint8_t* buffer, int32_t max);
// The whole file in a new counted block (*block, freed by the caller); its length, or 0
// (no block) when it is missing, empty, unreadable or larger than `maxBytes`.
int32_t ReadWholeMetadataFile(const char* path, int64_t maxBytes, uint8_t** block);
