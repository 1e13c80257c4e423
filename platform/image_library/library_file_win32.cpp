/*
 * Reads a whole file into a grow buffer through a file record, after checking its size against the
 * buffer limit. The record is closed on success and failure alike, and a failure also frees the
 * buffer.
 */
#include <windows.h>

#include "base/file_record.h"
#include "library_file.h"

bool ReadLibraryFile(const char* path, GrowBuffer* out) {
  InitGrowBuffer(out);
  FileRecord record;
  if (!path || !OpenFileRecord(&record, path, kFileRead)) return false;
  const int64_t size = GetFileRecordSize(&record);
  bool ok = size >= 0 && static_cast<uint64_t>(size) <= kMaxGrowBufferBytes &&
            ReserveGrowBuffer(out, static_cast<size_t>(size) + 1);
  int64_t done = 0;
  while (ok && done < size) {
    // At most 1 MiB per call, which fits the 32-bit count.
    const int32_t want = static_cast<int32_t>(size - done > (1 << 20) ? (1 << 20) : size - done);
    const int32_t got = ReadFileRecord(&record, out->data + done, want);
    if (got <= 0) ok = false;
    done += got > 0 ? got : 0;
  }
  CloseFileRecord(&record);
  if (!ok) {
    FreeGrowBuffer(out);
    return false;
  }
  out->length = static_cast<size_t>(size);
  return true;
}
