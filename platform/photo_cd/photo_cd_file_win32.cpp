/*
 * Reads through ReadWholeFile, whose size is an int32_t, so `max` above INT32_MAX is refused; a
 * count of zero or less fails, freeing the block.
 */
#include "base/file_record.h"
#include "base/memory.h"
#include "photo_cd_file.h"

bool ReadPhotoCdFile(const char* path, int64_t max, uint8_t** data, int64_t* length) {
  *data = nullptr;
  *length = 0;
  if (!path || max < 1 || max > INT32_MAX) return false;
  auto* block = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(max)));
  const int32_t got = ReadWholeFile(path, block, static_cast<int32_t>(max));
  if (got <= 0) {
    MemFree(block);
    return false;
  }
  *data = block;
  *length = got;
  return true;
}
