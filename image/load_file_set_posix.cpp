// Native loads: a file of 1 MiB or more is mapped read-only, as the product maps its
// inputs; a smaller one is read into a counted block, so that the sanitizers see every
// read past its end (a mapping would answer zeros up to the end of its last page).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "base/memory.h"
#include "load_file_set.h"

namespace {

constexpr off_t kMappedFromBytes = 1 << 20;

// Reads `size` bytes from the start of the open file into a new counted block.
uint8_t* ReadWhole(int fd, size_t size) {
  auto* bytes = static_cast<uint8_t*>(MemAlloc(size));
  size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, bytes + done, size - done, static_cast<off_t>(done));
    if (got <= 0) {
      MemFree(bytes);
      return nullptr;
    }
    done += static_cast<size_t>(got);
  }
  return bytes;
}

int OpenByMappingOrReading(InputFileSet* set, const char* path) {
  std::memset(set, 0, sizeof *set);
  if (!path) return 0;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 || info.st_size > 0x7FFFFFFF) {
    close(fd);
    return 0;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  const bool mapped = info.st_size >= kMappedFromBytes;
  uint8_t* bytes = nullptr;
  if (mapped) {
    void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    bytes = view == MAP_FAILED ? nullptr : static_cast<uint8_t*>(view);
  } else {
    bytes = ReadWhole(fd, size);
  }
  close(fd);
  if (!bytes) return 0;
  const size_t pathLength = std::strlen(path);
  auto* copy = static_cast<char*>(MemAlloc(pathLength + 1));
  std::memcpy(copy, path, pathLength + 1);
  OpenMemoryFileSet(set, bytes, static_cast<int32_t>(size), copy);
  set->copied[0] = mapped ? 0 : 1;
  return 1;
}

int CloseMappedOrRead(InputFileSet* set) {
  if (set->count > 0) {
    uint8_t* bytes = const_cast<uint8_t*>(set->bytes[0]);
    if (set->copied[0]) {
      MemFree(bytes);
    } else {
      munmap(bytes, static_cast<size_t>(set->sizes[0]) + static_cast<size_t>(set->dataOffset));
    }
    MemFree(set->paths[0]);
  }
  std::memset(set, 0, sizeof *set);
  return 1;
}

const LoadFileSetFunctions kDefault{OpenByMappingOrReading, CloseMappedOrRead};

}  // namespace

const LoadFileSetFunctions& DefaultLoadFileSetFunctions() { return kDefault; }
