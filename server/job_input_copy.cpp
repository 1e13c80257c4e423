// Portable, but over the file record layer, which is Win32.
#include "server/job_input_copy.h"

#include <cstdio>
#include <cstring>

#include "base/file_record.h"
#include "base/job_files.h"
#include "base/memory.h"
#include "server/conversion_job.h"

namespace {

// Copies an unconverted input through the job's file set: a free name is chosen first, the bytes
// go to a file under its temporary name, and the size found on disk decides whether the copy
// counts.
constexpr int32_t kCopyBlock = 1 << 16;

bool CopyWhole(FileRecord* input, FileRecord* output, int64_t* bytes) {
  *bytes = GetFileRecordSize(input);
  auto* buffer = static_cast<uint8_t*>(MemAlloc(kCopyBlock));
  const bool copied = CopyFileRecordRange(output, 0, input, 0, buffer, kCopyBlock) != 0;
  MemFree(buffer);
  return copied;
}

}  // namespace

int JobNameLimit(int maxLength) { return maxLength > 0 ? maxLength : kMaxPathChars; }

int CopyInputToJobFile(const char* input, char* destination, int maxLength, int keepEnd) {
  if (!destination[0] || std::strlen(destination) > static_cast<size_t>(kMaxPathChars)) return kJobResultDiskError;
  JobFileSet* set = GetCurrentJobFiles();
  if (!MakeUniqueJobFileName(set, SystemJobFileSystem(), destination, JobNameLimit(maxLength), keepEnd)) {
    return kJobResultDiskError;
  }
  FileRecord in;
  if (!OpenFileRecord(&in, input, kFileRead)) return kJobResultUnreadable;
  FileRecord out;
  if (!CreateJobFileRecord(set, &out, destination)) {
    CloseFileRecord(&in);
    return kJobResultDiskError;
  }
  int64_t bytes = 0;
  const bool copied = CopyWhole(&in, &out, &bytes);
  CloseFileRecord(&in);
  // Closed even after a failed copy, and before the size is asked, so that no handle stays open
  // and no data still waits to be written.
  const bool closed = CloseFileRecord(&out) != 0;
  char temporary[kJobFilePathBytes];
  std::snprintf(temporary, sizeof temporary, "%s%s", destination, kJobFileTemporarySuffix);
  // A short copy fails here: 65,536 bytes on disk for an input of 70,000 answer 2. Nothing is
  // deleted at this point; discarding the set is left to the caller.
  if (!copied || !closed || GetFileSizeByName(temporary) != bytes) return kJobResultDiskError;
  return 0;
}
