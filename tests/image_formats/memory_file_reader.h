// A metadata file reader over named byte strings, installed for the life of the object.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "image/metadata_files.h"

namespace fixtures {

// Construction makes the object the reader in use and destruction leaves none in use, so a nested
// reader does not bring the outer one back.
class MemoryFileReader : public MetadataFileReader {
 public:
  std::map<std::string, std::string> files;
  int reads = 0;
  MemoryFileReader() { SetMetadataFileReader(this); }
  ~MemoryFileReader() override { SetMetadataFileReader(nullptr); }
  // An unknown path answers -1, while an empty entry answers 0.
  int64_t FileSize(const char* path) override {
    auto it = files.find(path);
    return it == files.end() ? -1 : static_cast<int64_t>(it->second.size());
  }
  // Copies from the start, at most max bytes: 10 stored bytes with max 4 give 4. A failed lookup
  // counts as a read too.
  int32_t ReadFile(const char* path, uint8_t* buffer, int32_t max) override {
    ++reads;
    auto it = files.find(path);
    if (it == files.end()) return -1;
    const int32_t n = static_cast<int32_t>(it->second.size()) < max ? static_cast<int32_t>(it->second.size()) : max;
    if (n > 0) std::memcpy(buffer, it->second.data(), static_cast<size_t>(n));
    return n;
  }
};

}  // namespace fixtures
