/*
 * Holds the installed pair of open and close functions and builds a file set over bytes already in
 * memory.
 */
#include "load_file_set.h"

#include <cstring>

namespace {

LoadFileSetFunctions g_functions{nullptr, nullptr};

}  // namespace

void SetLoadFileSetFunctions(const LoadFileSetFunctions* functions) {
  g_functions = functions ? *functions : LoadFileSetFunctions{nullptr, nullptr};
}

const LoadFileSetFunctions& GetLoadFileSetFunctions() {
  // An installed pair counts only if it has an `open`; otherwise both functions come from the
  // default.
  return g_functions.open ? g_functions : DefaultLoadFileSetFunctions();
}

void OpenMemoryFileSet(InputFileSet* set, const uint8_t* bytes, int32_t size, char* path) {
  std::memset(set, 0, sizeof *set);
  const int32_t offset = FindImageDataOffset(bytes, size);
  set->bytes[0] = bytes;
  set->data[0] = bytes + offset;
  set->sizes[0] = size - offset;
  set->dataOffset = offset;
  set->paths[0] = path;
  set->count = 1;
}
