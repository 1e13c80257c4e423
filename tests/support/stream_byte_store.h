// A byte store over real files through the standard library, for native tests and tools
// that hand files to code outside the store (the colour-management library opens ICC
// profiles itself). Writes go to a temporary name and are renamed into place.
#pragma once
#include <cstdio>
#include <fstream>
#include <string>

#include "colour/byte_store.h"

class StreamByteStore final : public ByteStore {
 public:
  int Stat(const char* path, FileStamp* stamp) override {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    stamp->size = static_cast<int64_t>(in.tellg());
    stamp->writeTime = ++clock_;
    return 1;
  }
  int64_t Read(const char* path, int64_t offset, void* buffer, int64_t n) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    in.seekg(offset);
    in.read(static_cast<char*>(buffer), n);
    return in.gcount();
  }
  int WriteReplacing(const char* path, const ByteSpan* parts, int count) override {
    const std::string temporary = std::string(path) + ".$$$";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      for (int i = 0; i < count; ++i) out.write(static_cast<const char*>(parts[i].data), parts[i].size);
      if (!out) {
        std::remove(temporary.c_str());
        return 0;
      }
    }
    // Windows does not rename over an existing file; for a test store the short gap is fine.
    if (std::rename(temporary.c_str(), path) == 0) return 1;
    std::remove(path);
    return std::rename(temporary.c_str(), path) == 0 ? 1 : 0;
  }

 private:
  uint64_t clock_ = 1;  // every look is a new version: the memory cache never serves a stale copy
};
