// Reached only through the file record layer, so this holds no Windows call itself;
// it is part of the Win32 build because that layer is.
#include "file_record_io.h"

#include "metadata_files.h"

namespace {

class FileRecordReader : public MetadataFileReader {
 public:
  int64_t FileSize(const char* path) override {
    FileRecord record;
    // A file that cannot be opened gives -1, which keeps it apart from an existing empty file.
    if (!OpenFileRecord(&record, path, kFileRead)) return -1;
    const int64_t size = GetFileRecordSize(&record);
    CloseFileRecord(&record);
    return size;
  }
  // Loops because one read may deliver less than was asked for. The result is below `max` when the
  // file ends early; a read error gives -1 even if earlier rounds brought bytes, so the caller
  // must then ignore the buffer.
  int32_t ReadFile(const char* path, uint8_t* buffer, int32_t max) override {
    FileRecord record;
    if (!OpenFileRecord(&record, path, kFileRead)) return -1;
    int32_t total = 0;
    while (total < max) {
      const int32_t got = ReadFileRecord(&record, buffer + total, max - total);
      if (got <= 0 || record.readError) break;
      total += got;
    }
    const bool failed = record.readError != 0;
    CloseFileRecord(&record);
    return failed ? -1 : total;
  }
};

FileRecordReader reader;

}  // namespace

int FileRecordSink::Write(const void* data, int32_t n) {
  // An empty write succeeds without touching the record; a negative length fails.
  if (n <= 0) return n == 0 ? 1 : 0;
  return WriteFileRecord(record_, data, n) == n && !GetFileRecordError(record_) ? 1 : 0;
}

int32_t FileRecordSink::ReadHead(void* buffer, int32_t n) {
  // The position is kept and restored so that the next Write goes on where the last one ended
  // instead of overwriting the head.
  const int64_t position = SeekFileRecord(record_, 0, kSeekCurrent);
  if (position < 0 || SeekFileRecord(record_, 0, kSeekBegin) < 0) return 0;
  const int32_t got = ReadFileRecord(record_, buffer, n);
  SeekFileRecord(record_, position, kSeekBegin);
  return got > 0 ? got : 0;
}

void InstallFileRecordMetadataReader() { SetMetadataFileReader(&reader); }
