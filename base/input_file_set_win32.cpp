/*
 * Opens one to four input files and gives readers their bytes, through a shared mapping or a
 * memory copy. OpenInputFileSetBytes splits the path, opens and measures the files, then shares
 * each one, and last moves the data pointers past the offset found in the first file. A failure
 * along the way releases what was gathered so far. A mapped file's mutex stays held until the set
 * is closed, and Windows lets only the owning thread release a mutex, so open and close a set on
 * the same thread.
 */
#include <windows.h>

#include <atomic>
#include <cstring>

#include "input_file_set.h"
#include "memory.h"

namespace {

std::atomic<uint32_t> g_mutexWaitMs{10000};
// Twelve attempts have eleven pauses between them, so a missing file costs at least 11 * 200 ms =
// 2.2 s.
std::atomic<int> g_openAttempts{12};
std::atomic<uint32_t> g_openPauseMs{200};
std::atomic<int64_t> g_abandoned{0};

// 250 characters, "MUTEX" and the NUL make 256 bytes, within the 300 of MapSharedFile's name
// buffer.
constexpr size_t kMaxMappedNameChars = 250;

// "C:\in\a.tif" -> "C:_IN_A.TIF": upper-cased, backslashes made "_".
void MakeMappingName(char* out, const char* path) {
  size_t n = std::strlen(path);
  std::memcpy(out, path, n + 1);
  CharUpperBuffA(out, static_cast<DWORD>(n));
  for (char* p = out; *p; ++p) {
    // Windows reads a backslash in an object name as a namespace separator.
    if (*p == '\\') *p = '_';
  }
}

void UnmapSharedFile(SharedFileMapping* m) {
  while (m->lockCount > 0) {
    ReleaseMutex(m->mutex);
    --m->lockCount;
  }
  if (m->view) UnmapViewOfFile(m->view);
  if (m->mapping) CloseHandle(m->mapping);
  if (m->mutex) CloseHandle(m->mutex);
  *m = SharedFileMapping{};
  m->file = INVALID_HANDLE_VALUE;
}

// Waits for the file's mutex, at most the bound; an abandoned mutex counts as taken.
bool TakeMutex(SharedFileMapping* m) {
  DWORD r = WaitForSingleObject(m->mutex, g_mutexWaitMs.load());
  // An abandoned wait still gives ownership, so it is counted in lockCount and released like any
  // other.
  if (r == WAIT_ABANDONED) g_abandoned.fetch_add(1);
  if (r != WAIT_OBJECT_0 && r != WAIT_ABANDONED) return false;
  ++m->lockCount;
  return true;
}

int OpenWithRetries(FileRecord* record, const char* path) {
  const int attempts = g_openAttempts.load();
  for (int attempt = 1;; ++attempt) {
    if (OpenFileRecord(record, path, kFileRead)) return 1;
    if (attempt >= attempts) return 0;
    Sleep(g_openPauseMs.load());
  }
}

// Reads the whole file into a counted block through the record that is already open.
bool CopyIntoMemory(InputFileSet* set, int i) {
  FileRecord* record = &set->files[i];
  const int64_t size = set->sizes[i];
  auto* block = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(size)));
  if (SeekFileRecord(record, 0, kSeekBegin) != 0 || ReadFileRecord(record, block, static_cast<int32_t>(size)) != size) {
    MemFree(block);
    return false;
  }
  set->bytes[i] = block;
  set->copied[i] = 1;
  CloseFileRecord(record);
  return true;
}

// Maps file i and takes its mutex; on any failure the file is copied instead.
bool ShareFile(InputFileSet* set, int i, const char* path) {
  auto* m = static_cast<SharedFileMapping*>(MemAlloc(sizeof(SharedFileMapping)));
  *m = SharedFileMapping{};
  m->flags = 1;
  m->size = set->sizes[i];
  m->file = GetFileRecordHandle(&set->files[i]);
  if (MapSharedFile(m, path)) {
    if (TakeMutex(m)) {
      set->mappings[i] = m;
      set->bytes[i] = m->view;
      return true;
    }
    // MapSharedFile cleans up after its own failures, but here it succeeded and only the wait
    // failed, so the view and handles are dropped before m is freed.
    UnmapSharedFile(m);
  }
  MemFree(m);
  return CopyIntoMemory(set, i);
}

void ReleaseFile(InputFileSet* set, int i) {
  if (SharedFileMapping* m = set->mappings[i]) {
    UnmapSharedFile(m);
    MemFree(m);
  } else if (set->copied[i]) {
    // bytes is the start of the block; data may lie dataOffset further in and must not be freed.
    MemFree(const_cast<uint8_t*>(set->bytes[i]));
  }
  CloseFileRecord(&set->files[i]);
  MemFree(set->paths[i]);
  set->mappings[i] = nullptr;
  set->bytes[i] = set->data[i] = nullptr;
  set->paths[i] = nullptr;
  set->copied[i] = 0;
  set->sizes[i] = 0;
}

void ReleaseFirst(InputFileSet* set, int n) {
  for (int i = 0; i < n; ++i) ReleaseFile(set, i);
  set->count = 0;
}

}  // namespace

void SetInputMutexWaitMs(uint32_t milliseconds) { g_mutexWaitMs.store(milliseconds); }

void SetInputOpenRetries(int attempts, uint32_t pauseMs) {
  g_openAttempts.store(attempts < 1 ? 1 : attempts);
  g_openPauseMs.store(pauseMs);
}

int64_t GetAbandonedInputMutexCount() { return g_abandoned.load(); }

int MapSharedFile(SharedFileMapping* m, const char* path) {
  const bool write = (m->flags & 2) != 0;
  const DWORD protect = write ? PAGE_READWRITE : PAGE_READONLY;
  const DWORD high = static_cast<DWORD>(static_cast<uint64_t>(m->size) >> 32);
  const DWORD low = static_cast<DWORD>(m->size);
  char name[300];
  const bool named = std::strlen(path) <= kMaxMappedNameChars;
  if (!named) return 0;  // long names are copied instead
  MakeMappingName(name, path);

  m->mapping = CreateFileMappingA(m->file, nullptr, protect, high, low, name);
  if (m->mapping && GetLastError() == ERROR_ALREADY_EXISTS) {
    // Another file may have given the same name (a_b.tif and a\b.tif): map our own
    // file privately; the mutex below still orders readers of this name.
    CloseHandle(m->mapping);
    m->mapping = CreateFileMappingA(m->file, nullptr, protect, high, low, nullptr);
  }
  if (m->mapping) {
    m->view = static_cast<const uint8_t*>(MapViewOfFile(m->mapping, write ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0));
  }
  if (m->view) {
    // Mutexes and mappings share one namespace in Windows, so the mutex needs a name of its own.
    std::strcat(name, "MUTEX");
    m->mutex = CreateMutexA(nullptr, FALSE, name);
  }
  if (!m->view || !m->mutex) {
    // UnmapSharedFile overwrites the handle, which the file record still owns.
    void* file = m->file;
    UnmapSharedFile(m);
    m->file = file;
    return 0;
  }
  return 1;
}

int OpenInputFileSet(InputFileSet* set, const char* path) {
  return OpenInputFileSetBytes(set, path, std::strlen(path) + 1);
}

// Clears the set without releasing anything, so close an open set first.
int OpenInputFileSetBytes(InputFileSet* set, const char* path, size_t pathBytes) {
  *set = InputFileSet{};
  FileSetNames names;
  if (!ParseFileSetPath(path, pathBytes, &names)) return 0;

  for (int i = 0; i < names.count; ++i) {
    if (!OpenWithRetries(&set->files[i], names.paths[i])) {
      ReleaseFirst(set, i);
      return 0;
    }
    const int64_t size = GetFileRecordSize(&set->files[i]);
    set->sizes[i] = static_cast<int32_t>(size);
    if (size < kMinInputFileSize || size > INT32_MAX) {
      // File i is open by now, hence i + 1.
      ReleaseFirst(set, i + 1);
      return 0;
    }
  }
  // Sharing starts only after the files are all open, so this set holds no mutex during the retry
  // pauses.
  for (int i = 0; i < names.count; ++i) {
    if (!ShareFile(set, i, names.paths[i])) {
      ReleaseFirst(set, names.count);
      return 0;
    }
  }
  set->dataOffset = FindImageDataOffset(set->bytes[0], set->sizes[0]);
  for (int i = 0; i < names.count; ++i) {
    // Sizes must not go negative below: offset 512 with a 300-byte second file fails the whole
    // set.
    if (set->sizes[i] < set->dataOffset) {
      ReleaseFirst(set, names.count);
      return 0;
    }
  }
  for (int i = 0; i < names.count; ++i) {
    set->data[i] = set->bytes[i] + set->dataOffset;
    set->sizes[i] -= set->dataOffset;
    const size_t n = std::strlen(names.paths[i]) + 1;
    set->paths[i] = static_cast<char*>(MemAlloc(n));
    std::memcpy(set->paths[i], names.paths[i], n);
  }
  set->count = names.count;
  return 1;
}

int CloseInputFileSet(InputFileSet* set) {
  // count is 0 afterwards, so a second close does nothing.
  ReleaseFirst(set, set->count);
  return 1;
}
