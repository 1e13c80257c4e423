/*
 * Holds one process-wide reader pointer, which is not owned here, and routes each file read
 * through it.
 */
#include "metadata_files.h"

#include "base/memory.h"

namespace {

MetadataFileReader* reader = nullptr;

}  // namespace

void SetMetadataFileReader(MetadataFileReader* r) { reader = r; }
MetadataFileReader* GetMetadataFileReader() { return reader; }

int32_t ReadMetadataFileHead(const char* path, uint8_t* buffer, int32_t max) {
  if (!reader || !path || !path[0] || max < 0) return -1;
  return reader->ReadFile(path, buffer, max);
}

int32_t ReadWholeMetadataFile(const char* path, int64_t maxBytes, uint8_t** block) {
  *block = nullptr;
  if (!reader || !path || !path[0]) return 0;
  // The size is asked first so the block can be allocated exactly; the 0x7FFFFFFF limit keeps it
  // within ReadFile's 32-bit count.
  const int64_t size = reader->FileSize(path);
  if (size <= 0 || size > maxBytes || size > 0x7FFFFFFF) return 0;
  uint8_t* bytes = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(size)));
  const int32_t got = reader->ReadFile(path, bytes, static_cast<int32_t>(size));
  // A short read counts as failure: 990 of 1,000 bytes frees the block.
  if (got != size) {
    MemFree(bytes);
    return 0;
  }
  *block = bytes;
  return got;
}
