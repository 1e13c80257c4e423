// FileRecord operations over Win32 file handles. Handles are never inheritable: a
// restarted server or a shell child must not hold our inputs and outputs open.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "file_record.h"
#include "memory.h"

// The record reserves raw bytes for this structure, so its header needs no Windows types;
// Overlap() casts them back.
static_assert(sizeof(OVERLAPPED) <= sizeof(FileRecord::overlap), "OVERLAPPED must fit the record");

namespace {

constexpr int kWriteRetries = 10;
std::atomic<int> g_olderFileCalls{0};

int DefaultDriveType(const char* root) { return static_cast<int>(GetDriveTypeA(root)); }
std::atomic<DriveTypeProbe> g_driveTypeProbe{&DefaultDriveType};

OVERLAPPED* Overlap(FileRecord* r) { return reinterpret_cast<OVERLAPPED*>(r->overlap); }
HANDLE Handle(const FileRecord* r) { return static_cast<HANDLE>(r->handle); }

// Marker and handle must both be set, so a null, zeroed or closed record is refused before a Win32
// call is made.
bool IsOpen(const FileRecord* r) { return r && r->openMarker == kFileRecordOpen && r->handle; }

int64_t Position(FileRecord* r) {
  OVERLAPPED* o = Overlap(r);
  return static_cast<int64_t>((static_cast<uint64_t>(o->OffsetHigh) << 32) | o->Offset);
}

// OVERLAPPED holds the offset in two 32-bit halves: position 5,000,000,000 (0x12A05F200) becomes
// Offset 0x2A05F200 and OffsetHigh 1. Overlapped transfers start from this value, not from the
// handle's file pointer, so it has to be advanced after each completed transfer.
void SetPosition(FileRecord* r, int64_t position) {
  OVERLAPPED* o = Overlap(r);
  o->Offset = static_cast<DWORD>(static_cast<uint64_t>(position));
  o->OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(position) >> 32);
}

// Waits for the overlapped write in flight. The position advances by the size asked
// for even when the write failed: the error is sticky, so nothing is written after it.
bool WaitForPendingWrite(FileRecord* r) {
  if (!r->writePending) return true;
  DWORD done = 0;
  // TRUE blocks until the transfer ends. Until then the system still uses the buffer and the
  // OVERLAPPED, which is why reading, writing, seeking and closing in overlapped mode wait here
  // first.
  const BOOL ok = GetOverlappedResult(Handle(r), Overlap(r), &done, TRUE);
  r->writePending = 0;
  // A short write can complete with ok set, so the byte count is checked too. The return value
  // reports outright failure only; the short case shows in writeError.
  if (!ok || static_cast<int32_t>(done) != r->pendingSize) r->writeError = 1;
  SetPosition(r, Position(r) + r->pendingSize);
  return ok != FALSE;
}

// Overlapped mode is a wish, granted when the root answers anything but DRIVE_FIXED, so a root of
// unknown type gets it too.
bool GrantOverlapped(const char* path, int wanted) {
  if (!wanted) return false;
  return GetPathDriveType(path) != DRIVE_FIXED;
}

// Clears without closing: a record that is still open must be closed first, or its handle and
// write buffer are lost.
void ResetRecord(FileRecord* r, const char* path) {
  std::memset(r, 0, sizeof *r);
  std::strncpy(r->path, path, kMaxPathChars);
  r->path[kMaxPathChars] = 0;
}

int FinishOpen(FileRecord* r, HANDLE h, bool overlapped) {
  // CreateFileA reports failure as INVALID_HANDLE_VALUE, which is not null; storing null keeps the
  // test in IsOpen valid.
  if (h == INVALID_HANDLE_VALUE) {
    r->handle = nullptr;
    r->openMarker = 0;
    return 0;
  }
  r->handle = h;
  r->overlapped = overlapped ? 1 : 0;
  r->openMarker = kFileRecordOpen;
  return 1;
}

bool LastPartIs(const char* path, const char* name) {
  const char* slash = std::strrchr(path, '\\');
  return lstrcmpiA(slash ? slash + 1 : path, name) == 0;
}

int32_t ReadOverlapped(FileRecord* r, void* buffer, int32_t n) {
  // A write in flight still uses the record's one OVERLAPPED, and its completion moves the
  // position this read starts from.
  WaitForPendingWrite(r);
  DWORD done = 0;
  OVERLAPPED* o = Overlap(r);
  // FALSE with ERROR_IO_PENDING means the read has started; any other error ends it here. End of
  // file can surface here or in the wait below, and both places return 0 with readError clear.
  if (!ReadFile(Handle(r), buffer, static_cast<DWORD>(n), nullptr, o) && GetLastError() != ERROR_IO_PENDING) {
    r->readError = GetLastError() != ERROR_HANDLE_EOF;
    return 0;
  }
  if (!GetOverlappedResult(Handle(r), o, &done, TRUE)) {
    r->readError = GetLastError() != ERROR_HANDLE_EOF;
    return 0;
  }
  SetPosition(r, Position(r) + done);
  return static_cast<int32_t>(done);
}

int32_t WriteOverlapped(FileRecord* r, const void* data, int32_t n) {
  // The wait also releases the copy buffer for reuse, so at most one write is in flight. A failure
  // of the previous block is noticed here, one call late.
  WaitForPendingWrite(r);
  if (r->writeError) return 0;
  if (r->writeBufferSize < n) {
    MemFree(r->writeBuffer);
    r->writeBuffer = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(n)));
    r->writeBufferSize = n;
  }
  // Because of this copy the caller may reuse its data at once, while the system still reads from
  // writeBuffer.
  std::memcpy(r->writeBuffer, data, static_cast<size_t>(n));
  r->pendingSize = n;
  if (!WriteFile(Handle(r), r->writeBuffer, static_cast<DWORD>(n), nullptr, Overlap(r)) &&
      GetLastError() != ERROR_IO_PENDING) {
    r->writeError = 1;
    return 0;
  }
  r->writePending = 1;
  // The result means accepted, not stored: the outcome of the last block is known only after a
  // read, seek or close has waited for it.
  return n;
}

int32_t WritePlain(FileRecord* r, const void* data, int32_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  int32_t total = 0;
  // A short write that succeeds is continued behind the bytes already taken, in at most 11 calls.
  // If 600 of 1000 bytes are taken first, the next call asks for 400 from p + 600.
  for (int attempt = 0; attempt <= kWriteRetries && total < n; ++attempt) {
    DWORD done = 0;
    if (!WriteFile(Handle(r), p + total, static_cast<DWORD>(n - total), &done, nullptr)) {
      total += static_cast<int32_t>(done);
      break;  // an outright failure is not retried
    }
    total += static_cast<int32_t>(done);
  }
  if (total < n) r->writeError = 1;
  return total;
}

}  // namespace

void SetUseOlderFileCalls(int on) { g_olderFileCalls.store(on); }

// Null brings back the default, so GetPathDriveType can call the stored probe without a test.
void SetDriveTypeProbe(DriveTypeProbe probe) { g_driveTypeProbe.store(probe ? probe : &DefaultDriveType); }

int GetPathDriveType(const char* path) {
  char root[4] = {0};
  // The root is the first three characters, "D:\" for "D:\out\a.tif". strncpy adds no terminator
  // to a full copy; the fourth byte is already 0.
  std::strncpy(root, path, 3);
  return g_driveTypeProbe.load()(root);
}

int OpenFileRecord(FileRecord* record, const char* path, int mode) { return OpenFileRecordEx(record, path, mode, 0, 0); }

int OpenFileRecordEx(FileRecord* record, const char* path, int mode, int overlappedWanted, int shareFlag) {
  ResetRecord(record, path);
  static const DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  // The mode indexes kAccess and must be checked first. The record is already reset, so a refused
  // mode leaves it closed.
  if (mode < kFileRead || mode > kFileReadWrite) return 0;
  // Without shareFlag a reader admits other readers, while a writer keeps the file to itself.
  DWORD share = shareFlag ? (FILE_SHARE_READ | FILE_SHARE_WRITE) : (mode == kFileRead ? FILE_SHARE_READ : 0);
  const bool overlapped = mode != kFileRead && GrantOverlapped(path, overlappedWanted);
  DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | (overlapped ? FILE_FLAG_OVERLAPPED : 0);
  HANDLE h = CreateFileA(path, kAccess[mode], share, nullptr, OPEN_EXISTING, flags, nullptr);
  return FinishOpen(record, h, overlapped);
}

int CreateFileRecord(FileRecord* record, const char* path, int overlappedWanted, int shareFlag) {
  ResetRecord(record, path);
  // This name is refused in any folder and letter case, before CREATE_ALWAYS could empty an
  // existing file.
  if (LastPartIs(path, "NoProfile.prf")) return 0;
  const bool overlapped = GrantOverlapped(path, overlappedWanted);
  DWORD share = shareFlag ? (FILE_SHARE_READ | FILE_SHARE_WRITE) : 0;
  DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | (overlapped ? FILE_FLAG_OVERLAPPED : 0);
  HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, share, nullptr, CREATE_ALWAYS, flags, nullptr);
  return FinishOpen(record, h, overlapped);
}

int CreateFileRecordOverlapped(FileRecord* record, const char* path) { return CreateFileRecord(record, path, 1, 0); }

int32_t ReadFileRecord(FileRecord* record, void* buffer, int32_t n) {
  if (!IsOpen(record) || n <= 0) return 0;
  record->readError = 0;
  if (record->overlapped) return ReadOverlapped(record, buffer, n);
  DWORD done = 0;
  if (!ReadFile(Handle(record), buffer, static_cast<DWORD>(n), &done, nullptr)) {
    record->readError = 1;
    return 0;
  }
  return static_cast<int32_t>(done);
}

int32_t WriteFileRecord(FileRecord* record, const void* data, int32_t n) {
  if (!IsOpen(record) || n <= 0 || record->writeError) return 0;
  return record->overlapped ? WriteOverlapped(record, data, n) : WritePlain(record, data, n);
}

int64_t SeekFileRecord(FileRecord* record, int64_t offset, int origin) {
  if (!IsOpen(record)) return 0;
  if (record->overlapped) {
    WaitForPendingWrite(record);
    // Relative moves are worked out from the record, because overlapped transfers do not keep the
    // handle's file pointer current.
    if (origin == kSeekCurrent) {
      SetPosition(record, Position(record) + offset);
      return Position(record);
    }
  }
  LARGE_INTEGER move, result;
  move.QuadPart = offset;
  static const DWORD kMethod[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
  if (origin < kSeekBegin || origin > kSeekEnd || !SetFilePointerEx(Handle(record), move, &result, kMethod[origin])) {
    // A failed seek leaves the position alone: overlapped records answer the unchanged position,
    // plain ones -1.
    return record->overlapped ? Position(record) : -1;
  }
  if (record->overlapped) SetPosition(record, result.QuadPart);
  return result.QuadPart;
}

int CloseFileRecord(FileRecord* record) {
  if (!IsOpen(record)) return 0;
  bool ok = true;
  if (record->overlapped) {
    // This wait has to precede freeing the buffer and closing the handle, as the system may still
    // be reading from the buffer.
    ok = WaitForPendingWrite(record);
    MemFree(record->writeBuffer);
    record->writeBuffer = nullptr;
    record->writeBufferSize = 0;
  }
  if (!CloseHandle(Handle(record))) ok = false;
  record->handle = nullptr;
  record->openMarker = 0;
  // writeError survives closing, so GetFileRecordError still answers afterwards. A second close
  // returns 0.
  return ok && !record->writeError ? 1 : 0;
}

int IsFileRecordOpen(const FileRecord* record) { return record && record->openMarker == kFileRecordOpen ? 1 : 0; }

void* GetFileRecordHandle(const FileRecord* record) { return IsOpen(record) ? record->handle : nullptr; }

int GetFileRecordError(const FileRecord* record) { return record ? record->writeError : 0; }

int64_t GetFileRecordSize(FileRecord* record) {
  if (!IsOpen(record)) return 0;
  if (g_olderFileCalls.load()) {
    // Measures by moving to the end, then puts the file pointer back so that the next plain read
    // continues where it was.
    LARGE_INTEGER zero{}, here, end;
    if (!SetFilePointerEx(Handle(record), zero, &here, FILE_CURRENT)) return 0;
    SetFilePointerEx(Handle(record), zero, &end, FILE_END);
    SetFilePointerEx(Handle(record), here, nullptr, FILE_BEGIN);
    return end.QuadPart;
  }
  // The size alone: the whole handle information also asks the volume for its serial
  // number, which under Wine costs a millisecond a call, on every input opened.
  LARGE_INTEGER size;
  if (!GetFileSizeEx(Handle(record), &size)) return 0;
  return size.QuadPart;
}

int SetFileRecordTime(FileRecord* record, uint64_t fileTime) {
  if (!IsOpen(record)) return 0;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(fileTime);
  ft.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
  // The null arguments leave the creation and last-access times as they are.
  return SetFileTime(Handle(record), nullptr, nullptr, &ft) ? 1 : 0;
}
