// Native loads: the whole file read into a counted block.
#include <cstring>
#include <fstream>

#include "base/memory.h"
#include "load_file_set.h"

namespace {

int OpenByReading(InputFileSet* set, const char* path) {
  std::memset(set, 0, sizeof *set);
  if (!path) return 0;
  // The file is opened at its end, so the first position read is its size. Empty files and sizes
  // above 0x7FFFFFFF are refused, as the set is built with an int32_t size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return 0;
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > 0x7FFFFFFF) return 0;
  auto* bytes = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(size)));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes), size);
  if (in.gcount() != size) {
    MemFree(bytes);
    return 0;
  }
  const size_t pathLength = std::strlen(path);
  auto* copy = static_cast<char*>(MemAlloc(pathLength + 1));
  std::memcpy(copy, path, pathLength + 1);
  OpenMemoryFileSet(set, bytes, static_cast<int32_t>(size), copy);
  // Must follow OpenMemoryFileSet, which clears the whole set.
  set->copied[0] = 1;
  return 1;
}

int CloseRead(InputFileSet* set) {
  if (set->count > 0) {
    // Frees `bytes`, the start of the block, since `data` may point further in.
    MemFree(const_cast<uint8_t*>(set->bytes[0]));
    MemFree(set->paths[0]);
  }
  // Clearing the count keeps a second close from freeing again.
  std::memset(set, 0, sizeof *set);
  return 1;
}

const LoadFileSetFunctions kDefault{OpenByReading, CloseRead};

}  // namespace

const LoadFileSetFunctions& DefaultLoadFileSetFunctions() { return kDefault; }
