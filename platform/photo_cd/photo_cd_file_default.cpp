/*
 * Reads at most `max` leading bytes through a binary ifstream; a file shorter than that still
 * succeeds with its own length, and an empty one fails.
 */
#include <fstream>

#include "base/memory.h"
#include "photo_cd_file.h"

bool ReadPhotoCdFile(const char* path, int64_t max, uint8_t** data, int64_t* length) {
  *data = nullptr;
  *length = 0;
  if (!path || max < 1) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  auto* block = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(max)));
  in.read(reinterpret_cast<char*>(block), static_cast<std::streamsize>(max));
  const std::streamsize got = in.gcount();
  if (got <= 0) {
    MemFree(block);
    return false;
  }
  *data = block;
  *length = got;
  return true;
}
