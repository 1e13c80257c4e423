// A byte store that keeps its files in memory, for tests and fuzz targets of the colour
// engine's file readers. Paths compare without regard to case, as on Windows.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "colour/byte_store.h"

class MemoryByteStore final : public ByteStore {
 public:
  int Stat(const char* path, FileStamp* stamp) override;
  int64_t Read(const char* path, int64_t offset, void* buffer, int64_t n) override;
  int WriteReplacing(const char* path, const ByteSpan* parts, int count) override;

  void Put(const std::string& path, const std::vector<uint8_t>& bytes);
  bool Has(const std::string& path) const;
  std::vector<uint8_t> Get(const std::string& path) const;
  void Remove(const std::string& path);
  void SetWriteTime(const std::string& path, uint64_t time);

  uint64_t clock = 1000;   // the last-write time given to files put or written
  bool failWrites = false; // when set, every write fails and leaves the files as they are
  int reads = 0;           // Read calls that found their file
  int writes = 0;          // successful writes

 private:
  struct File {
    std::vector<uint8_t> bytes;
    uint64_t writeTime;
  };
  static std::string Key(const std::string& path);
  std::map<std::string, File> files_;
};

// Installs a store as the colour engine's store for the life of the object.
class ScopedColourStore {
 public:
  explicit ScopedColourStore(ByteStore* store) : previous_(GetColourByteStore()) { SetColourByteStore(store); }
  ~ScopedColourStore() { SetColourByteStore(previous_ == DefaultColourByteStore() ? nullptr : previous_); }
  ScopedColourStore(const ScopedColourStore&) = delete;
  ScopedColourStore& operator=(const ScopedColourStore&) = delete;

 private:
  ByteStore* previous_;
};
