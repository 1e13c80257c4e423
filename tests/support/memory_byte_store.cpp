/*
 * Serves the engine's file calls from a map of byte vectors, keyed by path with ASCII letters in
 * lower case. Tests fill and inspect the map with Put, Get and Has, while the engine uses Stat,
 * Read and WriteReplacing on the same entries. Stored files take their write time from clock, so a
 * test moves clock to make a later file look newer.
 */
#include "memory_byte_store.h"

#include <cstring>

std::string MemoryByteStore::Key(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

int MemoryByteStore::Stat(const char* path, FileStamp* stamp) {
  auto it = path ? files_.find(Key(path)) : files_.end();
  if (it == files_.end()) return 0;
  stamp->writeTime = it->second.writeTime;
  stamp->size = static_cast<int64_t>(it->second.bytes.size());
  return 1;
}

int64_t MemoryByteStore::Read(const char* path, int64_t offset, void* buffer, int64_t n) {
  auto it = path ? files_.find(Key(path)) : files_.end();
  if (it == files_.end() || offset < 0 || n < 0) return -1;
  // Counted before the end check, so a read at or past the end counts too.
  ++reads;
  const int64_t size = static_cast<int64_t>(it->second.bytes.size());
  if (offset >= size) return 0;
  // Compares with the bytes left instead of adding offset and n, which could overflow. With size
  // 10, offset 8 and n 5, it copies 2.
  const int64_t count = n < size - offset ? n : size - offset;
  std::memcpy(buffer, it->second.bytes.data() + offset, static_cast<size_t>(count));
  return count;
}

int MemoryByteStore::WriteReplacing(const char* path, const ByteSpan* parts, int count) {
  if (failWrites || !path || !*path) return 0;
  // The parts are joined here first, so a negative size in a later part leaves the old file
  // untouched.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    if (parts[i].size < 0) return 0;
    const auto* at = static_cast<const uint8_t*>(parts[i].data);
    bytes.insert(bytes.end(), at, at + parts[i].size);
  }
  files_[Key(path)] = File{std::move(bytes), clock};
  ++writes;
  return 1;
}

void MemoryByteStore::Put(const std::string& path, const std::vector<uint8_t>& bytes) {
  files_[Key(path)] = File{bytes, clock};
}

bool MemoryByteStore::Has(const std::string& path) const { return files_.count(Key(path)) != 0; }

std::vector<uint8_t> MemoryByteStore::Get(const std::string& path) const {
  auto it = files_.find(Key(path));
  return it == files_.end() ? std::vector<uint8_t>() : it->second.bytes;
}

void MemoryByteStore::Remove(const std::string& path) { files_.erase(Key(path)); }

void MemoryByteStore::SetWriteTime(const std::string& path, uint64_t time) {
  auto it = files_.find(Key(path));
  if (it != files_.end()) it->second.writeTime = time;
}
