/*
 * Reads a whole file into a grow buffer through a binary stream opened at its end, so that the
 * first position is the size.
 */
#include <fstream>

#include "library_file.h"

bool ReadLibraryFile(const char* path, GrowBuffer* out) {
  InitGrowBuffer(out);
  if (!path) return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<unsigned long long>(size) > kMaxGrowBufferBytes) return false;
  // The extra byte keeps the reservation above zero for an empty file.
  if (!ReserveGrowBuffer(out, static_cast<size_t>(size) + 1)) return false;
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out->data), size);
  if (in.gcount() != size) {
    FreeGrowBuffer(out);
    return false;
  }
  out->length = static_cast<size_t>(size);
  return true;
}
